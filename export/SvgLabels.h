// Labels of a drawing that do not overlap: each is placed only when its box
// meets no box placed or reserved before it, so the most important ones go
// first. Boxes are filed in square cells for the search.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "export/SvgPanel.h"

namespace lorvana {

class SvgLabels {
 public:
  explicit SvgLabels(double cell) : cell_(cell) {}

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
