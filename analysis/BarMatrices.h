// The 6×6 matrices of one bar. Rows and columns 1–3 belong to the start
// node, 4–6 to the end node, each as rotation about x, rotation about y,
// translation along z. Indexed from 1; entry [0][*] and [*][0] are unused.
#pragma once

#include <cstdint>

#include "model/ModelStore.h"

namespace lorvana {

using BarMatrix = double[7][7];

// The stiffness of bar b in its own axes.
void BuildLocalStiffness(const ModelStore& store, int32_t b, BarMatrix& k);

// The matrix that turns the global end displacements of bar b into local ones.
void BuildRotation(const ModelStore& store, int32_t b, BarMatrix& T);

}  // namespace lorvana
