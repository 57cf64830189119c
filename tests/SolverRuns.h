// The run's stages on a generated model with a chosen solver, and results
// compared to rounding: what the tests of the solvers hold one against
// another.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "analysis/Analysis.h"
#include "model/Errors.h"
#include "model/ReadModel.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana::test {

// The stages after the assembly, through to the reactions: all the load
// cases of the extension, or the one load vector of a file without it.
inline void SolveAssembled(ModelStore& store) {
  if (store.Extension.Present) {
    AnalyseLoadCases(store);
  } else {
    SolveDisplacements(store);
    ComputeEndForces(store);
    RefuseMechanism(store);
    ComputeReactions(store);
  }
}

// The stages after the reader.
inline void Solve(ModelStore& store) {
  store.AppliedLoads = store.NodalLoads;
  AssembleStiffness(store);
  SolveAssembled(store);
}

// What a run gave: its results, or the failure it ended with ("type:
// message", and the detail), and the solver it took.
struct Solved {
  std::string fault, detail, solver;
  ModelStore store;
};

// `model` with `extension` after block 7, read, assembled and solved with
// `choice`, through to the reactions.
inline Solved Analyse(const Model& model, const std::string& extension, SolverChoice choice) {
  TempFolder folder;
  Solved solved;
  ModelStore& store = solved.store;
  store.Solver = choice;
  try {
    ReadModel(store, folder.Write("model.txt", ModelText(model) + extension));
    store.AppliedLoads = store.NodalLoads;
    AssembleStiffness(store);
    solved.solver = SolverName(store);
    SolveAssembled(store);
  } catch (const Exception& e) {
    solved.fault = std::string(typeid(e).name()) + ": " + e.Message();
    solved.detail = e.Detail();
  }
  return solved;
}

// Entries 1 to count of a and b equal to within `tolerance` times the
// largest of a.
template <typename Values>
void ExpectClose(const Values& a, const Values& b, int64_t count, const std::string& what, double tolerance) {
  double largest = 0;
  for (int64_t k = 1; k <= count; ++k) largest = std::max(largest, std::fabs(a[k]));
  ASSERT_GT(largest, 0) << what;
  for (int64_t k = 1; k <= count; ++k) EXPECT_NEAR(a[k], b[k], tolerance * largest) << what << " " << k;
}

}  // namespace lorvana::test
