// The manual pages and --help say the same things: the options each program
// takes and its exit statuses. Whoever adds an option to one and not to the
// other fails here, with the option named.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using Names = std::set<std::string>;

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// "--json", "-h" and "--" as words of their own; a dash inside a word
// ("lorvana-cli", "end-forces.csv") or before a digit is not an option.
Names OptionsIn(const std::string& text) {
  Names options;
  static const std::regex option(R"((^|[^A-Za-z0-9-])(--?[A-Za-z][A-Za-z0-9-]*|--(?=[\s,.;)\]]|$)))");
  for (std::sregex_iterator m(text.begin(), text.end(), option), end; m != end; ++m) options.insert((*m)[2]);
  return options;
}

Names NumbersIn(const std::string& text) {
  Names numbers;
  static const std::regex number(R"(\b[0-9]+\b)");
  for (std::sregex_iterator m(text.begin(), text.end(), number), end; m != end; ++m) numbers.insert(m->str());
  return numbers;
}

// A manual page's source by its sections, as plain text: font changes
// dropped, \- read as a dash, comments left out. Each section is its lines.
std::map<std::string, std::vector<std::string>> Sections(const std::string& page) {
  std::map<std::string, std::vector<std::string>> sections;
  std::vector<std::string>* section = &sections[""];
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".\\\"", 0) == 0) continue;
    line = std::regex_replace(line, std::regex(R"(\\f(\(..|\[[^\]]*\]|.))"), "");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    if (line.rfind(".SH ", 0) == 0) {
      section = &sections[std::regex_replace(line.substr(4), std::regex("\""), "")];
    } else {
      section->push_back(line);
    }
  }
  return sections;
}

// What each .TP paragraph of a section is tagged with: the line after it.
std::string Tags(const std::vector<std::string>& section) {
  std::string tags;
  for (std::size_t i = 0; i + 1 < section.size(); ++i) {
    if (section[i] == ".TP") tags += section[i + 1] + "\n";
  }
  return tags;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The names in `a` that `b` lacks, for the failure message.
std::string Missing(const Names& a, const Names& b) {
  std::string missing;
  for (const std::string& name : a) {
    if (!b.count(name)) missing += " " + name;
  }
  return missing.empty() ? "(none)" : missing;
}

struct Program {
  const char* name;
  std::string executable;
  const char* page;
};

const std::vector<Program> Programs = {
    {"lorvana-cli", LORVANA_CLI, "lorvana-cli.1.in"},
#ifdef LORVANA_WINDOW_PROGRAM
    {"lorvana", LORVANA_WINDOW_PROGRAM, "lorvana.1.in"},
#endif
};

TEST(ManualPage, OptionsAndExitStatusesAgreeWithHelp) {
  for (const Program& p : Programs) {
    SCOPED_TRACE(p.name);
    const std::string help = Output("'" + p.executable + "' --help");
    ASSERT_EQ(help.rfind(std::string("Usage: ") + p.name, 0), 0u) << help;
    auto sections = Sections(test::ReadBytes(std::string(LORVANA_PACKAGING "/") + p.page));
    ASSERT_TRUE(sections.count("SYNOPSIS") && sections.count("OPTIONS") && sections.count("EXIT STATUS"));

    const Names inHelp = OptionsIn(help);
    const Names inManual = OptionsIn(Tags(sections["OPTIONS"]));
    EXPECT_EQ(inHelp, inManual) << "in --help, not under OPTIONS in " << p.page << ":" << Missing(inHelp, inManual)
                                << "\nunder OPTIONS in " << p.page << ", not in --help:" << Missing(inManual, inHelp);
    const Names inSynopsis = OptionsIn(Join(sections["SYNOPSIS"]));
    EXPECT_EQ(Missing(inSynopsis, inHelp), "(none)") << "in the SYNOPSIS of " << p.page << ", not in --help";

    const std::size_t exit = help.find("Exit status:");
    ASSERT_NE(exit, std::string::npos);
    const Names helpStatuses = NumbersIn(help.substr(exit, help.find("\n\n", exit) - exit));
    const Names manualStatuses = NumbersIn(Tags(sections["EXIT STATUS"]));
    EXPECT_EQ(helpStatuses, manualStatuses) << "exit statuses in --help, not in " << p.page << ":"
                                            << Missing(helpStatuses, manualStatuses) << "\nin " << p.page
                                            << ", not in --help:" << Missing(manualStatuses, helpStatuses);
  }
}

// The rule above reads what a reader would take for an option, and nothing
// else.
TEST(ManualPage, OptionsAreWordsThatStartWithADash) {
  struct Case {
    const char* text;
    Names options;
  } cases[] = {
      {"Usage: lorvana-cli INPUT OUTPUT [--json FILE] [--summary]", {"--json", "--summary"}},
      {"  --help     show this text and exit; -h does the same", {"--help", "-h"}},
      {"  --         treat what follows as file names, even if it starts with -", {"--"}},
      {".BR --help \", \" -h", {"--help", "-h"}},
      {"end-forces.csv in Windows-1252, mid-span, lorvana-cli, -10.0, X-Y", {}},
      {"--case N, --stations-all.", {"--case", "--stations-all"}},
  };
  for (const Case& c : cases) EXPECT_EQ(OptionsIn(c.text), c.options) << c.text;
}

}  // namespace
}  // namespace lorvana
