// The command-line tool as a script sees it: exit status, standard output,
// standard error, and the report file.
#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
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

// AddressSanitizer reserves terabytes of address space at start, so under it
// the tool can't be run with a limit on its address space.
#if defined(__SANITIZE_ADDRESS__)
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
  }
}

TEST(Cli, WriteThatFailsPartWayKeepsWhatReachedTheFile) {
  // The system refuses a file past the size limit as it would a full disk,
  // here after 1000 bytes of the floor grid's report.
  const std::string model = test::ReadBytes(std::string(LORVANA_EXAMPLES) + "/floor-grid.txt");
  const std::string full = test::ReadBytes(std::string(LORVANA_EXAMPLES) + "/floor-grid.report.txt");
  const rlim_t limit = 1000;
  TempFolder folder;
  folder.Write("model.txt", model);
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = limit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Outcome o = RunCli(folder, "model.txt report.txt");
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(FirstLine(o.err), "lorvana-cli: I/O error 223.");
  EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")), full.substr(0, limit));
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
      {"megabytes of zeros", std::string(big, '0'), ""},
      {"megabytes of digits", std::string(big, '7'), "lorvana-cli: Invalid numeric input."},
      {"one endless line", "0\n1 0\n" + std::string(big, '7'), ""},
      {"endless notes after a record", "0\n0 0 " + std::string(big, 'x') + "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("model.txt", c.model);
    Outcome o = RunCli(folder, "model.txt report.txt", 20, 512);
    EXPECT_EQ(o.status, c.firstLine.empty() ? 0 : 1);
    EXPECT_EQ(FirstLine(o.err).substr(0, c.firstLine.size()), c.firstLine);
    EXPECT_EQ(test::Exists(folder.PathOf("report.txt")), c.firstLine.empty());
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
