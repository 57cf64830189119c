// The command-line tool as a script sees it: exit status, standard output,
// standard error, and the report file.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs lorvana-cli with `arguments` (already quoted for the shell) inside
// `folder`.
Outcome RunCli(const TempFolder& folder, const std::string& arguments) {
  std::string command = "cd '" + folder.Path() + "' && '" LORVANA_CLI "' " + arguments + " >stdout.txt 2>stderr.txt";
  int raw = std::system(command.c_str());
  Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadBytes(folder.PathOf("stdout.txt")),
            test::ReadBytes(folder.PathOf("stderr.txt"))};
  return o;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

const std::string ExampleText = test::ReadBytes(std::string(LORVANA_EXAMPLES) + "/example.txt");

TEST(Cli, GoodRunIsSilentAndWritesTheReport) {
  TempFolder folder;
  folder.Write("model.txt", ExampleText);
  Outcome o = RunCli(folder, "model.txt report.txt");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_NE(test::ReadBytes(folder.PathOf("report.txt")).find("-0.0013333"), std::string::npos);
}

struct FailureCase {
  const char* name;
  std::string model;      // written to model.txt unless empty
  std::string arguments;
  std::string firstLine;
  std::string detail;     // a piece of the lines after the first
};

TEST(Cli, FailuresSayWhatAndWhere) {
  const std::string props = "1\n2.0E7 0.001 8.0E6 0.002\n";
  const FailureCase cases[] = {
      {"missing input", "", "missing.txt report.txt", "lorvana-cli: File not found.", "missing.txt"},
      {"wildcard input", "", "'*.*' report.txt", "lorvana-cli: I/O error 123.", "*.*"},
      {"malformed number", props + "3 2\n0 0\n4 1,5\n", "model.txt report.txt", "lorvana-cli: Invalid numeric input.",
       "model.txt, line 5: \"1,5\" is not a valid real number (y coordinate of node 2)"},
      {"bad node reference", props + "2 1\n0 0\n1 0\n1 3 1\n", "model.txt report.txt",
       "lorvana-cli: Bar 1 refers to node 3, but the model has 2 nodes.", ""},
      {"node no bar reaches", props + "4 2\n0 0\n4 0\n8 0\n20 20\n1 2 1\n2 3 1\n0 0 0\n0 0 -10\n0 0 0\n0 0 0\n"
                              "0 0 0\n1 1 1\n0 0 0\n1 1 1\n",
       "model.txt report.txt", "lorvana-cli: Invalid floating point operation.", "node 4"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (!c.model.empty()) folder.Write("model.txt", c.model);
    Outcome o = RunCli(folder, c.arguments);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(FirstLine(o.err), c.firstLine);
    EXPECT_NE(o.err.find(c.detail), std::string::npos) << o.err;
    EXPECT_FALSE(test::Exists(folder.PathOf("report.txt")));
  }
}

TEST(Cli, UsageHelpAndVersion) {
  TempFolder folder;
  for (const char* wrong : {"", "only-one.txt", "a b c", "--frobnicate a b"}) {
    Outcome o = RunCli(folder, wrong);
    EXPECT_EQ(o.status, 2) << wrong;
    EXPECT_NE(o.err.find("Usage: lorvana-cli INPUT OUTPUT"), std::string::npos) << wrong;
  }
  Outcome help = RunCli(folder, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(FirstLine(help.out), "Usage: lorvana-cli INPUT OUTPUT");
  Outcome version = RunCli(folder, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "lorvana-cli " LORVANA_VERSION "\n");
  // After "--" a name that starts with "-" is a file name.
  folder.Write("-model.txt", ExampleText);
  EXPECT_EQ(RunCli(folder, "-- -model.txt -report.txt").status, 0);
  EXPECT_TRUE(test::Exists(folder.PathOf("-report.txt")));
}

}  // namespace
}  // namespace lorvana
