// Labels of a drawing that do not overlap: each is placed only when its box
// meets no box placed or reserved before it, so the most important ones go
// first. Boxes are filed in square cells for the search.
//
// The drawings of a grid in plan size their labels from the median bar as
// drawn, so that 2 nodes and 2000 read alike, and set a moment's value
// beyond the end of its diagram's ordinate, on the sagging side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "export/SvgPanel.h"

namespace lorvana {

// The labels' font size for a median bar `bar` pixels long, and the depth
// of the largest moment's diagram.
inline double LabelFont(double bar) { return std::clamp(0.17 * bar, 7.0, 13.0); }
inline double MomentDepth(double bar) { return std::min(0.35 * bar, 60.0); }

// +1 when sagging moments lie to the right of the bar walked from its start
// to its end, −1 when to the left: to the right of the walk toward
// increasing X (increasing Y for a bar along Y), below a bar along X as on
// paper, whichever way the bar was entered. c and s: the bar's direction
// cosines.
inline double SaggingSense(double c, double s) { return (c > 0 || (c == 0 && s > 0)) ? 1 : -1; }

// Where the value of moment m goes: from (x, y) on the bar, along the unit
// normal (nx, ny) toward the sagging side, past the diagram's ordinate
// m·scale by `gap`.
struct LabelSpot {
  double x, y;
};
inline LabelSpot BeyondDiagram(double x, double y, double nx, double ny, double m, double scale, double gap) {
  const double depth = m * scale + (m > 0 ? 1 : -1) * gap;
  return {x + nx * depth, y + ny * depth};
}

class SvgLabels {
 public:
  // Labels of `font` pixels, filed in cells a few labels high.
  explicit SvgLabels(double font) : cell_(std::max(16.0, 4 * font)) {}

  // Text centred on (x, y), `size` pixels high, styled by a CSS class or
  // filled with a colour; false when it would overlap and is left out.
  bool Place(double x, double y, const std::string& text, double size, const char* cssClass);
  bool PlaceFilled(double x, double y, const std::string& text, double size, const std::string& colour);

  // Keeps labels off a symbol drawn in this box.
  void Reserve(double x0, double y0, double x1, double y1) { File(Box{x0, y0, x1, y1}); }

  std::string svg;  // the <text> elements placed, in order
  Bounds placed;    // the box that holds them

 private:
  struct Box {
    double x0, y0, x1, y1;
  };
  bool Fits(double x, double y, const std::string& text, double size);
  void File(const Box& box);
  int64_t Cell(double v) const;
  static int64_t Key(int64_t i, int64_t j) { return (i << 32) ^ (j & 0xFFFFFFFF); }
  double cell_;
  std::unordered_map<int64_t, std::vector<Box>> cells_;
};

// The length of a UTF-8 text in characters.
std::size_t Characters(const std::string& text);

}  // namespace lorvana
