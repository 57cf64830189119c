// Facts about a finished run that more than one export shows: the names of
// the quantities, the extremes and where they are, and how numbers and
// names are written.
#pragma once

#include <cstdint>
#include <string>

#include "model/ModelStore.h"

namespace lorvana {

// Field names, in the order of a node's degrees of freedom and of a bar
// end's forces.
inline const char* const DisplacementNames[4] = {"", "rotation_x", "rotation_y", "translation_z"};
inline const char* const NodalActionNames[4] = {"", "moment_x", "moment_y", "force_z"};
inline const char* const EndForceNames[4] = {"", "torsion", "bending", "shear"};

// The bending moment at the ends of bar b, sagging positive (tension on the
// −Z side): the end force's moment at the start node, the opposite of it at
// the end node, so that a bar entered backwards has the same diagram.
inline double MomentAtStart(const ModelStore& store, int32_t b) { return store.EndForces(b, 2); }
inline double MomentAtEnd(const ModelStore& store, int32_t b) { return -store.EndForces(b, 5); }

// The largest magnitudes and where they are (0 where the model has none).
// Ties go to the first in the model's order.
struct Extremes {
  double displacementZ = 0;  // signed
  int32_t displacementNode = 0;
  double moment = 0;         // signed, sagging positive
  int32_t momentBar = 0, momentNode = 0;
  double torsion = 0;        // the end force at the start node
  int32_t torsionBar = 0;
  double reactionZ = 0;
  int32_t reactionNode = 0;
};
Extremes FindExtremes(const ModelStore& store);

// Whether node n has at least one fixed degree of freedom.
bool IsSupported(const ModelStore& store, int32_t n);

// The shortest text that reads back to the same double ("." always).
std::string RoundTrip(double value);
// Four significant digits, for a drawing or a terminal.
std::string Short(double value);
// Two decimals, a hundredth of a pixel: coordinates in a drawing.
std::string Pixels(double value);

// `text` as valid UTF-8: each byte that does not belong to a well-formed
// sequence becomes U+FFFD. File names are bytes, not necessarily UTF-8.
std::string Utf8Text(const std::string& text);

}  // namespace lorvana
