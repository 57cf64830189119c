// The results of a slab per unit width, from the results of the grid that
// stands for it.
//
// At a node, mx is the bending moment per unit width of the bars along X
// that meet there: each bar's moment at the node, sagging positive
// (tension on the −Z face), divided by the width it stands for, the two
// sides averaged. my is the same for the bars along Y. mxy is the twisting
// moment per unit width, D(1 − ν)·∂²w/∂x∂y in the plate the grid stands
// for (w along +Z): a bar's torsion is −GJ·dθ/ds along it, θ = ∂w/∂y for
// the bars along X and −∂w/∂x for those along Y, and GJ per width is
// D(1 − ν); so mxy is the torsion per width of the bars along Y and, with
// its sign changed, of the bars along X, averaged. A beam's bars carry the
// beam, whose moment is no moment per width: they are left out, and a node
// on a beam's line takes the slab's moments along the beam from the strips
// beside it.
#pragma once

#include "model/ModelStore.h"

namespace lorvana {

// Fills store.Slab.CaseResults and CombinationResults from the store's
// CaseResults and CombinationResults.
void ComputeSlabResults(ModelStore& store);

// The same for one set of results.
void SlabResultsOf(const ModelStore& store, const LoadCaseResults& from, SlabResults& to);

}  // namespace lorvana
