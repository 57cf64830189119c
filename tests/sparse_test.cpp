// The sparse solver: results equal to the profile solvers' to rounding with
// every kind of load and support, the same faults for a mechanism, auto's
// choice as memory runs short, the refusal when nothing fits, and its phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/Renumbering.h"
#include "model/Errors.h"
#include "model/ReadModel.h"
#include "tests/Environment.h"
#include "tests/SolverRuns.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::Model;
using test::Analyse;
using test::Solved;

// Another factorisation, in another order: agreement to rounding, relative
// to the largest value.
constexpr double Rounding = 1e-10;

// Springs, a release at either end, a modified rigidity, loads along bars,
// a settlement of an edge node (one whose translation is fixed) and a
// combination.
std::string Extension(const Model& model) {
  int32_t edge = 1;
  while (model.nodes[edge - 1].code[2] != 0) ++edge;
  return "*LORVANA 1\nSPRING ALL RX 5\nRELEASE 3 START MY\nRELEASE 10 END MY\nMODIFY 2 GJ 0.15\n"
         "CASE 2 \"bars\"\nBAR 5,17 UNIFORM -2.5\nNODE 30 3 0 12\nSETTLE " + std::to_string(edge) + " W -0.002\n"
         "COMBO 1 \"both\" 1.35*1 + 1.5*2\n";
}

TEST(SparseSolver, ResultsEqualTheProfileSolversToRounding) {
  const struct {
    const char* name;
    Model model;
    bool extension;
  } cases[] = {
      {"row by row, nodal loads", test::FloorGrid(16, 11), false},
      {"shuffled, nodal loads", test::FloorGrid(16, 11, 5), false},
      {"row by row, load cases", test::FloorGrid(14, 9), true},
      {"shuffled, load cases", test::FloorGrid(21, 13, 8), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string extension = c.extension ? Extension(c.model) : "";
    const Solved exact = Analyse(c.model, extension, SolverChoice::Exact);
    ASSERT_EQ(exact.fault, "") << exact.detail;
    const ModelStore& a = exact.store;
    const int64_t n = EquationCount(a), forces = 6 * int64_t{a.BarCount};
    for (SolverChoice other : {SolverChoice::Renumbered, SolverChoice::Sparse}) {
      const Solved solved = Analyse(c.model, extension, other);
      ASSERT_EQ(solved.fault, "") << solved.detail;
      const std::string name = solved.solver;
      EXPECT_EQ(name, other == SolverChoice::Sparse ? "sparse" : "renumbered");
      const ModelStore& b = solved.store;
      test::ExpectClose(a.Displacements, b.Displacements, n, name + " displacement", Rounding);
      test::ExpectClose(a.EndForces, b.EndForces, forces, name + " end force", Rounding);
      test::ExpectClose(a.Reactions, b.Reactions, n, name + " reaction", Rounding);
      ASSERT_EQ(a.CaseResults.Size(), b.CaseResults.Size());
      for (int64_t k = 1; k <= a.CaseResults.Size(); ++k) {
        test::ExpectClose(a.CaseResults[k].Displacements, b.CaseResults[k].Displacements, n, name + " case displacement", Rounding);
        test::ExpectClose(a.CaseResults[k].Reactions, b.CaseResults[k].Reactions, n, name + " case reaction", Rounding);
      }
      for (int64_t k = 1; k <= a.CombinationResults.Size(); ++k) {
        test::ExpectClose(a.CombinationResults[k].EndForces, b.CombinationResults[k].EndForces, forces,
                    name + " combination end force", Rounding);
      }
    }
    // The settled node moves by its settlement in the second case.
    if (c.extension) {
      const Solved sparse = Analyse(c.model, extension, SolverChoice::Sparse);
      int32_t edge = 1;
      while (c.model.nodes[edge - 1].code[2] != 0) ++edge;
      EXPECT_EQ(sparse.store.CaseResults[2].Displacements[3 * edge], -0.002);
    }
  }
}

// Cases 3 … count beside Extension's two, each a different nodal load, so
// that a case solved in another's place shows.
std::string ManyCases(const Model& model, int32_t count) {
  std::string text = Extension(model);
  const auto nodes = static_cast<int32_t>(model.nodes.size());
  for (int32_t c = 3; c <= count; ++c) {
    text += "CASE " + std::to_string(c) + "\nNODE " + std::to_string(1 + (7 * c) % nodes) + " 1.5 -0.5 -" +
            std::to_string(c) + "\n";
  }
  return text;
}

TEST(SparseSolver, TheSameBitsOnAnyNumberOfThreadsAndEveryRun) {
  const Model model = test::FloorGrid(30, 24, 9);
  // Two cases in one group; 37 in groups of 16, 16 and 5, shared among the
  // threads.
  for (int32_t count : {2, 37}) {
    SCOPED_TRACE(count);
    const std::string extension = ManyCases(model, count);
    std::vector<Solved> runs;
    for (const char* threads : {"1", "2", "1", "3"}) {
      test::ScopedEnvironment variable("LORVANA_THREADS", threads);
      runs.push_back(Analyse(model, extension, SolverChoice::Sparse));
      ASSERT_EQ(runs.back().fault, "") << threads;
    }
    ASSERT_EQ(runs[0].store.CaseResults.Size(), count);
    for (const Solved& run : runs) {
      for (int64_t c = 1; c <= count; ++c) {
        const Table<double>& a = runs[0].store.CaseResults[c].Displacements;
        const Table<double>& b = run.store.CaseResults[c].Displacements;
        ASSERT_EQ(a.Size(), b.Size());
        EXPECT_EQ(std::memcmp(&a[1], &b[1], a.Size() * sizeof(double)), 0) << "case " << c;
      }
    }
    // Each case where it belongs, whichever thread solved its group.
    const Solved exact = Analyse(model, extension, SolverChoice::Exact);
    ASSERT_EQ(exact.fault, "") << exact.detail;
    const int64_t n = EquationCount(exact.store);
    for (int64_t c = 1; c <= count; ++c) {
      test::ExpectClose(exact.store.CaseResults[c].Displacements, runs[0].store.CaseResults[c].Displacements, n,
                        "case " + std::to_string(c), Rounding);
    }
  }
}

// A beam along X on two supports, its bars without torsional rigidity:
// nothing holds the rotation about X of its nodes.
Model BeamWithoutTorsion() {
  Model model;
  model.sections = {{2.5e7, 0.0125, 1.04e7, 0}};
  for (int k = 0; k < 5; ++k) {
    model.nodes.push_back({2.0 * k, 0, {0, 0, k == 2 ? -10.0 : 0.0}, test::Free});
  }
  model.nodes[0].code = {1, 1, 0};
  model.nodes[4].code = {1, 1, 0};
  for (int32_t k = 1; k < 5; ++k) model.bars.push_back({k, k + 1, 1});
  return model;
}

// A grid with a node that no bar reaches, loaded along Z.
Model GridWithLooseNode() {
  Model model = test::FloorGrid(9, 7, 3);
  model.nodes.insert(model.nodes.begin() + 40, {100, 100, {0, 0, -1}, test::Free});
  for (test::BarSpec& bar : model.bars) {
    bar.i += bar.i > 40;
    bar.j += bar.j > 40;
  }
  return model;
}

TEST(SparseSolver, AMechanismIsFoundByEverySolverWithTheSameMessage) {
  const struct {
    const char* name;
    Model model;
    std::string extension;
    const char* detail;
  } cases[] = {
      {"a beam without torsion", BeamWithoutTorsion(), "",
       "node 1, rotation about X, has no stiffness: the bars that reach it leave it free to move (a mechanism)"},
      {"a loose node", GridWithLooseNode(), "",
       "node 41, rotation about X, has no stiffness: no bar stiffens it and it is not fixed"},
      {"a loose node, two load cases", GridWithLooseNode(), "*LORVANA 1\nCASE 2 \"more\"\nNODE 3 0 0 -4\n",
       "load case 1: node 41, rotation about X, has no stiffness"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Solved exact = Analyse(c.model, c.extension, SolverChoice::Exact);
    EXPECT_NE(exact.fault, "");
    EXPECT_EQ(exact.detail.rfind(c.detail, 0), 0u) << exact.detail;
    // The renumbered elimination meets the mechanism in its own order, and
    // may name another node of it; the sparse solver names the first in the
    // file's, as the exact one does.
    const Solved renumbered = Analyse(c.model, c.extension, SolverChoice::Renumbered);
    EXPECT_EQ(renumbered.fault, exact.fault);
    EXPECT_NE(renumbered.detail.find(", rotation about X, has no stiffness: "), std::string::npos) << renumbered.detail;
    const Solved sparse = Analyse(c.model, c.extension, SolverChoice::Sparse);
    EXPECT_EQ(sparse.fault, exact.fault);
    EXPECT_EQ(sparse.detail, exact.detail);
  }
}

TEST(SparseSolver, AutoTakesTheSparseSolverWhenNoProfileFits) {
  const ModelStore rows = test::Loaded(test::FloorGrid(40, 40));
  const ModelStore shuffled = test::Loaded(test::FloorGrid(40, 40, 6));
  const double file = StiffnessBytes(shuffled, {});
  const double renumbered = StiffnessBytes(shuffled, ReverseCuthillMcKee(shuffled));
  ModelStore measured = shuffled;
  measured.Solver = SolverChoice::Sparse;
  AssembleStiffness(measured);
  const SparseMatrix& S = measured.SparseStiffness;
  const double sparse = SparseMatrix::BytesFor(S.order, S.Entries()) + S.factorBytes;
  ASSERT_LT(renumbered * 3, file);
  ASSERT_LT(sparse * 1.5, renumbered);
  const struct {
    const char* name;
    const ModelStore& model;
    double limit;  // 0: none
    SolverChoice choice;
    const char* solver;  // null: refused
  } cases[] = {
      {"row by row, room enough", rows, 0, SolverChoice::Auto, ""},
      {"shuffled, room for the renumbered profile", shuffled, (file + renumbered) / 2, SolverChoice::Auto,
       "renumbered"},
      {"shuffled, room for the sparse factor alone", shuffled, (renumbered + sparse) / 2, SolverChoice::Auto,
       "sparse"},
      {"the same room, renumbered asked for", shuffled, (renumbered + sparse) / 2, SolverChoice::Renumbered, nullptr},
      {"the same room, sparse asked for", shuffled, (renumbered + sparse) / 2, SolverChoice::Sparse, "sparse"},
      {"room for nothing", shuffled, S.factorBytes / 2, SolverChoice::Auto, nullptr},
      {"room for nothing, sparse asked for", shuffled, S.factorBytes / 2, SolverChoice::Sparse, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore store = c.model;
    store.Solver = c.choice;
    LimitModelMemory(c.limit);
    try {
      AssembleStiffness(store);
      EXPECT_TRUE(c.solver);
      if (c.solver) {
        EXPECT_EQ(SolverName(store), c.solver);
        // The sparse solver leaves the profile empty, and keeps the file's
        // numbering.
        const bool isSparse = std::string(c.solver) == "sparse";
        EXPECT_EQ(store.GlobalStiffness.Order(), isSparse ? 0 : EquationCount(store));
        EXPECT_EQ(store.SparseStiffness.order, isSparse ? EquationCount(store) : 0);
        if (isSparse && c.choice == SolverChoice::Auto) {
          // Each solver with its memory and its time, estimated.
          const std::string& note = store.SolverNote;
          EXPECT_EQ(note.rfind("the file's numbering would take " + MemorySize(file) + ", about ", 0), 0u) << note;
          EXPECT_NE(note.find(" s, more than the memory free; renumbered " + MemorySize(renumbered) + ", about "),
                    std::string::npos)
              << note;
          EXPECT_NE(note.find(" s, more than the memory free; sparse " + MemorySize(sparse) + ", about "),
                    std::string::npos)
              << note;
        }
      }
    } catch (const EModelError& e) {
      EXPECT_FALSE(c.solver) << e.Message();
      EXPECT_EQ(e.Message().rfind("The model is too large for this computer's memory: its stiffness matrix needs", 0),
                0u)
          << e.Message();
      if (c.choice == SolverChoice::Auto) {
        EXPECT_NE(e.Detail().find("; in the file's numbering the matrix takes " + MemorySize(file) +
                                  ", with the nodes renumbered " + MemorySize(renumbered) +
                                  ", with the sparse solver the matrix and its factor " + MemorySize(sparse)),
                  std::string::npos)
            << e.Detail();
        EXPECT_NE(e.Message().find("needs " + MemorySize(sparse) + ", but only"), std::string::npos) << e.Message();
      }
      if (c.choice == SolverChoice::Sparse) {
        EXPECT_EQ(e.Detail().rfind("5043 equations; with the sparse solver the matrix and its factor " +
                                       MemorySize(sparse) + "\n", 0),
                  0u)
            << e.Detail();
      }
    }
    LimitModelMemory(0);
  }
}

// Records the phases and asks to stop once `stopAt` begins; notes a call
// from any thread but the one that made it.
class Listener : public RunProgress {
 public:
  explicit Listener(RunPhase stopAt) : stopAt_(stopAt) {}
  void Phase(RunPhase phase) override {
    offThread = offThread || std::this_thread::get_id() != owner_;
    phases.push_back(phase);
    stop_ = stop_ || phase == stopAt_;
  }
  bool CancelAsked() override {
    offThread = offThread || std::this_thread::get_id() != owner_;
    return stop_;
  }
  std::vector<RunPhase> phases;
  bool offThread = false;

 private:
  RunPhase stopAt_;
  std::thread::id owner_ = std::this_thread::get_id();
  bool stop_ = false;
};

TEST(SparseSolver, TellsItsPhasesAndStopsBetweenThem) {
  const std::vector<RunPhase> all = {RunPhase::Ordering, RunPhase::Assembling, RunPhase::Factorising,
                                     RunPhase::Solving};
  const struct {
    RunPhase stopAt;
    int64_t cases;
    std::vector<RunPhase> phases;
    bool finished;
  } cases[] = {
      {RunPhase::Ordering, 1, {RunPhase::Ordering}, false},
      // The assembly goes on once the order is chosen.
      {RunPhase::Factorising, 1, {RunPhase::Ordering, RunPhase::Assembling, RunPhase::Factorising}, false},
      // One group of cases is solved to the end; more stop between groups.
      {RunPhase::Solving, 1, all, true},
      {RunPhase::Solving, 16, all, true},
      {RunPhase::Solving, 40, all, false},
  };
  test::ScopedEnvironment two("LORVANA_THREADS", "2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cases);
    ModelStore store = test::Loaded(test::FloorGrid(6, 5));
    store.Solver = SolverChoice::Sparse;
    Listener listener(c.stopAt);
    store.Progress = &listener;
    bool finished = false;
    try {
      AssembleStiffness(store);
      const int64_t n = EquationCount(store);
      Matrix loads, displacements;
      loads.Resize(c.cases, n);
      for (int64_t k = 1; k <= c.cases; ++k) std::copy_n(&store.NodalLoads[1], n, loads.Row(k) + 1);
      SolveLoadCases(store, loads, displacements);
      finished = true;
    } catch (const ECancelled&) {
    }
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(listener.phases, c.phases);
    EXPECT_FALSE(listener.offThread);
  }
}

}  // namespace
}  // namespace lorvana
