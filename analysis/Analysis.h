// The analysis stages of a run, in the order they run.
#pragma once

#include "model/ModelStore.h"

namespace lorvana {

// Chooses the matrix's order of the nodes (ChooseSolverOrder: the file's, or
// renumbered), shapes GlobalStiffness to the envelope the bars give it in
// that order, every entry 0, and adds into it every bar's stiffness turned to global axes (with its
// modifiers and releases, when the model file has them), then the springs.
void AssembleStiffness(ModelStore& store);

// The same matrix again in the envelope and memory that GlobalStiffness
// has from AssembleStiffness: every entry set to 0, then every bar's
// stiffness and the springs added. Asks for no memory. The solver calls it to replay a
// fault, so whatever a model adds to the matrix belongs in the assembly.
void RefillStiffness(ModelStore& store);

// Fixes the degrees of freedom whose restraint code is 0, solves
// GlobalStiffness · x = NodalLoads by Gaussian elimination in the matrix's order
// without pivoting, in place, and stores x in Displacements. A zero pivot
// or an overflow ends the run with the floating-point error it causes; to
// find it, the solver fills the matrix again (RefillStiffness), so it
// expects GlobalStiffness as AssembleStiffness left it.
void SolveDisplacements(ModelStore& store);

// Solves GlobalStiffness · x = q for several load vectors at once: `loads` is
// cases × equations, row c the equation view of case c's loads, in the
// file's numbering, like `displacements`. The entry of a
// fixed degree of freedom is taken as its prescribed displacement (the caller
// writes 0 there, or a support's settlement). Imposes the supports from
// NodalRestraints, factorises the matrix once, and stores in `displacements`
// (cases × equations) each case's x with the bits that the plain elimination
// gives for that case's own load vector. With one case, `loads` is left
// as the solver leaves its vector (the profile solvers: the reduced loads,
// as the plain elimination leaves them); with several, the displacements
// take its memory, as a solver of many right-hand sides does, and it is
// left empty. A fault ends the run as the
// plain elimination of the first case to meet it would; with more than one
// case, the detail names the case ("load case 2"). Notes in store.Pivot the
// pivot that kept the least of its diagonal entry, for RefuseMechanism.
void SolveLoadCases(ModelStore& store, Matrix& loads, Matrix& displacements);

// The same solution, with the same bits and the same faults, taken one
// elimination step and one row after another: slower, and what
// SolveDisplacements falls back on to find the step that faults. It works
// on GlobalStiffness as it finds it.
void SolveDisplacementsInOrder(ModelStore& store);

// Stores in EndForces the six local end forces of every bar.
void ComputeEndForces(ModelStore& store);

// After the end forces: ends the run at a mechanism that the solver's
// weakest pivot (store.Pivot) points to, when it kept only a few digits of
// its diagonal entry and the results leave some free degree of freedom out
// of equilibrium far beyond rounding. It is refused as a zero pivot there
// would be, naming the degree of freedom, or the releases that free it.
// Reads Displacements, EndForces and AppliedLoads; AnalyseLoadCases does
// the same for every case.
void RefuseMechanism(const ModelStore& store);

// After the end forces: stores in Reactions the reaction on every fixed
// degree of freedom, and in Equilibrium the resultants of the loads and of
// the reactions. Reads the loads from AppliedLoads, which RunAnalysis fills
// before the solver reduces NodalLoads. The report does not use them. With
// the model file's extension, AnalyseLoadCases has worked them out for
// every case already, springs and loads along bars included: case 1's are
// taken.
void ComputeReactions(ModelStore& store);

// The load cases of the model file's extension, after AssembleStiffness:
// refuses a release that leaves a bar or a node without stiffness, naming
// it; forms each case's load vector (its nodal loads, the equivalent loads
// of its loads along bars, its settlements); solves all cases with one
// factorisation, refusing a mechanism that any case finds (RefuseMechanism);
// and stores each case's displacements, end forces (with the
// fixed-end forces of its loads along bars), reactions (springs included)
// and equilibrium in CaseResults, each combination's in CombinationResults,
// in the order the combination lists its cases, and case 1's in the store's
// own result tables. The influence surfaces the extension asks for are
// solved with the cases, and stored in store.Influence.
void AnalyseLoadCases(ModelStore& store);

}  // namespace lorvana
