// The solver's threads: how many it runs, and that their number, or their
// failure to start, changes no bit of the results.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <typeinfo>

#include "analysis/Analysis.h"
#include "analysis/SolverThreads.h"
#include "analysis/reference/DenseSolver.h"
#include "model/Errors.h"
#include "tests/Environment.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::Model;
using test::TempFolder;

// Sets LORVANA_THREADS (unsets it for null) while it lives.
unsigned AffinityCores() {
  // Counts the CPUs in this process's affinity mask with CPU_COUNT; a failing sched_getaffinity
  // gives 0, which the cgroup test turns into a failure through its ASSERT_GT.
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set)) : 0;
}

// Each case writes its own /proc/self/cgroup text and a mount of cgroup files into a temporary
// folder, then checks both the limit read from them and the core count derived from that limit.
TEST(SolverThreads, CgroupQuotasLimitTheCores) {
  struct Case {
    const char* name;
    std::string selfCgroup;                                   // the lines of /proc/self/cgroup
    std::vector<std::pair<std::string, std::string>> files;  // under the mount, and their first lines
    // The CPU limit expected from the files; 0 where no quota applies or none can be read. For
    // example, "150000 100000" in cpu.max gives 150000 / 100000 = 1.5.
    double limit;
  } cases[] = {
      {"v2, two CPUs", "0::/\n", {{"cpu.max", "200000 100000"}}, 2},
      {"v2, no quota", "0::/\n", {{"cpu.max", "max 100000"}}, 0},
      {"v2, a CPU and a half in a nested group", "0::/app/worker\n",
       {{"app/worker/cpu.max", "150000 100000"}, {"app/cpu.max", "max 100000"}}, 1.5},
      {"v2, the group above is stricter", "0::/app/worker\n",
       {{"app/worker/cpu.max", "400000 100000"}, {"app/cpu.max", "50000 100000"}}, 0.5},
      {"v2, a container's own group as the root", "0::/host/path/of/the/container\n",
       {{"cpu.max", "300000 100000"}}, 3},
      {"v2 beside v1 controllers, under unified", "12:memory:/x\n0::/\n", {{"unified/cpu.max", "100000 100000"}}, 1},
      {"v1, cpu with cpuacct", "4:memory:/m\n2:cpu,cpuacct:/job\n",
       {{"cpu,cpuacct/job/cpu.cfs_quota_us", "250000"}, {"cpu,cpuacct/job/cpu.cfs_period_us", "100000"}}, 2.5},
      {"v1, no quota", "1:cpu:/\n", {{"cpu/cpu.cfs_quota_us", "-1"}, {"cpu/cpu.cfs_period_us", "100000"}}, 0},
      {"v1, cpuacct alone is not cpu", "2:cpuacct:/\n",
       {{"cpuacct/cpu.cfs_quota_us", "100000"}, {"cpuacct/cpu.cfs_period_us", "100000"}}, 0},
      {"unreadable quota", "0::/\n", {{"cpu.max", "lots 100000"}}, 0},
      {"zero period", "0::/\n", {{"cpu.max", "100000 0"}}, 0},
      {"quota beyond doubles", "0::/\n", {{"cpu.max", "1e999 100000"}}, 0},
      {"no files at all", "0::/\n", {}, 0},
      {"garbled list of groups", "nonsense\n::\n7:cpu:relative\n", {{"cpu.max", "100000 100000"}}, 0},
  };
  // Every expected core count is bounded by the affinity mask, so the test stops here if the mask
  // cannot be read.
  const unsigned affinity = AffinityCores();
  ASSERT_GT(affinity, 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string self = folder.Write("self-cgroup", c.selfCgroup);
    const std::string mount = folder.PathOf("mount");
    std::filesystem::create_directories(mount);
    for (const auto& [name, line] : c.files) {
      std::filesystem::create_directories(std::filesystem::path(mount + "/" + name).parent_path());
      folder.Write("mount/" + name, line + "\n");
    }
    EXPECT_DOUBLE_EQ(CgroupCpuLimit(self, mount), c.limit);
    // A limit of 1.5 on eight affinity cores expects ceil(1.5) = 2 cores. A limit of 0, or one at
    // or above the affinity count, leaves the affinity count.
    const unsigned expected =
        c.limit > 0 && c.limit < affinity ? static_cast<unsigned>(std::ceil(c.limit)) : affinity;
    EXPECT_EQ(UsableCores(self, mount), expected);
  }
  // With paths that do not exist, the count falls back to the affinity mask.
  EXPECT_EQ(UsableCores("/nonexistent/cgroup", "/nonexistent"), affinity);
}

// Only plain decimal counts from 1 to 256 are taken, and leading zeros are allowed ("007" gives
// 7). Empty, zero, negative, fractional, padded, suffixed, too large or non-numeric values fall
// back to the usable cores.
TEST(SolverThreads, TheVariableSetsTheCountAndABadValueIsIgnored) {
  const unsigned usable = UsableCores();
  const struct {
    const char* value;
    unsigned threads;  // 0: the usable cores
  } cases[] = {{nullptr, 0}, {"1", 1},   {"3", 3},     {"256", 256}, {"007", 7}, {"", 0},   {"0", 0},
               {"-2", 0},    {"2.5", 0}, {" 2", 0},    {"2x", 0},    {"257", 0}, {"99999999999999999999", 0},
               {"four", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : "unset");
    // A null value stands for the variable being unset, as the trace label shows. The setting
    // lasts only for this loop pass.
    test::ScopedEnvironment variable("LORVANA_THREADS", c.value);
    EXPECT_EQ(SolverThreads(), c.threads ? c.threads : usable);
  }
}

// A model whose nodes are numbered at random: an envelope wide enough for
// the solver to share its blocks among threads. Variants that fault in the
// middle of the matrix make it replay.
Model Wide(const char* variant) {
  Model model = test::FloorGrid(18, 14, 7);
  if (std::strcmp(variant, "loose node") == 0) {
    // A node in the middle of the numbering that no bar reaches.
    model.nodes.insert(model.nodes.begin() + 140, {100, 100, {0, 0, -1}, test::Free});
    for (test::BarSpec& bar : model.bars) {
      bar.i += bar.i > 140;
      bar.j += bar.j > 140;
    }
  } else if (std::strcmp(variant, "loads beyond doubles") == 0) {
    for (test::NodeSpec& node : model.nodes) node.load[2] *= 1.7e307;
  }
  return model;
}

struct Solved {
  std::string fault, detail;
  Table<double> displacements;
};

// Assembles the model, runs the given solver and records any Exception as its type name and
// message. Both solvers' outcomes can then be compared as plain strings. Displacements are copied
// only when the solve succeeds.
Solved Solve(const Model& model, void (*solve)(ModelStore&)) {
  ModelStore store = test::Loaded(model);
  store.Solver = SolverChoice::Exact;  // held against the plain solver in the file's numbering
  Solved solved;
  try {
    AssembleStiffness(store);
    solve(store);
    solved.displacements = store.Displacements;
  } catch (const Exception& e) {
    solved.fault = std::string(typeid(e).name()) + ": " + e.Message();
    solved.detail = e.Detail();
  }
  return solved;
}

void ExpectSame(const Solved& a, const Solved& b) {
  EXPECT_EQ(a.fault, b.fault);
  EXPECT_EQ(a.detail, b.detail);
  // The sizes are asserted before memcmp, so it never reads past the shorter table. Tables are
  // indexed from 1, hence &[1], and an empty table is skipped.
  ASSERT_EQ(a.displacements.Size(), b.displacements.Size());
  if (a.displacements.Size() > 0) {
    EXPECT_EQ(std::memcmp(&a.displacements[1], &b.displacements[1], a.displacements.Size() * sizeof(double)), 0);
  }
}

// The dense solver's outcome is the reference. Each thread count must reproduce its fault text and
// detail, and every bit of its displacements.
TEST(SolverThreads, AnyNumberOfThreadsGivesThePlainBitsAndFaults) {
  for (const char* variant : {"solved", "loose node", "loads beyond doubles"}) {
    const Model model = Wide(variant);
    const Solved plain = Solve(model, SolveDisplacementsDense);
    EXPECT_EQ(plain.fault.empty(), std::strcmp(variant, "solved") == 0) << variant;
    for (const char* threads : {"1", "2", "3", "8"}) {
      SCOPED_TRACE(std::string(variant) + ", " + threads + " threads");
      test::ScopedEnvironment variable("LORVANA_THREADS", threads);
      ExpectSame(Solve(model, SolveDisplacements), plain);
    }
  }
}

// Thread start failure is global state. It is reset to None right after each solve and before
// ExpectSame, because ExpectSame's ASSERT could otherwise return with the failure still set.
TEST(SolverThreads, ThreadsThatCannotStartLeaveTheWorkToTheOthers) {
  test::ScopedEnvironment variable("LORVANA_THREADS", "4");
  for (const char* variant : {"solved", "loose node"}) {
    const Model model = Wide(variant);
    const Solved plain = Solve(model, SolveDisplacementsDense);
    for (ThreadStartFailure failure :
         {ThreadStartFailure::OutOfThreads, ThreadStartFailure::OutOfMemory, ThreadStartFailure::Other}) {
      SCOPED_TRACE(std::string(variant) + ", failure " + std::to_string(static_cast<int>(failure)));
      SetThreadStartFailure(failure);
      const Solved solved = Solve(model, SolveDisplacements);
      SetThreadStartFailure(ThreadStartFailure::None);
      ExpectSame(solved, plain);
    }
  }
}

// Many cases of the wide model: loads of all kinds, and a settlement on
// every tenth fixed row.
Matrix ManyCases(const ModelStore& store, int64_t cases) {
  // Loads come from sin rather than a random generator, so every call gives the same cases. Free
  // equations that are multiples of 7 get a zero whose sign alternates with the case (−0.0 for odd
  // c). Fixed equations get a thousandth of the value on every tenth equation and 0 elsewhere.
  const int64_t n = EquationCount(store);
  Matrix loads;
  loads.Resize(cases, n);
  for (int64_t c = 1; c <= cases; ++c) {
    for (int64_t e = 1; e <= n; ++e) {
      const double value = std::sin(static_cast<double>(c * 7919 + e * 104729)) * 20;
      if (IsFixed(store.NodalRestraints[e])) loads(c, e) = e % 10 == 0 ? value * 1e-3 : 0.0;
      else loads(c, e) = e % 7 == 0 ? (c % 2 ? -0.0 : 0.0) : value;
    }
  }
  return loads;
}

TEST(SolverThreads, LoadCasesGiveTheSameBitsOnAnyThreadsAndWhenThreadsFail) {
  ModelStore assembled = test::Loaded(Wide("solved"));
  assembled.Solver = SolverChoice::Exact;
  AssembleStiffness(assembled);
  const int64_t n = EquationCount(assembled);
  const Matrix loads = ManyCases(assembled, 70);  // more than one group of cases for any count of threads
  auto solve = [&] {
    ModelStore store = assembled;
    Matrix work = loads, displacements;
    SolveLoadCases(store, work, displacements);
    return displacements;
  };
  Matrix expected;
  {
    // The single-thread run is the reference. Cases 1, 2 and 70 of it are first checked against
    // the dense solver, one load vector at a time.
    test::ScopedEnvironment variable("LORVANA_THREADS", "1");
    expected = solve();
  }
  for (int64_t c : {1, 2, 70}) {
    std::vector<double> q(static_cast<std::size_t>(n) + 1);
    for (int64_t e = 1; e <= n; ++e) q[e] = loads(c, e);
    const std::vector<double> x = SolveLoadVectorDense(assembled, q);
    // Rows are indexed from 1, so a row's first entry lies at offset 1.
    EXPECT_EQ(std::memcmp(&x[1], expected.Row(c) + 1, n * sizeof(double)), 0) << "case " << c;
  }
  for (const char* threads : {"2", "3", "8"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    test::ScopedEnvironment variable("LORVANA_THREADS", threads);
    const Matrix got = solve();
    // The comparison spans all 70 rows from row 1's first entry as one run of 70·n doubles.
    EXPECT_EQ(std::memcmp(got.Row(1) + 1, expected.Row(1) + 1, 70 * n * sizeof(double)), 0);
    // Every started thread is made to fail, so the remaining work must still give the reference
    // bits. The failure is cleared before the expectation.
    SetThreadStartFailure(ThreadStartFailure::OutOfThreads);
    const Matrix alone = solve();
    SetThreadStartFailure(ThreadStartFailure::None);
    EXPECT_EQ(std::memcmp(alone.Row(1) + 1, expected.Row(1) + 1, 70 * n * sizeof(double)), 0);
  }
}

// lorvana-cli in a folder, under `prefix` (a command that runs it): the
// status and what it wrote.
std::string RunCli(const TempFolder& folder, const std::string& prefix, const std::string& tag) {
  // Runs the CLI on model.txt inside the folder, writing its stdout and stderr to tag.out. It
  // returns the exit status, that output, and the report and JSON where they exist, so a single
  // string comparison covers all of them.
  const std::string report = tag + ".txt", json = tag + ".json";
  const std::string command = "cd '" + folder.Path() + "' && " + prefix + " '" LORVANA_CLI "' model.txt " + report +
                              " --json " + json + " >" + tag + ".out 2>&1";
  const int raw = std::system(command.c_str());
  // A run ended by a signal gives −1, which never equals a normal exit status.
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return "status " + std::to_string(status) + "\n" + test::ReadBytes(folder.PathOf(tag + ".out")) +
         (test::Exists(folder.PathOf(report)) ? test::ReadBytes(folder.PathOf(report)) : "") +
         (test::Exists(folder.PathOf(json)) ? test::ReadBytes(folder.PathOf(json)) : "");
}

TEST(SolverThreads, OneCoreGivesTheSameReportAndJsonAsAll) {
  // Skipped where taskset is missing or cannot pin a process to CPU 0.
  if (std::system("taskset -c 0 true >/dev/null 2>&1") != 0) GTEST_SKIP() << "taskset cannot run here";
  for (const char* variant : {"solved", "loose node"}) {
    SCOPED_TRACE(variant);
    TempFolder folder;
    folder.Write("model.txt", test::ModelText(Wide(variant)));
    // env -u removes the variable, so the CLI picks its thread count from the usable cores.
    // Pinning to one core and forcing one thread must each give byte-identical status, output,
    // report and JSON.
    const std::string all = RunCli(folder, "env -u LORVANA_THREADS", "all");
    // Only "solved" exits with status 0; the loose node makes the CLI exit with 1.
    EXPECT_EQ(all.substr(0, 9), std::strcmp(variant, "solved") == 0 ? "status 0\n" : "status 1\n");
    EXPECT_EQ(RunCli(folder, "env -u LORVANA_THREADS taskset -c 0", "one"), all);
    EXPECT_EQ(RunCli(folder, "env LORVANA_THREADS=1", "single"), all);
  }
}

}  // namespace
}  // namespace lorvana
