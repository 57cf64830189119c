/*
 * Checks whether a value from a model file's extension fits the model. Each check returns "" when
 * the value fits and a reason otherwise. The restraint checks read `store.NodalRestraints(n, k)`
 * through `IsFixed`, and the bar checks read `store.BarRecord[b].Length`. `LengthText` and
 * `PointText` give the number format that every message uses.
 */
#include "model/ExtensionRules.h"

#include <cstdio>

#include "model/Errors.h"

namespace lorvana {

namespace {

// A position written as the bar's length may come out a rounding above
// the length computed from the coordinates; such a position is the end.
constexpr double LengthTolerance = 1e-9;

}  // namespace

std::string DofName(int k) {
  static const char* const names[4] = {"", "rotation about X", "rotation about Y", "translation along Z"};
  // k runs from 1 to 3. The "" at index 0 lets k index the table directly, without subtracting 1.
  return names[k];
}

std::string LengthText(double value) {
  char text[32];
  // %.10g keeps up to ten significant digits and drops trailing zeros: 3.5 gives "3.5" and 1.0/3
  // gives "0.3333333333". Its output always fits in 32 bytes.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// Built in turn: GCC 12 warns of "(" + std::string as an overlapping copy.
std::string PointText(SlabPoint p) {
  std::string text(1, '(');
  text += LengthText(p.x);
  text += ", ";
  text += LengthText(p.y);
  text += ')';
  return text;
}

std::string SettlementOnFree(const ModelStore& store, int32_t n, int k) {
  if (IsFixed(store.NodalRestraints(n, k))) return "";
  return "node " + std::to_string(n) + " is free in " + DofName(k) +
         ": a settlement needs a fixed degree of freedom (block 7 fixes it with 0)";
}

std::string SpringOnFixed(const ModelStore& store, int32_t n, int k) {
  if (!IsFixed(store.NodalRestraints(n, k))) return "";
  return "node " + std::to_string(n) + " is fixed in " + DofName(k) +
         ": a spring needs a free degree of freedom (block 7 frees it with 1)";
}

std::string ReactionOnFree(const ModelStore& store, int32_t n, int k) {
  if (IsFixed(store.NodalRestraints(n, k))) return "";
  // A free degree of freedom still passes when it has a nonzero spring. `Springs` is read only
  // when the extension has springs at all.
  if (store.Extension.HasSprings && store.Extension.Springs(n, k) != 0) return "";
  return "node " + std::to_string(n) + " is free in " + DofName(k) +
         " and has no spring: a reaction needs a fixed degree of freedom (block 7 fixes it with 0) or a spring";
}

std::string OffBar(const ModelStore& store, int32_t b, double x) {
  const double L = store.BarRecord[b].Length;
  if (x < 0) return "a distance along a bar must not be negative";
  // The margin is relative to the length. With L = 4, x = 4.000000000001 passes because the
  // allowance is 4e-9, but x = 4.00001 is refused.
  if (x > L * (1 + LengthTolerance)) {
    return "the position " + LengthText(x) + " is beyond the length of bar " + std::to_string(b) + " (" +
           LengthText(L) + ")";
  }
  return "";
}

double PositionOnBar(const ModelStore& store, int32_t b, double x) {
  const double L = store.BarRecord[b].Length;
  // Only the upper end is clamped: with L = 4, x = 4.000000000001 gives 4. A negative x comes back
  // unchanged; OffBar is the check that refuses it.
  return x > L ? L : x;
}

std::string BackwardStretch(double from, double to) {
  // Equal ends also count as backward: FROM 2 TO 2 gives the message.
  if (from < to) return "";
  return "a loaded stretch must end further along the bar than it starts (FROM " + LengthText(from) + " TO " +
         LengthText(to) + ")";
}

std::string MissingCase(int32_t n, int32_t c, int32_t cases) {
  // Cases are numbered from 1 to `cases`, so with no cases every c is refused.
  if (c >= 1 && c <= cases) return "";
  return "combination " + std::to_string(n) + " takes case " + std::to_string(c) + ", but the file has " +
         Counted(cases, "load case", "load cases");
}

}  // namespace lorvana
