#pragma once

#include <string>

#include "model/ModelStore.h"

namespace lorvana {

// Reads the model file `inputName` into the store: property count and
// records, node and bar counts, node coordinates, bars (with each bar's
// length and direction computed as it is read), loads, then restraint codes.
// Each value is stored as soon as it is read, so a failure leaves what came
// before it in the store. A file that ends early reads its missing numbers
// as 0.
void ReadModel(ModelStore& store, const std::string& inputName);

// The length of the bar from (xi, yi) to (xj, yj): the X term is squared
// first, then the Y term, then they are added.
double BarLength(double xi, double yi, double xj, double yj);

}  // namespace lorvana
