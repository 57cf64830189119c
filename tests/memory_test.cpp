// The memory a run may take: the limits read from the system's files, and
// models refused at once when they, or the files asked for beside the
// report, would not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "model/Errors.h"
#include "model/MemoryRoom.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::TempFolder;

const double MB = 1 << 20;

// Files under a scratch folder, written by path; the folders are made.
struct FakeSystem {
  TempFolder folder;
  void Write(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(folder.PathOf(path)).parent_path());
    folder.Write(path, text);
  }
  double GroupRoom() const { return lorvana::GroupRoom(folder.PathOf("proc/self/cgroup"), folder.PathOf("cgroup")); }
};

struct GroupCase {
  const char* name;
  std::string ownGroups;  // as /proc/self/cgroup lists them
  std::vector<std::pair<std::string, std::string>> files;  // under the cgroup root
  double room;
};

TEST(MemoryRoom, ControlGroupLimitLessWhatTheGroupHolds) {
  const std::string v1 = "12:pids:/job\n4:memory:/box/job\n1:name=systemd:/job\n0::/job\n";
  const GroupCase cases[] = {
      {"cgroup v2", "0::/box/job\n",
       {{"box/job/memory.max", "1073741824\n"}, {"box/job/memory.current", "104857600\n"}},
       1024 * MB - 100 * MB},
      {"cgroup v2, file pages left idle count as free", "0::/box/job\n",
       {{"box/job/memory.max", "1073741824\n"},
        {"box/job/memory.current", "524288000\n"},
        {"box/job/memory.stat", "anon 104857600\nfile 419430400\ninactive_file 314572800\nactive_file 1\n"}},
       1024 * MB - 200 * MB},
      {"cgroup v2, no limit of its own but its parent's", "0::/box/job\n",
       {{"box/job/memory.max", "max\n"},
        {"box/job/memory.current", "10485760\n"},
        {"box/memory.max", "536870912\n"},
        {"box/memory.current", "314572800\n"}},
       512 * MB - 300 * MB},
      {"cgroup v2 beside v1, under unified", "0::/job\n",
       {{"unified/job/memory.max", "209715200\n"}, {"unified/job/memory.current", "0\n"}},
       200 * MB},
      {"cgroup v2 with no limit anywhere", "0::/box/job\n", {{"box/job/memory.max", "max\n"}}, NoLimit},
      {"cgroup v1", v1,
       {{"memory/box/job/memory.limit_in_bytes", "2147483648\n"},
        {"memory/box/job/memory.usage_in_bytes", "1073741824\n"},
        {"memory/box/job/memory.stat", "cache 10\ninactive_file 5\ntotal_inactive_file 104857600\n"}},
       2048 * MB - 1024 * MB + 100 * MB},
      {"cgroup v1 without a limit", v1,
       {{"memory/box/job/memory.limit_in_bytes", "9223372036854771712\n"},
        {"memory/box/job/memory.usage_in_bytes", "1073741824\n"}},
       9223372036854771712.0 - 1024 * MB},
      {"cgroup v1 in a container that sees its own group as the root", v1,
       {{"memory/memory.limit_in_bytes", "314572800\n"}, {"memory/memory.usage_in_bytes", "104857600\n"}},
       300 * MB - 100 * MB},
      {"the group holds more than its limit", "0::/job\n",
       {{"job/memory.max", "104857600\n"}, {"job/memory.current", "209715200\n"}},
       0},
      {"no control groups", "", {}, NoLimit},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystem system;
    system.Write("proc/self/cgroup", c.ownGroups);
    for (const auto& [path, text] : c.files) system.Write("cgroup/" + path, text);
    EXPECT_EQ(system.GroupRoom(), c.room);
  }
}

TEST(MemoryRoom, AddressSpaceLimitLessWhatTheProcessMaps) {
  FakeSystem system;
  system.Write("status", "Name:\tlorvana-cli\nVmPeak:\t  999999 kB\nVmSize:\t   102400 kB\nVmRSS:\t 4096 kB\n");
  system.Write("meminfo", "MemTotal:       24683568 kB\nMemFree:  1000 kB\nMemAvailable:   22662692 kB\n");
  const std::string statusFile = system.folder.PathOf("status");
  EXPECT_EQ(AddressSpaceRoom(1024 * MB, statusFile), 1024 * MB - 100 * MB);
  EXPECT_EQ(AddressSpaceRoom(50 * MB, statusFile), 0);
  EXPECT_EQ(AddressSpaceRoom(NoLimit, statusFile), NoLimit);
  EXPECT_EQ(MachineRoom(system.folder.PathOf("meminfo")), 22662692 * 1024.0);

#if !defined(LORVANA_ADDRESS_SANITIZER)
  // The limit of the process itself, in a child so that this one keeps its
  // own: the room under it is the limit less what the child maps.
  // (AddressSanitizer maps terabytes at start: no limit can be set under it.)
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{static_cast<rlim_t>(4096 * MB), static_cast<rlim_t>(4096 * MB)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    const MemoryRoom room = MeasureMemoryRoom();
    const double mapped = 4096 * MB - AddressSpaceRoom(4096 * MB, "/proc/self/status");
    const bool tightest = std::min(room.machine, room.group) <= room.addressSpace ||
                          std::string(room.Tightest()).find("ulimit -v") != std::string::npos;
    const bool right =
        room.addressSpace < 4096 * MB && room.addressSpace > 4096 * MB - mapped - 64 * MB && tightest;
    _exit(right ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
}

// Lets models take at most `bytes` while it lives.
struct ModelMemoryLimit {
  explicit ModelMemoryLimit(double bytes) { LimitModelMemory(bytes); }
  ~ModelMemoryLimit() { LimitModelMemory(0); }
};

// The first line of the failure a run of `store` on `model` ends with, or
// "" if none; `reportWritten` tells whether the report came to be.
std::string FailureOfRun(ModelStore& store, const std::string& model, bool& reportWritten) {
  TempFolder folder;
  std::string message;
  try {
    RunAnalysis(store, folder.Write("model.txt", model), folder.PathOf("report.txt"));
  } catch (const Exception& e) {
    message = e.Message();
  }
  reportWritten = test::Exists(folder.PathOf("report.txt"));
  return message;
}

TEST(MemoryCheck, FilesAskedForBesideTheReportCountBeforeTheSolution) {
  // 2000 nodes in 400 rows of 5 and 3595 bars: some 3 MB for the tables,
  // 7 MB once the bars give the matrix its profile; a JSON document adds
  // 16 MB, a drawing 10 MB, the CSV tables 1 MB. Under a limit of 15 MB, a
  // run that would make JSON is refused as soon as the counts are read, one
  // that would make a drawing as soon as the matrix's profile is known: never
  // after the solution, with the report written. Auto then turns to the
  // sparse solver, whose matrix and factor leave room for the drawing.
  const std::string model = test::ModelText(test::FloorGrid(4, 399));
  ModelMemoryLimit limit(15e6);
  const std::string tables = "The model is too large for this computer's memory: its tables and the files asked for need ";
  const std::string matrix =
      "The model is too large for this computer's memory: its stiffness matrix and the files asked for need ";
  const struct {
    const char* name;
    OutputPlan outputs;
    std::string message;  // the start of it; "" for a run that goes through
    SolverChoice solver = SolverChoice::Auto;
  } cases[] = {
      {"the report alone", {}, ""},
      {"a summary", {.summary = true}, ""},
      {"CSV", {.csv = true}, ""},
      {"a drawing, the exact solver", {.svg = true}, matrix, SolverChoice::Exact},
      {"a drawing, auto", {.svg = true}, ""},
      {"JSON", {.json = true}, tables},
      {"everything", {true, true, true, true}, tables},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore store;
    store.Outputs = c.outputs;
    store.Solver = c.solver;
    bool reportWritten = false;
    const std::string message = FailureOfRun(store, model, reportWritten);
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    EXPECT_EQ(message.empty(), c.message.empty()) << message;
    EXPECT_EQ(reportWritten, c.message.empty());
    // Refused before the assembly, or right at its start.
    if (c.message == tables) {
      EXPECT_EQ(store.GlobalStiffness.Order(), 0);
    }
    if (c.message == matrix) {
      EXPECT_EQ(store.Displacements.Size(), 0);
    }
  }
}

TEST(MemoryCheck, StiffnessMatrixCountsTheFilesToo) {
  ModelStore store = test::Loaded(test::FloorGrid(49, 39));
  store.Outputs.svg = true;
  const double files = OutputBytes(store.Outputs, store.NodeCount, store.BarCount);
  EXPECT_GT(files, 10e6);
  ModelMemoryLimit limit(20e6);
  EXPECT_NO_THROW(RequireMemoryForStiffness(store, 20e6 - files - 1e6));
  try {
    RequireMemoryForStiffness(store, 20e6 - files + 1e6);
    ADD_FAILURE() << "no failure";
  } catch (const EModelError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("The model is too large for this computer's memory: its stiffness matrix "
                                          "and the files asked for need 21 MB, but only 20 MB is free", 0), 0u)
        << e.what();
    EXPECT_NE(e.Detail().find("the tightest limit is the limit set for models in this program, 20 MB"),
              std::string::npos) << e.Detail();
  }
  store.Outputs = {};
  EXPECT_NO_THROW(RequireMemoryForStiffness(store, 20e6 - files + 1e6));
}

// The most lorvana-cli held resident running with `arguments` in `folder`,
// in bytes, as GNU time measures it (its own process is small, unlike this
// one, whose size a child started from it would count as its own); -1 when
// the run failed.
double PeakOfRun(const TempFolder& folder, const std::string& arguments) {
  const std::string command = "cd '" + folder.Path() + "' && /usr/bin/time -f %M -o peak.txt '" LORVANA_CLI "' " +
                              arguments + " >/dev/null 2>stderr.txt";
  if (std::system(command.c_str()) != 0) return -1;
  return std::stod(test::ReadBytes(folder.PathOf("peak.txt"))) * 1024;
}

TEST(MemoryCheck, ResultsAlongTheBarsTheReportAndTheFilesAreCountedAsMeasured) {
  // 6 × 6 panels (84 bars) with 6 load cases and 2 combinations, 200
  // divisions of every bar: some 17,000 stations in each case and
  // combination, each listed in the report. The peak of lorvana-cli beyond
  // that of the same grid without the extension is what the results along
  // the bars, and the report and files made of them, took: the check counts
  // at least that, and not so much more that it would refuse a run that
  // fits.
#if defined(LORVANA_ADDRESS_SANITIZER)
  // Its red zones and shadow memory double what every allocation takes.
  GTEST_SKIP() << "AddressSanitizer's own memory would be measured with the run's";
#endif
  ASSERT_EQ(std::system("test -x /usr/bin/time"), 0) << "GNU time measures the peak (scripts/setup.sh installs it)";
  std::string model = test::ModelText(test::FloorGrid(6, 6)) + "*LORVANA 1\nBAR ALL UNIFORM -1\n";
  for (int c = 2; c <= 6; ++c) {
    model += "CASE " + std::to_string(c) + " \"case\"\n";
    model += c % 2 == 0 ? "BAR ALL POINT -" + std::to_string(c) + " AT 1\n" : "BAR ALL LINEAR -1 -" + std::to_string(c) + "\n";
  }
  model += "COMBO 1 \"c1\" 1.4*1 + 1.4*2\nCOMBO 2 \"c2\" 1*3 + 1*4 + 1*5 + 1*6\nSTATIONS 200\n";
  TempFolder folder;
  const std::string path = folder.Write("model.txt", model);
  folder.Write("plain.txt", test::ModelText(test::FloorGrid(6, 6)));
  const double plain = PeakOfRun(folder, "plain.txt plain-report.txt");
  ASSERT_GT(plain, 0);

  const struct {
    const char* name;
    std::string options;
    OutputPlan outputs;
  } cases[] = {
      {"the report alone", "", {}},
      {"JSON", "--json results.json", {.json = true}},
      {"CSV", "--csv tables", {.csv = true}},
      {"everything",
       "--json results.json --csv tables --svg plan.svg --svg-envelope envelope.svg --svg-deflection deflection.svg "
       "--summary",
       {true, true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double peak = PeakOfRun(folder, "model.txt report.txt " + c.options);
    ASSERT_GT(peak, 0) << test::ReadBytes(folder.PathOf("stderr.txt"));
    const double measured = peak - plain;

    ModelStore store;
    store.Outputs = c.outputs;
    store.Outputs.stationLines = true;
    ReadInput(store, path);
    const double counted = AfterSolutionBytes(store);
    EXPECT_GT(measured, 10 * MB);
    EXPECT_GE(counted, measured) << counted / MB << " MB counted, " << measured / MB << " MB measured";
    EXPECT_LE(counted, 2.5 * measured) << counted / MB << " MB counted, " << measured / MB << " MB measured";

    // Under a limit that would hold the model but not these, the run stops
    // before the stiffness matrix is made, and writes nothing.
    ModelMemoryLimit limit(counted / 2);
    ModelStore limited;
    limited.Outputs = c.outputs;
    bool reportWritten = true;
    const std::string message = FailureOfRun(limited, model, reportWritten);
    EXPECT_EQ(message.rfind("The model is too large for this computer's memory: the results along the bars", 0), 0u)
        << message;
    EXPECT_FALSE(reportWritten);
    EXPECT_EQ(limited.GlobalStiffness.Order(), 0);
  }
}

}  // namespace
}  // namespace lorvana
