// The results between the ends of every bar: torsion, bending moment,
// shear and deflection along it, for every load case and combination of the
// model file's extension, and their envelope. Signs and stations are those
// of model/AlongBars.h.
#pragma once

#include "model/ModelStore.h"

namespace lorvana {

// After AnalyseLoadCases: stores in the AlongBars of every case and
// combination the values at each bar's stations and their extremes.
//
// A bar's stations are the same for every case and combination: the
// Extension.Stations equal divisions, both sides of every concentrated load
// of any case, and the points where the bending moment of any case or
// combination has a local extreme (where its shear changes sign). A
// combination's values are the factored sums of its cases' values at the
// same station, in the order it lists them.
//
// The deflection is the cubic interpolation of the bar's end deflections
// and slopes plus the deflection of the bar fixed at both ends under its
// own loads. At a released bending end the bar's slope is not the node's:
// it is the one that makes the bar's moment there the end force's (zero).
void ComputeResultsAlongBars(ModelStore& store);

// After ComputeResultsAlongBars: stores in Envelope the extremes over the
// combinations, or over the cases when there is no combination, at every
// bar station, of the node displacements and of the support reactions.
void ComputeEnvelope(ModelStore& store);

}  // namespace lorvana
