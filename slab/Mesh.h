// The grid of bars that stands for a slab (the grillage analogy), made into
// an ordinary model in the store: section properties, nodes, bars,
// restraints, and the extension's load cases, springs and combinations, so
// that the analysis runs on it as on a model file.
//
// Grid lines run through every vertex of the outline and the openings, and
// along every wall, beam and column; between them, equally spaced, no
// further apart than the spacing. Nodes stand where the lines cross on the
// slab, bars join neighbouring nodes along the edges of the grid's cells
// that lie on the slab. Nodes are numbered across the direction with fewer
// grid lines first, so that the stiffness matrix stays narrow.
//
// Each bar stands for the strip of slab halfway to its neighbouring
// parallel bars on either side (half a cell where the slab ends):
// I = b·h³/(12(1 − ν²)) and a torsion constant J = b·h³/(6(1 − ν)), with E
// and G = E/(2(1 + ν)): per unit width E·I = G·J = D = E·h³/(12(1 − ν²)),
// the plate's rigidity. That is the grid of the plate without Poisson's
// coupling (each direction's twist gives half the plate's 2D·w,xxyy), which
// tends to the Kirchhoff plate's deflections and curvatures; the moments
// per width take the coupling back (slab/SlabResults.h). The TORSION factor
// multiplies every bar's J.
//
// A beam's bars carry the beam together with the slab that works with it:
// a T whose flange is the effective width of NBR 6118 14.6.2.2 (b_w plus,
// on each side, no more than a tenth of the distance between the beam's
// points of zero moment, the slab there, or half the clear distance to the
// next parallel beam), whatever the spacing, and whose web is the beam
// below the slab, I about the section's own centroid, E·I without
// 1/(1 − ν²) (a beam, not a plate); less the plate strips beside the beam
// that the flange overlaps (their D-based I), so that the bar and those
// strips together are the T. J adds the web's Saint-Venant constant
// to the bar's own strip's (sections made of rectangles, as in Hambly's
// Bridge Deck Behaviour; the TORSION factor, 0.15 in NBR 6118 practice for
// cracked beams, still applies).
//
// Supports: a SIMPLE edge or wall holds the deflection of its nodes and,
// since the deflection is held all along it, the slope along it (the
// rotation about the axis across it), leaving the rotation about its own
// line free; without that the bars along the edge bend under the twist of
// the bars that meet it, which the plate does not. A FIXED edge or wall
// holds both rotations. A PINNED column holds the deflection, a FIXED one
// everything, a SPRING column adds springs on whatever the other supports
// leave free.
//
// Loads become the extension's loads on the deck (analysis/DeckLoads.h),
// the deck being every bar, so that they are placed as a model file's are:
// a force or a piece of a line load on a bar stays on it, one inside a cell
// goes to the cell's corners by bilinear weights, an area load by the part
// of each cell it covers, keeping the resultant and its moments about X and
// Y exact. An area load over the slab, or a polygon that reaches over an
// opening or beyond the outline, is given as the rectangles the slab is
// made of (or the parts of the polygon on them), so that the openings'
// cells carry nothing. SELFWEIGHT is γ·h over the slab and γ·b·(d − h)
// along each beam's bars, downwards, times its factor.
#pragma once

#include "model/ModelStore.h"
#include "model/Slab.h"

namespace lorvana {

// Replaces the model in the store by the grid of `description`, and keeps
// the description and what each node and bar stands for in store.Slab.
// Openings that cover the whole slab, and a column, wall or beam that no
// part of the slab reaches (on an opening's edge with no slab beside it),
// end the run with an EModelError naming the line.
void MeshSlab(ModelStore& store, SlabDescription description);

// The section of a bar that stands for a strip of width b of a slab of
// thickness h and Poisson's ratio nu, with or without a beam (web width bw, whole depth d). A
// beam's bar is the T of flange bf less the plate strips of width
// `overlap` beside it that the flange covers (negative where the bar's own
// strip is wider than the flange), so that the bar and those strips make
// the T; J is the strip's and the web's.
struct StripSection {
  double I = 0;  // second moment of area about the section's centroid
  double J = 0;  // torsion constant, before the TORSION factor
};
StripSection SlabStrip(double b, double h, double nu);
StripSection BeamStrip(double b, double h, double nu, double bw, double d, double bf, double overlap);

}  // namespace lorvana
