// The results of a slab per unit width, from the results of the grid that
// stands for it.
//
// The grid is the plate of rigidity D without Poisson's coupling (each
// strip's E·I and G·J per width are D, slab/Mesh.h), so its curvatures are
// the plate's, and the plate's law gives its moments from them:
// mx = D(κx + ν·κy), my = D(κy + ν·κx), mxy = D(1 − ν)·κxy, w along +Z.
//
// At a node, the bars along X that meet there give mx,grid = D·κx: each
// bar's moment at the node, sagging positive (tension on the −Z face),
// divided by the width it stands for, the two sides averaged; those along
// Y give my,grid = D·κy. Then mx = mx,grid + ν·my,grid, my = my,grid +
// ν·mx,grid. Along a beam the bars carry the beam as well: their moments
// per width are the beam's and the slab's together, and the coupling takes
// the slab's D·κ from the beam's curvature M/(E·I).
//
// mxy is (1 − ν) times the grid's torsion per width: a bar's torsion is
// −GJ·dθ/ds along it, θ = ∂w/∂y for the bars along X and −∂w/∂x for those
// along Y, and GJ per width is D; so mxy is that of the bars along Y and,
// with its sign changed, of the bars along X, averaged over all of them.
//
// Across a free or simply supported edge, the outline's or an opening's,
// the plate's moment is zero: at a node where the bars of one direction end
// and no FIXED edge or wall, beam, FIXED column or column spring holds the
// edge, that direction's moment is 0 (and gives no coupling), where the
// grid's would be the edge bars' torsion over a width. A simple wall inside
// the slab, which the slab continues over, keeps its moment; so do the
// corners of an opening, where the slab turns. With ν = 0 the other
// moments are the grid's own, to the bit.
#pragma once

#include "model/ModelStore.h"

namespace lorvana {

// Fills store.Slab.CaseResults and CombinationResults from the store's
// CaseResults and CombinationResults.
void ComputeSlabResults(ModelStore& store);

// The same for one set of results.
void SlabResultsOf(const ModelStore& store, const LoadCaseResults& from, SlabResults& to);

}  // namespace lorvana
