// A bar as the extension of the model file changes it: its rigidity
// modifiers, its end releases and the fixed-end forces of its loads.
//
// Fixed-end forces are the end forces of the bar held fixed at both ends,
// in its local axes and in the order of its end forces (torsion about x,
// bending about y, shear along z; start, then end). A uniform q along +Z
// over the whole bar gives (0, +qL²/12, −qL/2 | 0, −qL²/12, −qL/2). The bar's
// end forces are f = k·u + f_F, and the loads it puts on its nodes, in
// global axes, are −Tᵀ·f_F.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/BarMatrices.h"
#include "model/ModelStore.h"

namespace lorvana {

using BarVector = double[7];  // indexed 1..6 like a bar matrix's rows

// The stiffness of bar b in its own axes, the section's times the bar's
// modifiers, before its releases.
void BuildModifiedStiffness(const ModelStore& store, int32_t b, BarMatrix& k);

// The stiffness of bar b in its own axes as the analysis uses it: the
// section's, times the bar's modifiers, with its released end actions
// condensed out (their rows and columns 0). Without modifiers and
// releases, BuildLocalStiffness's to the bit. A bar whose torsion is
// released at both ends ends the run with an EModelError that names it.
void BuildBarStiffness(const ModelStore& store, int32_t b, BarMatrix& k);

// Adds to f the fixed-end forces of `load` on a bar of length L and
// flexural rigidity EI (the temperature's forces need it), the bar fixed at
// both ends and without releases.
void AddFixedEndForces(const BarLoad& load, double L, double EI, BarVector& f);

// The fixed-end forces of bar b under `loads` (all on bar b, added in
// their order), condensed for the bar's releases: f_c = f − k_cr·k_rr⁻¹·f_r.
void BuildFixedEndForces(const ModelStore& store, int32_t b, const std::vector<const BarLoad*>& loads, BarVector& f);

// The flexural rigidity of bar b with its modifier: p1·p2·factor.
double BarEI(const ModelStore& store, int32_t b);

// The resultant of `load` in global axes about the origin, added to `sum`
// (moment about X, moment about Y, force along Z, from index 1).
void AddLoadResultant(const ModelStore& store, const BarLoad& load, double (&sum)[4]);

// Condenses the released rows r of k (and of f, when given) in the order
// 1, 2, 4, 5: k_ij −= k_ir·k_rj / k_rr, f_i −= k_ir·f_r / k_rr, then row and
// column r are 0. A zero k_rr is a row of zeros already and is skipped.
void Condense(const BarRelease& release, BarMatrix& k, BarVector* f);

}  // namespace lorvana
