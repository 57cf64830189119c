// The command-line tool as a script sees it: exit status, standard output,
// standard error, the report file and the files beside it.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "report/Report.h"
#include "tests/Environment.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::TempFolder;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// AddressSanitizer reserves terabytes of address space at start, so under it
// the tool can't be run with a limit on its address space.
#if defined(LORVANA_ADDRESS_SANITIZER)
constexpr bool AddressSpaceCanBeLimited = false;
#else
constexpr bool AddressSpaceCanBeLimited = true;
#endif

// Runs lorvana-cli with `arguments` (already quoted for the shell) inside
// `folder`. A run that takes over `seconds` is stopped: status 124. With
// `megabytes`, the tool gets no more address space than that, where it can
// be limited.
Outcome RunCli(const TempFolder& folder, const std::string& arguments, int seconds = 60, int megabytes = 0) {
  std::string limit = megabytes > 0 && AddressSpaceCanBeLimited ? "ulimit -v " + std::to_string(megabytes * 1024) + " && " : "";
  std::string command = "cd '" + folder.Path() + "' && " + limit + "timeout " + std::to_string(seconds) + " '" LORVANA_CLI
                        "' " + arguments + " >stdout.txt 2>stderr.txt";
  int raw = std::system(command.c_str());
  Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadBytes(folder.PathOf("stdout.txt")),
            test::ReadBytes(folder.PathOf("stderr.txt"))};
  return o;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The names in a folder, sorted, without the files every run of the tool
// leaves there.
std::set<std::string> Listing(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.insert(entry.path().filename().string());
  }
  names.erase("stdout.txt");
  names.erase("stderr.txt");
  return names;
}

const std::string ExampleText = test::ReadBytes(std::string(LORVANA_EXAMPLES) + "/example.txt");

// The example with its load of −10 written in 67 characters.
std::string LongLoadText() {
  std::string text = ExampleText;
  return text.replace(text.find("-10.0"), 5, "-1." + std::string(62, '0') + "E1");
}
const std::string LongLoad = LongLoadText();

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
      {"the example's load in 67 characters", LongLoad, "model.txt report.txt", "lorvana-cli: Invalid numeric input.",
       "\n  model.txt, line 10: \"-1." + std::string(62, '0') +
           "E1\" is too long for a real number, which takes at most 64 characters (force along Z at node 2)\n"},
      {"a node count in 33 digits", "0\n" + std::string(32, '0') + "3 0\n", "model.txt report.txt",
       "lorvana-cli: Invalid numeric input.",
       "\n  model.txt, line 2: \"" + std::string(32, '0') +
           "3\" is too long for an integer, which takes at most 32 characters (node count)\n"},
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

TEST(Cli, FileFaultsEndWithTheirMessagesAndLeaveTheReportAlone) {
  const std::string olderReport = "an older report\r\n";
  struct Case {
    const char* name;
    std::string arguments;
    std::string firstLine;
  } cases[] = {
      {"missing input", "missing.txt report.txt", "lorvana-cli: File not found."},
      {"input is a folder", "folder report.txt", "lorvana-cli: File access denied."},
      {"report in a missing folder", "model.txt nowhere/report.txt", "lorvana-cli: Invalid filename."},
      {"report is a folder", "model.txt folder", "lorvana-cli: File access denied."},
      {"report on a full disk", "model.txt /dev/full", "lorvana-cli: I/O error 112."},
      {"report name with *", "model.txt 'rep*rt.txt'", "lorvana-cli: I/O error 123."},
      {"report name with ?", "model.txt 'report?.txt'", "lorvana-cli: I/O error 123."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("model.txt", ExampleText);
    folder.Write("report.txt", olderReport);
    ASSERT_EQ(mkdir(folder.PathOf("folder").c_str(), 0755), 0);
    Outcome o = RunCli(folder, c.arguments);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(FirstLine(o.err), c.firstLine);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")), olderReport);
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"model.txt", "report.txt", "folder"}));
  }
}

TEST(Cli, WriteCutShortLeavesTheEarlierFileAsItWas) {
  // The system refuses a file past the size limit as it would a full disk:
  // the floor grid's report is past 1000 bytes, its JSON past 20000.
  const std::string model = test::ReadBytes(std::string(LORVANA_EXAMPLES) + "/floor-grid.txt");
  const std::string earlier = "an earlier file\r\n";
  struct Case {
    const char* name;
    rlim_t limit;
    std::string arguments;
    std::string cutShort;
    std::set<std::string> left;  // every file in the folder afterwards
  } cases[] = {
      {"report", 1000, "model.txt report.txt", "report.txt", {"model.txt", "report.txt"}},
      {"JSON beside it", 20000, "model.txt report.txt --json results.json", "results.json",
       {"model.txt", "report.txt", "results.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("model.txt", model);
    folder.Write(c.cutShort, earlier);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Outcome o = RunCli(folder, c.arguments);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(FirstLine(o.err), "lorvana-cli: I/O error 223.");
    EXPECT_EQ(test::ReadBytes(folder.PathOf(c.cutShort)), earlier);
    EXPECT_EQ(Listing(folder), c.left);
  }
}

TEST(Cli, MemoryRunningOutAnywhereEndsWithItsMessage) {
  // A 60 × 60 grid under limits from far too little to plenty: each run
  // either succeeds or ends with "Out of memory" and status 1, never by a
  // signal, and leaves no file half made. The memory check counts the
  // exports, so the limits that would stop one are refused before the run
  // starts; memory running out past the check is the failure translation's
  // (Messages.WhateverIsThrownEndsAsOneOfTheProgramsFailures).
  if (!AddressSpaceCanBeLimited) GTEST_SKIP() << "the address space can't be limited under AddressSanitizer";
  TempFolder folder;
  folder.Write("model.txt", test::ModelText(test::FloorGrid(59, 59)));
  for (int megabytes = 24; megabytes <= 144; megabytes += 10) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    for (const char* made : {"report.txt", "results.json", "plan.svg"}) std::remove(folder.PathOf(made).c_str());
    std::filesystem::remove_all(folder.PathOf("tables"));
    Outcome o = RunCli(folder, "model.txt report.txt --json results.json --csv tables --svg plan.svg --summary", 60,
                       megabytes);
    ASSERT_TRUE(o.status == 0 || o.status == 1) << o.status << "\n" << o.err;
    if (o.status == 1) {
      // Most limits are refused at once by the memory check; what gets past
      // it and still runs out ends with its own message.
      const std::string first = FirstLine(o.err);
      if (first != "lorvana-cli: Out of memory.") {
        EXPECT_EQ(first.rfind("lorvana-cli: The model is too large for this computer's memory", 0), 0u) << o.err;
      }
    }
    std::set<std::string> left = Listing(folder);
    for (const std::string& name : left) EXPECT_EQ(name.find(".lorvana-"), std::string::npos) << name;
    if (test::Exists(folder.PathOf("tables"))) {
      for (const auto& entry : std::filesystem::directory_iterator(folder.PathOf("tables"))) {
        EXPECT_EQ(entry.path().filename().string().find(".lorvana-"), std::string::npos);
      }
    }
  }
}

TEST(Cli, HugeCountsAndHugeFilesEndQuicklyInLittleMemory) {
  // Guards far above what a sound run takes, a second or so and a few
  // megabytes, whatever the counts or the size of the file: 20 seconds and
  // 512 MB of address space. A model the tool took gigabytes for would end
  // with "Out of memory" instead.
  const std::size_t big = std::size_t{64} << 20;
  const std::string tooLarge = "lorvana-cli: The model is too large for this computer's memory";
  struct Case {
    const char* name;
    std::string model;
    std::string firstLine;  // the start of the message; "" for a run that succeeds
  } cases[] = {
      {"2000000000 nodes", "1\n1 1 1 1\n2000000000 1\n", tooLarge},
      {"2000000000 properties", "2000000000\n", tooLarge},
      {"2000000000 bars", "0\n1 2000000000\n", tooLarge},
      {"negative counts skip their blocks", "-5\n-1 -7\n1 1\n", ""},
      {"megabytes of zeros", std::string(big, '0'), "lorvana-cli: Invalid numeric input."},
      {"megabytes of digits", std::string(big, '7'), "lorvana-cli: Invalid numeric input."},
      {"one endless line", "0\n1 0\n" + std::string(big, '7'), "lorvana-cli: Invalid numeric input."},
      {"endless notes after a record", "0\n0 0 " + std::string(big, 'x') + "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("model.txt", c.model);
    Outcome o = RunCli(folder, "model.txt report.txt", 20, 512);
    EXPECT_EQ(o.status, c.firstLine.empty() ? 0 : 1);
    EXPECT_EQ(FirstLine(o.err).substr(0, c.firstLine.size()), c.firstLine);
    EXPECT_LT(o.err.size(), 1000u) << "a token shown whole";
    EXPECT_EQ(test::Exists(folder.PathOf("report.txt")), c.firstLine.empty());
  }
}

TEST(Cli, WarnsOfAFileCutShortOrWithLoneCarriageReturnsAndWritesTheSameReport) {
  std::string loneCarriageReturns = ExampleText;
  std::replace(loneCarriageReturns.begin(), loneCarriageReturns.end(), '\n', '\r');
  const struct {
    const char* name;
    std::string model;
    std::string plain;  // a file of the same model that is worth no warning
    std::string warnings;
  } cases[] = {
      {"the example with lone CRs", loneCarriageReturns, "1\n0 0 0 0\n0 0\n",
       "lorvana-cli: warning: model.txt: its lines end in a carriage return alone, which does not end a line, so the "
       "file reads as one line and only its first record counts\n"
       "lorvana-cli: warning: model.txt ends after line 1: the p1 of property 1 and every number after it read as "
       "0\n"},
      {"empty", "", "0\n0 0\n", "lorvana-cli: warning: model.txt holds no numbers: the model has no nodes and no bars\n"},
      {"a node's coordinates left out", "0\n2 0\n1 1\n", "0\n2 0\n1 1\n0 0\n",
       "lorvana-cli: warning: model.txt ends after line 3: the x coordinate of node 2 and every number after it read "
       "as 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("model.txt", c.model);
    folder.Write("plain.txt", c.plain);
    Outcome warned = RunCli(folder, "model.txt report.txt");
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.out, "");
    EXPECT_EQ(warned.err, c.warnings);
    Outcome plain = RunCli(folder, "plain.txt plain-report.txt");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")), test::ReadBytes(folder.PathOf("plain-report.txt")));
  }
  // A run that fails on a file cut short says first why it failed, then
  // what the file lacked.
  TempFolder folder;
  folder.Write("model.txt", "1\n2.0E7 0.001 8.0E6 0.002\n3 2\n0 0\n4 0\n8 0\n");
  Outcome o = RunCli(folder, "model.txt report.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "lorvana-cli: Bar 1 refers to node 0, but the model has 3 nodes.\n"
            "lorvana-cli: warning: model.txt ends after line 6: the start node of bar 1 and every number after it "
            "read as 0\n");
}

TEST(Cli, FilesThatWouldNotFitUnderTheAddressSpaceLimitStopTheRunAtOnce) {
  if (!AddressSpaceCanBeLimited) GTEST_SKIP() << "the address space can't be limited under AddressSanitizer";
  // 45,000 nodes in rows of 3 and 74,997 bars: the run itself takes some
  // 180 MB, a JSON document 340 MB more. Under 384 MB of address space the
  // report alone is written; asked for JSON as well, the run stops before it
  // starts, not with the report written and the JSON half made.
  TempFolder folder;
  folder.Write("model.txt", test::ModelText(test::FloorGrid(2, 14999)));
  Outcome plain = RunCli(folder, "model.txt report.txt", 60, 384);
  EXPECT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(std::remove(folder.PathOf("report.txt").c_str()), 0);
  Outcome o = RunCli(folder, "model.txt report.txt --json results.json", 60, 384);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(FirstLine(o.err).rfind("lorvana-cli: The model is too large for this computer's memory: its tables and the "
                                   "files asked for need ", 0), 0u) << o.err;
  EXPECT_NE(o.err.find("\n  the tightest limit is the limit on the address space of this program (ulimit -v)"),
            std::string::npos) << o.err;
  EXPECT_FALSE(test::Exists(folder.PathOf("report.txt")));
  EXPECT_FALSE(test::Exists(folder.PathOf("results.json")));
}

TEST(Cli, ReportToStandardOutputIsWrittenThere) {
  // /dev/stdout leads to the file the shell opened for the tool's output.
  // Written there directly, the report starts at the beginning of that file
  // and the summary, written after it through the shell's own opening,
  // covers its first lines; put in place as a new file instead, the report
  // would be all the file held.
  TempFolder folder;
  folder.Write("model.txt", ExampleText);
  Outcome o = RunCli(folder, "model.txt /dev/stdout --summary");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string report = test::ReadBytes(std::string(LORVANA_EXAMPLES) + "/example.report.txt");
  const std::string summary = o.out.substr(0, o.out.find("force along Z 0\n") + 16);
  EXPECT_EQ(summary.substr(0, 21), "model.txt: 1 property");
  EXPECT_EQ(o.out, summary + report.substr(summary.size()));
  EXPECT_EQ(Listing(folder), std::set<std::string>{"model.txt"});
}

TEST(Cli, UsageHelpAndVersion) {
  TempFolder folder;
  for (const char* wrong : {"", "only-one.txt", "a b c", "--frobnicate a b", "a b --json", "a b --svg x --svg y",
                            "a b --csv ''"}) {
    Outcome o = RunCli(folder, wrong);
    EXPECT_EQ(o.status, 2) << wrong;
    EXPECT_NE(o.err.find("Usage: lorvana-cli INPUT OUTPUT"), std::string::npos) << wrong;
  }
  Outcome help = RunCli(folder, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(FirstLine(help.out), "Usage: lorvana-cli INPUT OUTPUT [--json FILE] [--csv DIR]");
  for (const char* option : {"--json FILE ", "--csv DIR ", "--svg FILE ", "--summary ", "--help ", "--version ", "--case N ",
                             "--combination N ", "--solver S "}) {
    EXPECT_NE(help.out.find(std::string("\n  ") + option), std::string::npos) << option;
  }
  Outcome version = RunCli(folder, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "lorvana-cli " LORVANA_VERSION "\n");
  // After "--" a name that starts with "-" is a file name.
  folder.Write("-model.txt", ExampleText);
  EXPECT_EQ(RunCli(folder, "-- -model.txt -report.txt").status, 0);
  EXPECT_TRUE(test::Exists(folder.PathOf("-report.txt")));
}

TEST(Cli, WrongCommandLinesSayWhatIsWrongThenTheUsage) {
  TempFolder folder;
  folder.Write("model.txt", ExampleText);
  const struct {
    const char* arguments;
    const char* firstLine;
  } cases[] = {
      {"model.txt report.txt --frobnicate", "lorvana-cli: unknown option --frobnicate"},
      {"-x model.txt report.txt", "lorvana-cli: unknown option -x"},
      {"model.txt report.txt --json", "lorvana-cli: --json needs a name after it"},
      {"model.txt report.txt --json=", "lorvana-cli: --json needs a name after it"},
      {"model.txt report.txt --svg --summary", "lorvana-cli: --svg needs a name after it"},
      {"model.txt report.txt --csv a --csv b", "lorvana-cli: --csv is given twice"},
      {"model.txt report.txt --stations some", "lorvana-cli: --stations needs all or extremes after it"},
      {"model.txt report.txt --solver fast", "lorvana-cli: --solver needs exact, renumbered, sparse or auto after it"},
      {"model.txt report.txt --csv t --csv-locale fr", "lorvana-cli: --csv-locale needs en-US or pt-BR after it"},
      {"model.txt report.txt --csv-locale pt-BR", "lorvana-cli: --csv-locale chooses how --csv writes"},
      {"model.txt report.txt --summary=yes", "lorvana-cli: summary was given a disallowed flag override"},
      {"model.txt", "lorvana-cli: expected an input file and an output file"},
      {"model.txt report.txt more.txt", "lorvana-cli: expected an input file and an output file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    Outcome o = RunCli(folder, c.arguments);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(FirstLine(o.err), c.firstLine);
    EXPECT_EQ(o.err.substr(o.err.find('\n') + 1), RunCli(folder, "--help").out);
    EXPECT_FALSE(test::Exists(folder.PathOf("report.txt")));
  }
}

#ifdef LORVANA_WINDOW_PROGRAM
TEST(Cli, TheWindowReadsItsCommandLineAsTheToolDoes) {
  // One reader for both programs: a wrong command line is told alike, the
  // program's name aside. (Past --help and --version the window needs a
  // display, here Qt's offscreen one.)
  test::ScopedEnvironment offscreen("QT_QPA_PLATFORM", "offscreen");
  TempFolder folder;
  // The program's first line of its own; Qt may warn before it.
  auto told = [&](const char* program, const char* name, const std::string& arguments, int& status) {
    const std::string command = "cd '" + folder.Path() + "' && timeout 60 '" + program + "' " + arguments +
                                " >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::string err = "\n" + test::ReadBytes(folder.PathOf("stderr.txt"));
    const std::size_t start = err.find("\n" + std::string(name) + ": ");
    return start == std::string::npos ? err : FirstLine(err.substr(start + 1));
  };
  for (const char* wrong : {"--frobnicate", "-x model.txt", "--help=yes", "--version=2"}) {
    SCOPED_TRACE(wrong);
    int toolStatus = 0, windowStatus = 0;
    const std::string tool = told(LORVANA_CLI, "lorvana-cli", wrong, toolStatus);
    const std::string window = told(LORVANA_WINDOW_PROGRAM, "lorvana", wrong, windowStatus);
    EXPECT_EQ(toolStatus, 2);
    EXPECT_EQ(windowStatus, 2);
    EXPECT_EQ(window, "lorvana" + tool.substr(tool.find(':'))) << tool;
  }
}
#endif

// The progress line, without the wait of two seconds: where it is drawn,
// and that it leaves the messages and the report as they are.
TEST(Cli, ProgressOnATerminalOrWhenAskedAndErasedBeforeMessages) {
  test::ScopedEnvironment noWait("LORVANA_PROGRESS_DELAY", "0");
  TempFolder folder;
  // Beyond the original program's capacities, and slow in the file's
  // numbering: auto renumbers it, and notes that.
  folder.Write("shuffled.txt", test::ModelText(test::FloorGrid(44, 44, 4)));
  Outcome quiet = RunCli(folder, "--no-progress shuffled.txt quiet.txt");
  ASSERT_EQ(quiet.status, 0);
  const std::string note = quiet.err;
  ASSERT_EQ(note.rfind("lorvana-cli: note: solver renumbered", 0), 0u) << note;
  const bool haveScript = std::system("command -v script >/dev/null 2>&1") == 0;

  struct Case {
    const char* options;
    bool terminal;  // standard error a terminal, by script(1)
    bool shown;
  } cases[] = {
      {"--progress", false, true},
      {"", false, false},
      {"--no-progress --progress", false, true},
      {"--progress --no-progress", false, false},
      {"", true, true},
      {"--no-progress", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + (c.terminal ? " on a terminal" : ""));
    const std::string arguments = std::string(c.options) + " shuffled.txt report.txt";
    std::string err;
    if (c.terminal) {
      if (!haveScript) continue;
      // script(1) runs the tool on a terminal of its own and copies what
      // it shows, standard error included, with CR LF line ends.
      const std::string command = "cd '" + folder.Path() + "' && script -qec \"'" LORVANA_CLI "' " + arguments +
                                  "\" /dev/null >terminal.txt 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0);
      err = std::regex_replace(test::ReadBytes(folder.PathOf("terminal.txt")), std::regex("\r\n"), "\n");
    } else {
      Outcome o = RunCli(folder, arguments);
      ASSERT_EQ(o.status, 0);
      EXPECT_EQ(o.out, "");
      err = o.err;
    }
    EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")), test::ReadBytes(folder.PathOf("quiet.txt")));
    if (!c.shown) {
      EXPECT_EQ(err, note);
      continue;
    }
    // Phases redrawn on one line, then erased: the note starts at the margin.
    const std::size_t erased = err.rfind('\r');
    ASSERT_NE(erased, std::string::npos) << err;
    EXPECT_EQ(err.substr(erased + 1), note);
    const std::string line = err.substr(0, erased + 1);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.rfind("\rlorvana-cli: reading", 0), 0u) << line;
    EXPECT_NE(line.find("\rlorvana-cli: factorising"), std::string::npos) << line;
    EXPECT_TRUE(std::regex_search(line, std::regex("\r +\r$"))) << line;
  }

  // A failure's message, too, starts at the margin.
  const Outcome failed = RunCli(folder, "--progress missing.txt report.txt");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err.rfind("\rlorvana-cli: reading", 0), 0u) << failed.err;
  EXPECT_EQ(failed.err.substr(failed.err.rfind('\r') + 1), RunCli(folder, "missing.txt report.txt").err);
}

TEST(Cli, CaseOrCombinationChoosesTheDrawing) {
  TempFolder folder;
  folder.Write("model.txt", ExampleText);
  folder.Write("cases.txt", ExampleText + "*LORVANA 1\nCASE 2 \"two\"\nBAR 1 UNIFORM -1\nCOMBO 1 \"sum\" 1*1 + 1*2\n");
  struct Case {
    const char* arguments;
    int status;
    const char* message;  // a piece of standard error
  } cases[] = {
      {"cases.txt report.txt --svg plan.svg --case 2", 0, ""},
      {"cases.txt report.txt --svg plan.svg --combination 1", 0, ""},
      {"model.txt report.txt --svg plan.svg --case 1", 0, ""},
      {"cases.txt report.txt --case 2", 2, "--case chooses what --svg draws"},
      {"cases.txt report.txt --svg plan.svg --case 1 --combination 1", 2, "give one of them once"},
      {"cases.txt report.txt --svg plan.svg --case 0", 2, "--case needs a number from 1 after it"},
      {"cases.txt report.txt --svg plan.svg --combination x", 2, "--combination needs a number from 1 after it"},
      {"cases.txt report.txt --svg plan.svg --case", 2, "--case needs a number from 1 after it"},
      {"cases.txt report.txt --svg plan.svg --case 3", 2, "--case 3, but the model has 2 load cases; nothing was drawn"},
      {"model.txt report.txt --svg plan.svg --combination 1", 2,
       "--combination 1, but the model has 0 combinations; nothing was drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::remove(folder.PathOf("plan.svg").c_str());
    // A number the model lacks is found before the report is written.
    folder.Write("report.txt", "an earlier report\r\n");
    Outcome o = RunCli(folder, c.arguments);
    EXPECT_EQ(o.status, c.status);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(test::Exists(folder.PathOf("plan.svg")), c.status == 0);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")) == "an earlier report\r\n", c.status != 0);
  }
}

// Which influence surface --svg-influence draws is checked once the model
// is read, before anything is written, like the case of --svg.
TEST(Cli, InfluenceChoosesTheSurfaceDrawn) {
  TempFolder folder;
  folder.Write("model.txt", ExampleText);
  folder.Write("cases.txt", ExampleText + "*LORVANA 1\nCASE 2 \"two\"\nBAR 1 UNIFORM -1\n");
  const struct {
    const char* arguments;
    const char* message;  // a piece of standard error; the status is 2
  } cases[] = {
      {"model.txt report.txt --influence 1", "--influence chooses what --svg-influence draws"},
      {"model.txt report.txt --svg-influence surface.svg --influence 0", "--influence needs a number from 1 after it"},
      {"model.txt report.txt --svg-influence surface.svg",
       "--svg-influence of influence surface 1, but the model has 0 influence surfaces; nothing was drawn"},
      {"cases.txt report.txt --svg-influence surface.svg --influence 2",
       "--svg-influence of influence surface 2, but the model has 0 influence surfaces; nothing was drawn"},
      {"model.txt report.txt --svg-influence model.txt",
       "INPUT \"model.txt\" and --svg-influence \"model.txt\" are the same file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    folder.Write("report.txt", "an earlier report\r\n");
    const Outcome o = RunCli(folder, c.arguments);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_FALSE(test::Exists(folder.PathOf("surface.svg")));
    EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")), "an earlier report\r\n");
  }
}

TEST(Cli, FilesThatAreOneFileAreAWrongCommandLineAndNothingIsWritten) {
  TempFolder folder;
  folder.Write("model.txt", ExampleText);
  folder.Write("report.txt", "an earlier report\r\n");
  folder.Write("slab.txt", "*LORVANA SLAB 1\n");
  ASSERT_EQ(mkdir(folder.PathOf("tables").c_str(), 0755), 0);
  folder.Write("tables/reactions.csv", "earlier reactions\n");
  ASSERT_EQ(symlink("model.txt", folder.PathOf("link.txt").c_str()), 0);
  ASSERT_EQ(link(folder.PathOf("report.txt").c_str(), folder.PathOf("hard.txt").c_str()), 0);
  const struct {
    const char* arguments;
    const char* firstLine;
  } cases[] = {
      {"model.txt model.txt", "INPUT \"model.txt\" and OUTPUT \"model.txt\" are the same file"},
      {"model.txt report.txt --json report.txt", "OUTPUT \"report.txt\" and --json \"report.txt\" are the same file"},
      {"model.txt report.txt --svg ./model.txt", "INPUT \"model.txt\" and --svg \"./model.txt\" are the same file"},
      {"link.txt report.txt --svg-deflection model.txt",
       "INPUT \"link.txt\" and --svg-deflection \"model.txt\" are the same file"},
      {"model.txt hard.txt --svg-envelope report.txt",
       "OUTPUT \"hard.txt\" and --svg-envelope \"report.txt\" are the same file"},
      {"model.txt tables/reactions.csv --csv tables",
       "OUTPUT \"tables/reactions.csv\" and --csv \"tables/reactions.csv\" are the same file"},
      {"model.txt new.txt --json new.json --svg tables/../new.json",
       "--json \"new.json\" and --svg \"tables/../new.json\" are the same file"},
      {"model.txt new.txt --csv new.json --json new.json", "--json \"new.json\" and --csv \"new.json\" are the same file"},
      {"mesh slab.txt ./slab.txt", "SLAB \"slab.txt\" and MODEL \"./slab.txt\" are the same file"},
  };
  const std::set<std::string> before = Listing(folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    Outcome o = RunCli(folder, c.arguments);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(FirstLine(o.err), std::string("lorvana-cli: ") + c.firstLine);
    EXPECT_EQ(Listing(folder), before);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("model.txt")), ExampleText);
    EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")), "an earlier report\r\n");
    EXPECT_EQ(test::ReadBytes(folder.PathOf("tables/reactions.csv")), "earlier reactions\n");
  }
  // A device written twice loses nothing.
  EXPECT_EQ(RunCli(folder, "model.txt /dev/null --json /dev/null --svg /dev/null").status, 0);
}

// Whether a new file of the tool, not yet put in place, is in `folder`.
bool HoldsUnfinishedFile(const TempFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (entry.path().filename().string().rfind(".lorvana-", 0) == 0) return true;
  }
  return false;
}

TEST(Cli, SignalWhileWritingLeavesTheFileAsItWasAndNoNewFile) {
  // A report of some 10 MB, written as it is made, then a JSON document of
  // some 100 MB: each is being written for a while, in a file of its own
  // that takes its name once complete. The signal comes as soon as that
  // file is seen.
  const std::string model = test::ModelText(test::FloorGrid(16, 16)) +
                            "*LORVANA 1\nCASE 2 \"two\"\nBAR ALL UNIFORM -1\nSTATIONS 100\n";
  const std::string earlierReport = "an earlier report\r\n", earlierJson = "{}\n";
  const struct {
    const char* name;
    int signal;
    bool whileJson;  // while writing the JSON, the report being written; else while writing the report
  } cases[] = {
      {"SIGINT, the report", SIGINT, false},
      {"SIGTERM, the JSON after the report", SIGTERM, true},
      {"SIGHUP, the JSON after the report", SIGHUP, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("model.txt", model);
    bool caught = false;
    // On a busy machine the run may get past the moment; it is tried again.
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      folder.Write("report.txt", earlierReport);
      folder.Write("results.json", earlierJson);
      struct stat report;
      ASSERT_EQ(stat(folder.PathOf("report.txt").c_str(), &report), 0);
      test::ChildProcess cli(folder.Path(), LORVANA_CLI,
                             {"model.txt", "report.txt", "--stations", "all", "--json", "results.json"});
      for (;;) {
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(cli.Pid()), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0) {
          break;
        }
        struct stat now;
        const bool reportDone = stat(folder.PathOf("report.txt").c_str(), &now) == 0 && now.st_ino != report.st_ino;
        if (reportDone == c.whileJson && HoldsUnfinishedFile(folder)) {
          caught = kill(cli.Pid(), c.signal) == 0;
          break;
        }
      }
      const int status = cli.Wait();
      // Ended on its own between the look and the signal: tried again.
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) caught = false;
      if (!caught) continue;
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
      EXPECT_EQ(Listing(folder), (std::set<std::string>{"model.txt", "report.txt", "results.json"}));
      EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")) == earlierReport, !c.whileJson);
      EXPECT_EQ(test::ReadBytes(folder.PathOf("results.json")), earlierJson);
    }
    EXPECT_TRUE(caught) << "every run ended before the signal";
  }
}

// ------------------------------------------------ the files beside the report

using Json = nlohmann::json;

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// The rows of a CSV file, each split at its commas.
std::vector<std::vector<std::string>> CsvRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(test::ReadBytes(path));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::string::size_type from = 0;
    for (;;) {
      std::string::size_type comma = line.find(',', from);
      cells.push_back(line.substr(from, comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    rows.push_back(cells);
  }
  return rows;
}

double Real(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

TEST(Cli, JsonAndCsvReadBackToTheBitsOfTheRun) {
  const std::string examples = LORVANA_EXAMPLES;
  TempFolder folder;
  folder.Write("model.txt", test::ReadBytes(examples + "/floor-grid.txt"));
  Outcome o = RunCli(folder, "model.txt report.txt --json results.json --csv tables");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  // The report is the one it always was.
  const std::string report = test::ReadBytes(folder.PathOf("report.txt"));
  EXPECT_EQ(report, test::ReadBytes(examples + "/floor-grid.report.txt"));

  ModelStore store;
  RunAnalysis(store, folder.PathOf("model.txt"), folder.PathOf("again.txt"));
  ComputeReactions(store);
  const Json json = Json::parse(test::ReadBytes(folder.PathOf("results.json")));
  const auto displacements = CsvRows(folder.PathOf("tables/displacements.csv"));
  const auto endForces = CsvRows(folder.PathOf("tables/end-forces.csv"));
  const auto reactions = CsvRows(folder.PathOf("tables/reactions.csv"));
  EXPECT_EQ(json["model"]["file"], "model.txt");
  ASSERT_EQ(json["model"]["nodes"].size(), 35u);
  ASSERT_EQ(json["model"]["bars"].size(), 58u);
  ASSERT_EQ(displacements.size(), 1u + 35);
  ASSERT_EQ(endForces.size(), 1u + 2 * 58);
  EXPECT_EQ(displacements[0], (std::vector<std::string>{"node", "rotation_x", "rotation_y", "translation_z"}));
  EXPECT_EQ(endForces[0], (std::vector<std::string>{"bar", "end", "node", "torsion", "bending", "shear"}));
  EXPECT_EQ(reactions[0], (std::vector<std::string>{"node", "moment_x", "moment_y", "force_z"}));

  const char* const dof[3] = {"rotation_x", "rotation_y", "translation_z"};
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    SCOPED_TRACE("node " + std::to_string(n));
    const Json& node = json["model"]["nodes"][n - 1];
    EXPECT_EQ(Bits(node["x"]), Bits(store.NodeX[n]));
    EXPECT_EQ(Bits(node["loads"]["force_z"]), Bits(store.AppliedLoads(n, 3)));
    // The report's line of the node, made again from what the JSON holds.
    std::string line = std::to_string(n) + "   ";
    for (int k = 1; k <= 3; ++k) {
      const double value = json["displacements"][n - 1][dof[k - 1]];
      EXPECT_EQ(Bits(value), Bits(store.Displacements[3 * (n - 1) + k]));
      EXPECT_EQ(Bits(Real(displacements[n][k])), Bits(value));
      line += FormatReal(value, 30, 7);
    }
    EXPECT_NE(report.find("\n" + line + "\r\n"), std::string::npos) << line;
  }
  const char* const force[3] = {"torsion", "bending", "shear"};
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    SCOPED_TRACE("bar " + std::to_string(b));
    EXPECT_EQ(Bits(json["model"]["bars"][b - 1]["length"]), Bits(store.BarRecord[b].Length));
    std::string lines = std::to_string(b) + "          " + std::to_string(store.BarStartNode[b]);
    for (int end = 0; end < 2; ++end) {
      if (end == 1) lines += "\r\n           " + std::to_string(store.BarEndNode[b]);
      const Json& forces = json["end_forces"][b - 1][end == 0 ? "start" : "end"];
      for (int k = 1; k <= 3; ++k) {
        const double value = forces[force[k - 1]];
        EXPECT_EQ(Bits(value), Bits(store.EndForces(b, 3 * end + k)));
        EXPECT_EQ(Bits(Real(endForces[2 * b - 1 + end][2 + k])), Bits(value));
        lines += FormatReal(value, 18, 4);
      }
    }
    EXPECT_NE(report.find("\n" + lines + "\r\n"), std::string::npos) << lines;
  }

  // Reactions: the supported nodes only, a value on each fixed degree of
  // freedom and nothing on a free one; the equilibrium as computed.
  const char* const action[3] = {"moment_x", "moment_y", "force_z"};
  std::size_t row = 1;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    bool supported = false;
    for (int k = 1; k <= 3; ++k) supported = supported || store.NodalRestraints(n, k) == 0;
    if (!supported) continue;
    SCOPED_TRACE("reaction at node " + std::to_string(n));
    ASSERT_LT(row, reactions.size());
    const Json& r = json["reactions"][row - 1];
    EXPECT_EQ(r["node"], n);
    EXPECT_EQ(reactions[row][0], std::to_string(n));
    for (int k = 1; k <= 3; ++k) {
      if (store.NodalRestraints(n, k) == 0) {
        EXPECT_EQ(Bits(r[action[k - 1]]), Bits(store.Reactions(n, k)));
        EXPECT_EQ(Bits(Real(reactions[row][k])), Bits(store.Reactions(n, k)));
      } else {
        EXPECT_TRUE(r[action[k - 1]].is_null());
        EXPECT_EQ(reactions[row][k], "");
      }
    }
    ++row;
  }
  EXPECT_EQ(row, reactions.size());
  EXPECT_EQ(json["reactions"].size(), reactions.size() - 1);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(Bits(json["equilibrium"]["residual"][action[k - 1]]), Bits(store.Equilibrium.Residual[k]));
  }
}

TEST(Cli, CsvForASpreadsheetSetToPortuguese) {
  // Each file the same rows and cells as the default, with ";" between
  // cells and a decimal comma: read back as a Portuguese spreadsheet reads
  // it, every real is the default's, to the digit.
  TempFolder folder;
  folder.Write("model.txt", test::ReadBytes(std::string(LORVANA_EXAMPLES) + "/floor-grid.txt") +
                                "*LORVANA 1\nCASE 2 \"two\"\nBAR 1-5 POINT -2.5 AT 1.25\nCOMBO 1 \"both\" 1.4*1 + 1*2\n");
  ASSERT_EQ(RunCli(folder, "model.txt report.txt --csv en").status, 0);
  Outcome o = RunCli(folder, "model.txt report.txt --csv pt --csv-locale pt-BR");
  ASSERT_EQ(o.status, 0) << o.err;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.PathOf("en"))) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++files;
    const auto english = CsvRows(folder.PathOf("en/" + name));
    std::istringstream portuguese(test::ReadBytes(folder.PathOf("pt/" + name)));
    std::size_t row = 0;
    for (std::string line; std::getline(portuguese, line); ++row) {
      ASSERT_LT(row, english.size());
      EXPECT_EQ(line.find('.'), std::string::npos) << line;
      std::vector<std::string> cells;
      std::istringstream split(line + ";");
      for (std::string cell; std::getline(split, cell, ';');) cells.push_back(cell);
      ASSERT_EQ(cells.size(), english[row].size()) << line;
      for (std::string& cell : cells) std::replace(cell.begin(), cell.end(), ',', '.');
      EXPECT_EQ(cells, english[row]);
    }
    EXPECT_EQ(row, english.size());
  }
  EXPECT_EQ(files, 5);
}

// The elements of a drawing that carry `cssClass`, counted through the tree.
int CountClass(const tinyxml2::XMLElement* e, const std::string& cssClass) {
  int count = 0;
  for (; e != nullptr; e = e->NextSiblingElement()) {
    const char* c = e->Attribute("class");
    if (c != nullptr && cssClass == c) ++count;
    count += CountClass(e->FirstChildElement(), cssClass);
  }
  return count;
}

TEST(Cli, DrawingIsWellFormedWithAnElementPerBarNodeAndSupport) {
  struct Case {
    const char* name;
    std::string fileName;
    test::Model model;
  };
  // 50 × 40 nodes, the edges held along Z.
  test::Model floor = test::FloorGrid(49, 39);
  const Case cases[] = {
      {"two nodes", "two.txt",
       {{{2.0e7, 0.001, 8.0e6, 0.002}}, {{0, 0, test::NoLoad, test::Fixed}, {3, 1, {2, -1, -5}, test::Free}},
        {{1, 2, 1}}}},
      {"a name that is not UTF-8 and has XML's special characters", "mod\xE9l <&>.txt",
       {{{2.0e7, 0.001, 8.0e6, 0.002}}, {{0, 0, test::NoLoad, test::Fixed}, {4, 0, {0, 0, -10}, test::Free}},
        {{1, 2, 1}}}},
      {"2000 nodes", "floor.txt", floor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write(c.fileName, test::ModelText(c.model));
    Outcome o = RunCli(folder, "'" + c.fileName + "' report.txt --svg plan.svg --json results.json");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string svg = test::ReadBytes(folder.PathOf("plan.svg"));
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(svg.data(), svg.size()), tinyxml2::XML_SUCCESS) << document.ErrorStr();
    const tinyxml2::XMLElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "svg");
    EXPECT_EQ(CountClass(root, "bar"), static_cast<int>(c.model.bars.size()));
    EXPECT_EQ(CountClass(root, "node"), static_cast<int>(c.model.nodes.size()));
    int supported = 0;
    for (const test::NodeSpec& n : c.model.nodes) supported += (n.code[0] == 0 || n.code[1] == 0 || n.code[2] == 0);
    EXPECT_EQ(CountClass(root, "support"), supported);
    // Self-contained: nothing runs and nothing is fetched.
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(svg.find("href"), std::string::npos);
    // The JSON holds the name as valid UTF-8 whatever its bytes.
    EXPECT_NO_THROW(Json::parse(test::ReadBytes(folder.PathOf("results.json"))));
    // Labels thin out rather than pile up: on a crowded grid not every node
    // keeps its number.
    const int nodeNumbers = CountClass(root, "node-number");
    if (c.model.nodes.size() > 1000) {
      EXPECT_LT(nodeNumbers, static_cast<int>(c.model.nodes.size()));
      EXPECT_GT(nodeNumbers, 0);
    } else {
      EXPECT_EQ(nodeNumbers, static_cast<int>(c.model.nodes.size()));
    }
  }
}

TEST(Cli, SummaryOfTheExample) {
  TempFolder folder;
  folder.Write("model.txt", ExampleText);
  Outcome o = RunCli(folder, "--summary model.txt report.txt");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out,
            "model.txt: 1 property, 3 nodes (2 supported), 2 bars\n"
            "largest displacement along Z: -0.001333 at node 2\n"
            "largest bending moment (sagging positive): -10 in bar 1 at node 1\n"
            "largest torsional moment: 0\n"
            "largest reaction along Z: 5 at node 1\n"
            "equilibrium residuals (loads + reactions about the origin): moment about X 0, moment about Y 0, "
            "force along Z 0\n");
}

TEST(Cli, FailedRunsWriteNoneOfTheExtras) {
  const std::string all = " report.txt --json results.json --csv tables --svg plan.svg --summary";
  struct Case {
    const char* name;
    std::string arguments;
    std::string firstLine;
    bool report;  // whether the report is written before the failure
  } cases[] = {
      {"missing model", "missing.txt" + all, "lorvana-cli: File not found.", false},
      {"node no bar reaches", "loose.txt" + all, "lorvana-cli: Invalid floating point operation.", false},
      {"JSON into a folder that does not exist",
       "model.txt report.txt --json no/such/folder.json --csv tables --svg plan.svg --summary",
       "lorvana-cli: Invalid filename.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("model.txt", ExampleText);
    folder.Write("loose.txt", "1\n2.0E7 0.001 8.0E6 0.002\n4 2\n0 0\n4 0\n8 0\n20 20\n1 2 1\n2 3 1\n"
                              "0 0 0\n0 0 -10\n0 0 0\n0 0 0\n0 0 0\n1 1 1\n0 0 0\n1 1 1\n");
    Outcome o = RunCli(folder, c.arguments);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(FirstLine(o.err), c.firstLine);
    EXPECT_EQ(test::Exists(folder.PathOf("report.txt")), c.report);
    for (const char* extra : {"results.json", "tables", "plan.svg"}) EXPECT_FALSE(test::Exists(folder.PathOf(extra)));
  }
}

TEST(Cli, SolverOptionAndAutosNote) {
  TempFolder folder;
  folder.Write("shuffled.txt", test::ModelText(test::FloorGrid(20, 16, 4)));
  folder.Write("rows.txt", test::ModelText(test::FloorGrid(20, 16)));
  folder.Write("beyond.txt", test::ModelText(test::FloorGrid(44, 44, 4)));

  // Auto leaves the file's numbering of a shuffled grid beyond the original
  // program's capacities, slow in that numbering, and says so once.
  Outcome chosen = RunCli(folder, "beyond.txt beyond-auto.txt --json auto.json");
  EXPECT_EQ(chosen.status, 0);
  EXPECT_EQ(chosen.err.rfind("lorvana-cli: note: solver renumbered: the file's numbering would take ", 0), 0u)
      << chosen.err;
  EXPECT_EQ(std::count(chosen.err.begin(), chosen.err.end(), '\n'), 1) << chosen.err;
  const nlohmann::json document = nlohmann::json::parse(test::ReadBytes(folder.PathOf("auto.json")));
  EXPECT_EQ(document["solver"]["name"], "renumbered");
  EXPECT_EQ("lorvana-cli: note: solver renumbered: " + document["solver"]["why"].get<std::string>() + "\n", chosen.err);

  // Asked for by name: no note; the JSON and the summary still tell.
  for (const std::string name : {"renumbered", "sparse"}) {
    Outcome asked = RunCli(folder, "--solver " + name + " rows.txt " + name + ".txt --summary --json " + name + ".json");
    EXPECT_EQ(asked.status, 0) << name;
    EXPECT_EQ(asked.err, "") << name;
    EXPECT_NE(asked.out.find("\nsolver " + name + ": asked for\n"), std::string::npos) << asked.out;
    const nlohmann::json document = nlohmann::json::parse(test::ReadBytes(folder.PathOf(name + ".json")));
    EXPECT_EQ(document["solver"]["name"], name);
    EXPECT_EQ(document["solver"]["why"], "asked for");
  }

  // The exact solver, asked for or kept by auto, is named nowhere. Within
  // the original's capacities auto keeps it, however shuffled the grid.
  for (const char* run : {"--solver exact shuffled.txt exact.txt --json exact.json --summary",
                          "rows.txt rows-auto.txt --json exact.json --summary",
                          "shuffled.txt auto.txt --json exact.json --summary"}) {
    Outcome exact = RunCli(folder, run);
    EXPECT_EQ(exact.status, 0) << run;
    EXPECT_EQ(exact.err, "") << run;
    EXPECT_EQ(exact.out.find("solver"), std::string::npos) << run;
    EXPECT_FALSE(nlohmann::json::parse(test::ReadBytes(folder.PathOf("exact.json"))).contains("solver")) << run;
  }
  // The renumbered elimination and the sparse factorisation round
  // differently: in the printed digits
  // of these reports only the sign of a value that prints as zero (a
  // torsion of 1e-15 either way) tells them apart.
  auto signless = [&](const char* name) {
    static const std::regex negativeZero("-(0\\.0+)(?![0-9])");
    return std::regex_replace(test::ReadBytes(folder.PathOf(name)), negativeZero, " $1");
  };
  EXPECT_EQ(test::ReadBytes(folder.PathOf("auto.txt")), test::ReadBytes(folder.PathOf("exact.txt")));
  EXPECT_EQ(signless("renumbered.txt"), signless("rows-auto.txt"));
  EXPECT_EQ(signless("sparse.txt"), signless("rows-auto.txt"));

  for (const char* wrong : {"--solver fast rows.txt r.txt", "rows.txt r.txt --solver", "rows.txt r.txt --solver ''",
                            "--solver exact --solver auto rows.txt r.txt"}) {
    Outcome o = RunCli(folder, wrong);
    EXPECT_EQ(o.status, 2) << wrong;
    EXPECT_EQ(FirstLine(o.err).rfind("lorvana-cli: --solver ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find("Usage: lorvana-cli INPUT OUTPUT"), std::string::npos) << wrong;
  }
}

}  // namespace
}  // namespace lorvana
