#include "export/SvgPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export/Results.h"
#include "export/SvgLabels.h"

namespace lorvana {

namespace {

constexpr const char* FontFamily = "DejaVu Sans, Arial, Helvetica, sans-serif";
constexpr double Pad = 16;         // around the drawing and the page
constexpr double BlockGap = 20;    // between blocks of text
constexpr double RuleGap = 12;     // from the drawing to the rule that sets the text apart

}  // namespace

void Bounds::Add(double x, double y) {
  // Absurd coordinates, which only absurd models give, do not make the
  // page absurd.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (empty) {
    x0 = x1 = x, y0 = y1 = y;
    empty = false;
    return;
  }
  x0 = std::min(x0, x), x1 = std::max(x1, x);
  y0 = std::min(y0, y), y1 = std::max(y1, y);
}

std::string BandColour(double t) {
  const double lo[3] = {33, 102, 172}, mid[3] = {247, 247, 247}, hi[3] = {178, 24, 43};
  double rgb[3];
  for (int k = 0; k < 3; ++k) {
    rgb[k] = t < 0.5 ? lo[k] + (mid[k] - lo[k]) * (t / 0.5) : mid[k] + (hi[k] - mid[k]) * ((t - 0.5) / 0.5);
  }
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(rgb[0])),
                static_cast<int>(std::lround(rgb[1])), static_cast<int>(std::lround(rgb[2])));
  return text;
}

double BandOf(double value, double largest, int bands) {
  if (largest == 0) return 0.5;
  const int band = std::clamp(static_cast<int>(std::floor((value / largest + 1) / 2 * bands)), 0, bands - 1);
  return (band + 0.5) / bands;
}

double TextWidth(const std::string& text, double size, bool bold) {
  // DejaVu Sans, the first font asked for, averages a little over half
  // its size a character, and a tenth more in bold.
  return 0.58 * size * static_cast<double>(Characters(text)) * (bold ? 1.1 : 1.0);
}

void SvgPanel::Say(const std::string& text, double size, bool bold) { items_.push_back({text, size, bold, 0}); }

void SvgPanel::Draw(const std::string& elements, double height) { items_.push_back({elements, 0, false, height}); }

std::string SvgPanel::Text(double x, double y, const std::string& text, double size) {
  return "<text x=\"" + Pixels(x) + "\" y=\"" + Pixels(y) + "\" dy=\"0.35em\" font-size=\"" + Pixels(size) + "\">" +
         XmlText(text) + "</text>\n";
}

// Breaks at the last blank that keeps a line within the width.
std::vector<std::string> SvgPanel::Lines(const Item& item, double width) const {
  std::vector<std::string> lines;
  std::string rest = item.text;
  while (!rest.empty()) {
    std::size_t cut = rest.size();
    while (TextWidth(rest.substr(0, cut), item.size, item.bold) > width) {
      const std::size_t blank = rest.rfind(' ', cut - 1);
      if (blank == std::string::npos || blank == 0) break;
      cut = blank;
    }
    lines.push_back(rest.substr(0, cut));
    rest = cut < rest.size() ? rest.substr(cut + 1) : "";
  }
  return lines;
}

double SvgPanel::Width() const {
  double width = width_;
  for (const Item& item : items_) {
    if (item.size == 0) continue;
    std::size_t start = 0;
    while (start <= item.text.size()) {
      std::size_t blank = item.text.find(' ', start);
      if (blank == std::string::npos) blank = item.text.size();
      width = std::max(width, TextWidth(item.text.substr(start, blank - start), item.size, item.bold));
      start = blank + 1;
    }
  }
  return width;
}

double SvgPanel::Height(double width) const {
  double height = 0;
  for (const Item& item : items_) {
    height += item.size > 0 ? static_cast<double>(Lines(item, width).size()) * item.size * 1.45 : item.height;
  }
  return height;
}

std::string SvgPanel::Svg(double width) const {
  std::string svg;
  double row = 0;
  for (const Item& item : items_) {
    if (item.size == 0) {
      if (!item.text.empty()) svg += "<g transform=\"translate(0," + Pixels(row) + ")\">\n" + item.text + "</g>\n";
      row += item.height;
      continue;
    }
    for (const std::string& line : Lines(item, width)) {
      svg += "<text x=\"0\" y=\"" + Pixels(row + item.size) + "\" font-size=\"" + Pixels(item.size) + "\"" +
             (item.bold ? " font-weight=\"bold\"" : "") + ">" + XmlText(line) + "</text>\n";
      row += item.size * 1.45;
    }
  }
  return svg;
}

namespace {

// The widths of blocks side by side in `room`: each at least as wide as it
// asks, the rest shared so that the tallest is as short as it can be (a
// block of many lines takes more than one of few), and what is left over
// shared out evenly.
std::vector<double> SharedWidths(const std::vector<SvgPanel>& blocks, double room) {
  std::vector<double> widths;
  double asked = 0, tallest = 0;
  for (const SvgPanel& b : blocks) {
    widths.push_back(b.Width());
    asked += b.Width();
    tallest = std::max(tallest, b.Height(b.Width()));
  }
  if (blocks.empty() || asked >= room) return widths;
  // The narrowest width at which a block is no taller than `height`.
  auto narrowest = [&](const SvgPanel& b, double height) {
    double low = b.Width(), high = room;
    if (b.Height(low) <= height) return low;
    for (int k = 0; k < 30; ++k) {
      const double middle = (low + high) / 2;
      (b.Height(middle) <= height ? high : low) = middle;
    }
    return high;
  };
  // The least height at which the blocks fit the room, by halving.
  double low = 0, high = tallest;
  for (int k = 0; k < 30; ++k) {
    const double middle = (low + high) / 2;
    double sum = 0;
    for (const SvgPanel& b : blocks) sum += narrowest(b, middle);
    (sum <= room ? high : low) = middle;
  }
  double used = 0;
  for (std::size_t k = 0; k < blocks.size(); ++k) used += widths[k] = narrowest(blocks[k], high);
  for (double& w : widths) w += (room - used) / static_cast<double>(blocks.size());
  return widths;
}

}  // namespace

std::string SvgPage(const std::string& title, const std::string& head, const std::string& drawing, const Bounds& bounds,
                    const std::vector<SvgPanel>& blocks) {
  const double drawingWidth = bounds.Width() + 2 * Pad, drawingHeight = bounds.Height() + 2 * Pad;
  const double count = static_cast<double>(blocks.size());
  const double gaps = blocks.empty() ? 0 : BlockGap * (count - 1);
  // Beside: the blocks in a column right of the drawing, each as wide as it
  // asks. Under: side by side below it, sharing the drawing's width when
  // that is wider than they ask.
  double widest = 0, column = 0;
  std::vector<double> besideWidths;
  for (const SvgPanel& b : blocks) {
    besideWidths.push_back(b.Width());
    widest = std::max(widest, b.Width());
    column += b.Height(b.Width());
  }
  const std::vector<double> underWidths = SharedWidths(blocks, drawingWidth - 2 * Pad - gaps);
  double row = 0, underRow = 0;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    row = std::max(row, blocks[k].Height(underWidths[k]));
    underRow += underWidths[k];
  }
  const double besideWidth = drawingWidth + 2 * RuleGap + widest + Pad;
  const double besideHeight = std::max(drawingHeight, column + gaps + 2 * Pad);
  const double underWidth = std::max(drawingWidth, underRow + gaps + 2 * Pad);
  const double underHeight = drawingHeight + 2 * RuleGap + row + Pad;
  const bool beside = besideWidth * besideHeight <= underWidth * underHeight;
  const double width = beside ? besideWidth : underWidth, height = beside ? besideHeight : underHeight;

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    Pixels(width) + "\" height=\"" + Pixels(height) + "\" viewBox=\"0 0 " + Pixels(width) + " " +
                    Pixels(height) + "\" font-family=\"" + FontFamily + "\">\n<title>" + XmlText(title) + "</title>\n";
  svg += head;
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  svg += "<g id=\"drawing\" transform=\"translate(" + Pixels(Pad - (bounds.empty ? 0 : bounds.x0)) + "," +
         Pixels(Pad - (bounds.empty ? 0 : bounds.y0)) + ")\">\n" + drawing + "</g>\n";
  if (beside) {
    svg += "<line x1=\"" + Pixels(drawingWidth + RuleGap) + "\" y1=\"10\" x2=\"" + Pixels(drawingWidth + RuleGap) +
           "\" y2=\"" + Pixels(height - 10) + "\" stroke=\"#ccc\"/>\n";
  } else {
    svg += "<line x1=\"10\" y1=\"" + Pixels(drawingHeight + RuleGap) + "\" x2=\"" + Pixels(width - 10) + "\" y2=\"" +
           Pixels(drawingHeight + RuleGap) + "\" stroke=\"#ccc\"/>\n";
  }
  svg += "<g id=\"panel\">\n";
  double x = beside ? drawingWidth + 2 * RuleGap : Pad, y = beside ? Pad : drawingHeight + 2 * RuleGap;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const double blockWidth = beside ? besideWidths[k] : underWidths[k];
    svg += "<g transform=\"translate(" + Pixels(x) + "," + Pixels(y) + ")\">\n" + blocks[k].Svg(blockWidth) + "</g>\n";
    if (beside) y += blocks[k].Height(blockWidth) + BlockGap;
    else x += blockWidth + BlockGap;
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace lorvana
