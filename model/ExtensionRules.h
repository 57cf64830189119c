// What the statements of the model file's extension must respect to fit the
// model, for the reader and for a model built another way (the Python
// module) alike: each gives the reason a value does not fit, in the words
// of the reader's messages, or "" when it fits. The reader adds where it
// is in the file. Those messages, and the slab's, write lengths and points
// alike.
#pragma once

#include <cstdint>
#include <string>

#include "model/ModelStore.h"

namespace lorvana {

inline const char* const NegativeSpring = "a spring's stiffness must not be negative";
inline const char* const NegativeFactor = "a rigidity's factor must not be negative";
inline const char* const NoDepth = "the depth of the section must be greater than 0";

// "rotation about X", "rotation about Y", "translation along Z": degree of
// freedom k of a node, from 1.
std::string DofName(int k);

// A length, and a point of a slab, as the messages write them: "3.5",
// "(4, 3.5)".
std::string LengthText(double value);
std::string PointText(SlabPoint p);

// A settlement on degree of freedom k of node n, which must be fixed.
std::string SettlementOnFree(const ModelStore& store, int32_t n, int k);
// A spring on degree of freedom k of node n, which must be free.
std::string SpringOnFixed(const ModelStore& store, int32_t n, int k);

// An influence surface of the reaction on degree of freedom k of node n,
// which must be fixed or held by a spring.
std::string ReactionOnFree(const ModelStore& store, int32_t n, int k);

// A position x along bar b: not negative, and not beyond the bar's length
// by more than rounding.
std::string OffBar(const ModelStore& store, int32_t b, double x);
// The position as the load takes it: a position a rounding past the end,
// as a bar's length written out may give, is the end.
double PositionOnBar(const ModelStore& store, int32_t b, double x);
// A loaded stretch FROM `from` TO `to`, which must run forwards.
std::string BackwardStretch(double from, double to);

// Combination n taking case c, of the `cases` the model has.
std::string MissingCase(int32_t n, int32_t c, int32_t cases);

}  // namespace lorvana
