// The page of a drawing: the drawing itself, cut to what it holds, and the
// text that goes with it in blocks, which stand in a column beside the
// drawing or side by side under it, sharing its width, whichever leaves
// less of the page empty.
#pragma once

#include <string>
#include <vector>

namespace lorvana {

// The box that holds what a drawing has drawn.
struct Bounds {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;
  void Add(double x, double y);
  void Add(double xa, double ya, double xb, double yb) { Add(xa, ya), Add(xb, yb); }
  void Add(const Bounds& other) {
    if (!other.empty) Add(other.x0, other.y0, other.x1, other.y1);
  }
  double Width() const { return empty ? 0 : x1 - x0; }
  double Height() const { return empty ? 0 : y1 - y0; }
};

// The width of a line of text in pixels, as a drawing estimates it: it
// cannot measure the reader's font.
double TextWidth(const std::string& text, double size, bool bold = false);

// A block of text with symbols among its lines. Its paragraphs are broken
// into lines once the page knows how wide the block is: at least `width`.
class SvgPanel {
 public:
  explicit SvgPanel(double width = 300) : width_(width) {}

  // A paragraph, broken at blanks into lines that fit the width; a word
  // wider than that stands alone.
  void Say(const std::string& text, double size = 13, bool bold = false);
  // Symbols in the next `height` pixels, drawn from the top of them (y = 0)
  // and at most `width` wide.
  void Draw(const std::string& elements, double height);
  void Skip(double height) { Draw("", height); }
  // A line of text at (x, y), vertically centred there.
  static std::string Text(double x, double y, const std::string& text, double size = 12);

  // The width asked for: `width`, or the widest word.
  double Width() const;
  // How tall the block is, and its elements, at `width`.
  double Height(double width) const;
  std::string Svg(double width) const;

 private:
  struct Item {
    std::string text;  // a paragraph, or the symbols' elements
    double size = 0;   // 0 for symbols
    bool bold = false;
    double height = 0;  // the symbols'
  };
  std::vector<std::string> Lines(const Item& item, double width) const;
  double width_;
  std::vector<Item> items_;
};

// A scale of bands from blue (the most negative value) through near white
// (0) to red (the most positive): the colour at t from 0 to 1, and the
// middle of the band of `bands` equal ones from −largest to +largest that
// holds `value`.
std::string BandColour(double t);
double BandOf(double value, double largest, int bands);

// The whole SVG document. `drawing` holds the drawn elements, all within
// `bounds`; `head` the style and definitions.
std::string SvgPage(const std::string& title, const std::string& head, const std::string& drawing, const Bounds& bounds,
                    const std::vector<SvgPanel>& blocks);

}  // namespace lorvana
