/*
 * Places text labels so that none overlaps another or a reserved box, and earlier calls win. Fits
 * estimates the text's box, widens it by a margin and tests it against the boxes filed in each
 * grid cell it covers. When it fits, the box is filed and placed grows; Place and PlaceFilled
 * append a <text> element only then.
 */
#include "export/SvgLabels.h"

#include <cmath>

#include "export/Results.h"

namespace lorvana {

std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", two bytes, counts
  // once.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

bool SvgLabels::Fits(double x, double y, const std::string& text, double size) {
  const double halfWidth = TextWidth(text, size) / 2 + 0.02 * size * static_cast<double>(Characters(text)) + 1;
  // Each box keeps a little free space around it, so labels never touch.
  const Box box{x - halfWidth - 0.3 * size, y - 0.75 * size, x + halfWidth + 0.3 * size, y + 0.75 * size};
  for (int64_t i = Cell(box.x0); i <= Cell(box.x1); ++i) {
    for (int64_t j = Cell(box.y0); j <= Cell(box.y1); ++j) {
      auto found = cells_.find(Key(i, j));
      if (found == cells_.end()) continue;
      for (const Box& other : found->second) {
        // Strict tests: boxes that only share an edge do not overlap.
        if (box.x0 < other.x1 && other.x0 < box.x1 && box.y0 < other.y1 && other.y0 < box.y1) return false;
      }
    }
  }
  File(box);
  // The bounds take the box without its margin.
  placed.Add(x - halfWidth, y - 0.75 * size, x + halfWidth, y + 0.75 * size);
  return true;
}

bool SvgLabels::Place(double x, double y, const std::string& text, double size, const char* cssClass) {
  if (!Fits(x, y, text, size)) return false;
  svg += "<text class=\"" + std::string(cssClass) + "\" x=\"" + Pixels(x) + "\" y=\"" + Pixels(y) +
         "\" dy=\"0.35em\" font-size=\"" + Pixels(size) + "\">" + XmlText(text) + "</text>\n";
  return true;
}

bool SvgLabels::PlaceFilled(double x, double y, const std::string& text, double size, const std::string& colour) {
  if (!Fits(x, y, text, size)) return false;
  svg += "<text x=\"" + Pixels(x) + "\" y=\"" + Pixels(y) + "\" dy=\"0.35em\" font-size=\"" + Pixels(size) +
         "\" fill=\"" + colour + "\">" + XmlText(text) + "</text>\n";
  return true;
}

void SvgLabels::File(const Box& box) {
  for (int64_t i = Cell(box.x0); i <= Cell(box.x1); ++i) {
    // A box spanning several cells is filed in each.
    for (int64_t j = Cell(box.y0); j <= Cell(box.y1); ++j) cells_[Key(i, j)].push_back(box);
  }
}

// Positions far outside the drawing, which only absurd coordinates give,
// share the cells at its edges.
int64_t SvgLabels::Cell(double v) const {
  const double cell = std::floor(v / cell_);
  constexpr double Edge = 1 << 20;
  // Clamping to ±2^20 keeps the cast in range and i small enough for Key's shift; NaN fails both
  // tests and maps to the low edge.
  return static_cast<int64_t>(cell > -Edge ? (cell < Edge ? cell : Edge) : -Edge);
}

}  // namespace lorvana
