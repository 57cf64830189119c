// A numbering of the nodes that keeps the stiffness matrix's profile small.
#pragma once

#include <cstdint>
#include <vector>

#include "model/ModelStore.h"

namespace lorvana {

// Reverse Cuthill–McKee: nodes[p] (p = 1 … NodeCount, nodes[0] unused) is
// the file node to put at place p. Each group of nodes that bars join starts
// from a pseudo-peripheral node; groups come in the order of their lowest
// node, and every tie is broken by the lower node number, so the order
// depends on the model alone.
std::vector<int32_t> ReverseCuthillMcKee(const ModelStore& store);

// The first column of each equation's row that a bar can make nonzero, with
// file node m at place places[m] (the file's numbering when `places` is
// empty): that of the lowest place among the row's own node and the nodes
// it shares a bar with. Indexed from 1, like the equations.
std::vector<int64_t> RowStarts(const ModelStore& store, const std::vector<int32_t>& places);

// The bytes of the stiffness matrix with the nodes in the order `nodes`
// (as above), or in the file's numbering when `nodes` is empty.
double StiffnessBytes(const ModelStore& store, const std::vector<int32_t>& nodes);
// The block products its elimination takes in that order
// (ProfileMatrix::ProductsFor), which its time follows.
double EliminationProducts(const ModelStore& store, const std::vector<int32_t>& nodes);

}  // namespace lorvana
