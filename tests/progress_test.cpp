// A run's listener: the phases it is told, the factorisation's share of work
// done, and a stop asked for at any point, which ends the run with
// ECancelled, leaves an earlier report as it was and changes no bit of a
// run that is not stopped.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/RunAnalysis.h"
#include "model/Errors.h"
#include "tests/Environment.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::TempFolder;

// Records what it is told, and asks to stop once the run is in `stopAt`
// (and, with `stopAfterShare`, once that share of it is done).
class Recorder : public RunProgress {
 public:
  void Phase(RunPhase phase) override {
    others += std::this_thread::get_id() != runner_;
    phases.push_back(phase);
    shares.clear();
  }
  void Advance(double share) override {
    others += std::this_thread::get_id() != runner_;
    shares.push_back(share);
    told[phases.back()].push_back(share);
    afterStop += stopped;
  }
  bool CancelAsked() override {
    others += std::this_thread::get_id() != runner_;
    stopped = stopped || (stopAt && !phases.empty() && phases.back() == *stopAt &&
                          (stopAfterShare <= 0 || (!shares.empty() && shares.back() >= stopAfterShare)));
    return stopped;
  }

  std::vector<RunPhase> phases;
  std::vector<double> shares;       // of the current phase
  std::map<RunPhase, std::vector<double>> told;  // every share of each phase
  int others = 0;                   // calls from another thread than the run's
  int afterStop = 0;                // shares told after the stop was asked for
  bool stopped = false;
  std::optional<RunPhase> stopAt;  // none: never asks to stop
  double stopAfterShare = 0;

 private:
  std::thread::id runner_ = std::this_thread::get_id();
};

std::set<std::string> Listing(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

using Phases = std::vector<RunPhase>;
constexpr RunPhase Reading = RunPhase::Reading, Assembling = RunPhase::Assembling, Ordering = RunPhase::Ordering,
                   Factorising = RunPhase::Factorising, Solving = RunPhase::Solving, Writing = RunPhase::Writing;

struct Grid {
  const char* name;
  int panelsX, panelsY;  // numbered row by row along X: 100 × 8 is wide, shared among threads; 8 × 100 narrow
  SolverChoice solver;
  Phases phases;
};

const Grid Grids[] = {
    {"wide, exact", 100, 8, SolverChoice::Exact, {Reading, Assembling, Factorising, Solving, Writing}},
    {"narrow, exact", 8, 100, SolverChoice::Exact, {Reading, Assembling, Factorising, Solving, Writing}},
    // Within the original program's capacities: auto orders nothing.
    {"wide, auto", 100, 8, SolverChoice::Auto, {Reading, Assembling, Factorising, Solving, Writing}},
    {"narrow, renumbered", 8, 100, SolverChoice::Renumbered,
     {Reading, Assembling, Ordering, Assembling, Factorising, Solving, Writing}},
};

TEST(RunProgress, PhasesInOrderAndTheFactorisationsShareFromTheRunsThread) {
  test::ScopedEnvironment two("LORVANA_THREADS", "2");  // shared among threads even on one core
  for (const Grid& g : Grids) {
    SCOPED_TRACE(g.name);
    TempFolder folder;
    const std::string model = folder.Write("model.txt", test::ModelText(test::FloorGrid(g.panelsX, g.panelsY)));
    ModelStore quiet, told;
    quiet.Solver = told.Solver = g.solver;
    RunAnalysis(quiet, model, folder.PathOf("quiet.txt"));

    Recorder recorder;
    told.Progress = &recorder;
    RunAnalysis(told, model, folder.PathOf("told.txt"));

    EXPECT_EQ(recorder.phases, g.phases);
    EXPECT_EQ(recorder.others, 0);
    // The bars of the assembly and the blocks of the factorisation, each
    // share never going back, the factorisation's to the end.
    for (RunPhase phase : {Assembling, Factorising}) {
      const std::vector<double>& shares = recorder.told[phase];
      ASSERT_GE(shares.size(), 2u) << int(phase);
      EXPECT_GT(shares.front(), 0);
      EXPECT_LE(shares.back(), 1.0);
      for (std::size_t k = 1; k < shares.size(); ++k) EXPECT_LE(shares[k - 1], shares[k]) << k;
    }
    EXPECT_EQ(recorder.told[Factorising].back(), 1.0);
    EXPECT_EQ(recorder.told.size(), 2u);
    // Listening changes no bit of the results.
    ASSERT_EQ(told.Displacements.Size(), quiet.Displacements.Size());
    for (int64_t e = 1; e <= quiet.Displacements.Size(); ++e) {
      ASSERT_EQ(std::bit_cast<uint64_t>(told.Displacements[e]), std::bit_cast<uint64_t>(quiet.Displacements[e])) << e;
    }
    EXPECT_EQ(test::ReadBytes(folder.PathOf("told.txt")), test::ReadBytes(folder.PathOf("quiet.txt")));
  }
}

TEST(RunProgress, AStopEndsTheRunAndLeavesTheEarlierReport) {
  test::ScopedEnvironment two("LORVANA_THREADS", "2");  // shared among threads even on one core
  const std::string earlier = "an earlier report\r\n";
  struct Case {
    const char* name;
    RunPhase stopAt;
    double afterShare;  // of the factorisation, when it stops there
    std::string extension;
  } cases[] = {
      {"while reading", Reading, 0, ""},
      {"while ordering", Ordering, 0, ""},
      {"half-way through the assembly", Assembling, 0.5, ""},
      {"at the start of the factorisation", Factorising, 0, ""},
      {"half-way through the factorisation", Factorising, 0.5, ""},
      {"while solving", Solving, 0, ""},
      {"with load cases, while solving", Solving, 0, "*LORVANA 1\nCASE 2 \"two\"\nBAR 1 UNIFORM -1\n"},
      {"before writing", Writing, 0, ""},
  };
  for (const Grid& g : {Grids[0], Grids[1]}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(g.name) + ", " + c.name);
      TempFolder folder;
      const std::string model =
          folder.Write("model.txt", test::ModelText(test::FloorGrid(g.panelsX, g.panelsY)) + c.extension);
      folder.Write("report.txt", earlier);
      // The store of the window serves every run: one stopped, then one to
      // the end.
      ModelStore store;
      store.Solver = c.stopAt == Ordering ? SolverChoice::Renumbered : SolverChoice::Exact;
      Recorder recorder;
      recorder.stopAt = c.stopAt;
      recorder.stopAfterShare = c.afterShare;
      store.Progress = &recorder;
      EXPECT_THROW(RunAnalysis(store, model, folder.PathOf("report.txt")), ECancelled);
      EXPECT_TRUE(recorder.stopped);
      EXPECT_EQ(recorder.phases.back(), c.stopAt);
      EXPECT_EQ(recorder.afterStop, 0);
      if (c.afterShare > 0 || c.stopAt == Factorising) {
        ASSERT_FALSE(recorder.shares.empty());
        EXPECT_LT(recorder.shares.back(), 1.0);
      }
      EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")), earlier);
      EXPECT_EQ(Listing(folder), (std::set<std::string>{"model.txt", "report.txt"}));

      Recorder quiet;
      store.Progress = &quiet;
      RunAnalysis(store, model, folder.PathOf("report.txt"));
      ModelStore fresh;
      fresh.Solver = store.Solver;
      RunAnalysis(fresh, model, folder.PathOf("fresh.txt"));
      EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")), test::ReadBytes(folder.PathOf("fresh.txt")));
    }
  }
}

}  // namespace
}  // namespace lorvana
