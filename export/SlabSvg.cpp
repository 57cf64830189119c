// The drawing of a slab: for every case and combination a row of three
// plans, coloured by the deflection, mx and my in equal bands from the
// largest negative to the largest positive value, over which the outline,
// the openings, the supports, the beams and the columns are drawn.
#include <algorithm>
#include <cmath>

#include "export/Results.h"
#include "export/SlabExport.h"
#include "export/SvgPanel.h"
#include "export/SvgText.h"
#include "model/Polygon.h"

namespace lorvana {

namespace {

constexpr double CanvasWidth = 1200;
// Each row holds three panels side by side (deflection, mx, my), so each gets a third of the
// canvas, 400 px, and the frames put them at x0 = 0, 400 and 800.
constexpr double PanelWidth = CanvasWidth / 3;
constexpr double Margin = 30;
constexpr double TitleHeight = 40;
constexpr double LegendHeight = 46;
// The legend labels every Bands / 4 = 3 bands, at k = 0, 3, 6, 9 and 12, so Bands must stay a
// multiple of 4 for the last label to fall on the right end.
constexpr int Bands = 12;
constexpr int Subdivisions = 2;  // per cell and direction, for the bilinear shading

// X moves right from the panel's left margin. Y is flipped because SVG y runs down, so maxY lands
// just under the title. Example: x0 = 400, minX = 0, scale = 10 and x = 5 give 400 + 30 + 50 = 480
// px.
struct Frame {
  double x0, y0, scale, minX, maxY;  // panel origin in pixels, pixels per length, the slab's corner
  double X(double x) const { return x0 + Margin + (x - minX) * scale; }
  double Y(double y) const { return y0 + TitleHeight + (maxY - y) * scale; }
};

class SlabDrawing {
 public:
  // The slab's height counts at three quarters against its width, so a tall slab gets a smaller
  // scale. Example: 10 wide by 20 high gives extent max(10, 15) = 15 and scale 340 / 15 ≈ 22.7, so
  // the slab is about 227 by 453 px. A slab with no extent falls back to scale 1. The grid needs
  // at least one line in X and in Y.
  explicit SlabDrawing(const ModelStore& store) : store_(store), d_(store.Slab.Description), g_(store.Slab.Grid) {
    minX = g_.X.front();
    maxX = g_.X.back();
    minY = g_.Y.front();
    maxY = g_.Y.back();
    const double extent = std::max(maxX - minX, (maxY - minY) * 0.75);
    scale = extent > 0 ? (PanelWidth - 2 * Margin) / extent : 1;
    panelHeight = TitleHeight + (maxY - minY) * scale + LegendHeight + Margin;
    nx_ = static_cast<int64_t>(g_.X.size());
    // A dense lookup from grid position (line, row) to node number, row-major, with 0 where no
    // node sits; node numbers start at 1.
    node_.assign(static_cast<std::size_t>(nx_ * static_cast<int64_t>(g_.Y.size())), 0);
    for (int32_t n = 1; n <= store.NodeCount; ++n) node_[Index(g_.Line[n], g_.Row[n])] = n;
  }

  // It is the same for every panel, so it also serves as the stride between rows of the page.
  double panelHeight = 0;

  // `beams`: the nodes whose value is a beam's as well as the slab's; they
  // take the end bands, and the scale is the slab's alone.
  void Panel(std::string& svg, const Frame& f, const Table<double>& v, const std::string& title,
             const std::vector<bool>& beams) {
    // The scale is the largest magnitude among the nodes not marked in `beams`. It stays 0 when
    // all of them are zero or marked. `beams` is indexed by node number, so it needs at least
    // v.Size() + 1 entries.
    double largest = 0;
    for (int32_t n = 1; n <= v.Size(); ++n) {
      if (!beams[static_cast<std::size_t>(n)]) largest = std::max(largest, std::fabs(v[n]));
    }
    // A long title is set smaller rather than run into the next map.
    const double size = std::min(14.0, 14 * (PanelWidth - 2 * Margin) / std::max(1.0, TextWidth(title, 14)));
    svg += "<text x=\"" + Pixels(f.x0 + Margin) + "\" y=\"" + Pixels(f.y0 + 24) + "\" class=\"title\" style=\"font-size:" +
           Pixels(size) + "px\">" + XmlText(title) + "</text>\n";
    const double step = 1.0 / Subdivisions;
    svg += "<g shape-rendering=\"crispEdges\">\n";
    for (std::size_t j = 0; j + 1 < g_.Y.size(); ++j) {
      for (std::size_t i = 0; i + 1 < g_.X.size(); ++i) {
        const int32_t n00 = node_[Index(i, j)], n10 = node_[Index(i + 1, j)], n01 = node_[Index(i, j + 1)],
                      n11 = node_[Index(i + 1, j + 1)];
        // A cell is shaded only when all four corners have nodes and its centre lies on the slab,
        // so cells over openings or outside the outline stay blank.
        if (n00 == 0 || n10 == 0 || n01 == 0 || n11 == 0) continue;
        const SlabPoint centre{(g_.X[i] + g_.X[i + 1]) / 2, (g_.Y[j] + g_.Y[j + 1]) / 2};
        if (!OnSlab(centre)) continue;
        for (int a = 0; a < Subdivisions; ++a) {
          for (int b = 0; b < Subdivisions; ++b) {
            // With two subdivisions, s and t take 0.25 and 0.75. The value is interpolated at each
            // sub-cell's centre from the four corners. Example: corners 0, 4, 0, 4 (n00, n10, n01,
            // n11) at s = 0.25 give 1.
            const double s = (a + 0.5) * step, t = (b + 0.5) * step;
            const double value = (1 - s) * (1 - t) * v[n00] + s * (1 - t) * v[n10] + (1 - s) * t * v[n01] + s * t * v[n11];
            const double x1 = g_.X[i] + (g_.X[i + 1] - g_.X[i]) * a * step;
            const double x2 = g_.X[i] + (g_.X[i + 1] - g_.X[i]) * (a + 1) * step;
            const double y1 = g_.Y[j] + (g_.Y[j + 1] - g_.Y[j]) * b * step;
            const double y2 = g_.Y[j] + (g_.Y[j + 1] - g_.Y[j]) * (b + 1) * step;
            // The rectangle's top is f.Y(y2) because the higher model y is the smaller pixel y,
            // which keeps the height f.Y(y1) − f.Y(y2) positive.
            svg += "<rect x=\"" + Pixels(f.X(x1)) + "\" y=\"" + Pixels(f.Y(y2)) + "\" width=\"" +
                   Pixels(f.X(x2) - f.X(x1)) + "\" height=\"" + Pixels(f.Y(y1) - f.Y(y2)) + "\" fill=\"" +
                   BandColour(BandOf(value, largest, Bands)) + "\"/>\n";
          }
        }
      }
    }
    svg += "</g>\n";
    // The features and the legend come after the shading, so the lines and columns lie on top of
    // the colours.
    Features(svg, f);
    Legend(svg, f, largest);
  }

 private:
  std::size_t Index(int64_t i, int64_t j) const { return static_cast<std::size_t>(j * nx_ + i); }

  // The point must be strictly inside the outline and strictly outside every opening. A point on
  // the outline or on an opening's edge counts as off the slab.
  bool OnSlab(SlabPoint p) const {
    if (Locate(d_.Outline, p) != Where::Inside) return false;
    for (const auto& o : d_.Openings) {
      if (Locate(o, p) != Where::Outside) return false;
    }
    return true;
  }

  std::string Line(const Frame& f, SlabPoint a, SlabPoint b, const char* cls) const {
    return "<line class=\"" + std::string(cls) + "\" x1=\"" + Pixels(f.X(a.x)) + "\" y1=\"" + Pixels(f.Y(a.y)) +
           "\" x2=\"" + Pixels(f.X(b.x)) + "\" y2=\"" + Pixels(f.Y(b.y)) + "\"/>\n";
  }

  // The features are drawn in this order: openings as dashed free edges, beams, the outline edges,
  // walls, then columns. Each later item covers the earlier ones.
  void Features(std::string& svg, const Frame& f) const {
    for (const auto& o : d_.Openings) {
      for (std::size_t k = 0; k < o.size(); ++k) svg += Line(f, o[k], o[(k + 1) % o.size()], "free");
    }
    for (const SlabBeam& b : d_.Beams) svg += Line(f, b.a, b.b, "beam");
    const std::size_t m = d_.Outline.size();
    const char* const classes[] = {"simple", "fixed", "free"};
    for (std::size_t k = 0; k < m; ++k) {
      // Edge k runs from vertex k to vertex k + 1, wrapping to vertex 0. The edge kind's integer
      // value picks its class from `classes`, so Edges needs an entry for every outline vertex.
      svg += Line(f, d_.Outline[k], d_.Outline[(k + 1) % m], classes[static_cast<int>(d_.Edges[k])]);
    }
    for (const SlabWall& w : d_.Walls) svg += Line(f, w.a, w.b, w.fixed ? "fixed" : "simple");
    for (const SlabColumn& c : d_.Columns) {
      // Each column is a 10 px square centred on its point.
      svg += "<rect class=\"column\" x=\"" + Pixels(f.X(c.at.x) - 5) + "\" y=\"" + Pixels(f.Y(c.at.y) - 5) +
             "\" width=\"10\" height=\"10\"/>\n";
    }
  }

  void Legend(std::string& svg, const Frame& f, double largest) const {
    // The legend strip starts 12 px below the slab's lowest edge, and each band is a twelfth of
    // the 340 px drawing width.
    const double top = f.Y(minY) + 12, width = (PanelWidth - 2 * Margin) / Bands;
    for (int k = 0; k < Bands; ++k) {
      svg += "<rect x=\"" + Pixels(f.x0 + Margin + k * width) + "\" y=\"" + Pixels(top) + "\" width=\"" + Pixels(width) +
             "\" height=\"10\" fill=\"" + BandColour((k + 0.5) / Bands) + "\"/>\n";
    }
    for (int k = 0; k <= Bands; k += Bands / 4) {
      // This label is placed at band k's left edge. Example: k = 3 gives largest × (6 / 12 − 1) =
      // −largest / 2, and k = 12 gives +largest at the strip's right end.
      const double value = largest * (2.0 * k / Bands - 1);
      svg += "<text class=\"legend\" x=\"" + Pixels(f.x0 + Margin + k * width) + "\" y=\"" + Pixels(top + 24) + "\">" +
             Short(value) + "</text>\n";
    }
  }

  // These are references into the store, and d_ and g_ bind to its slab members, so the store must
  // outlive the drawing.
  const ModelStore& store_;
  const SlabDescription& d_;
  const SlabGrid& g_;
  int64_t nx_ = 0;
  std::vector<int32_t> node_;

 public:
  // These are public so that SlabSvgText can build each panel's Frame from the same extents and
  // scale.
  double minX = 0, maxX = 0, minY = 0, maxY = 0, scale = 1;
};

}  // namespace

std::string SlabSvgText(const ModelStore& store, const std::string& modelName) {
  SlabDrawing drawing(store);
  struct Set {
    std::string label;
    const SlabResults* results;
  };
  // Cases come first and then combinations, one row each. Each set points into the store's result
  // tables rather than holding a copy of them.
  std::vector<Set> sets;
  for (int64_t c = 1; c <= store.Slab.CaseResults.Size(); ++c) {
    const SlabResults& r = store.Slab.CaseResults[c];
    sets.push_back({svg_text::ResultsName(true, r.Number, r.Name), &r});
  }
  for (int64_t c = 1; c <= store.Slab.CombinationResults.Size(); ++c) {
    const SlabResults& r = store.Slab.CombinationResults[c];
    sets.push_back({svg_text::ResultsName(false, r.Number, r.Name), &r});
  }
  // The nodes on a beam along X (whose mx is the beam's too) and along Y.
  std::vector<bool> onBeam[3];
  // The sets are indexed by map: 0 (deflection) stays all false, so the deflection scale covers
  // every node, while 1 (mx) and 2 (my) mark the nodes of X and Y beams. Each set is indexed by
  // node number.
  for (auto& marks : onBeam) marks.assign(static_cast<std::size_t>(store.NodeCount) + 1, false);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const SlabBar& bar = store.Slab.Grid.Bars[b];
    // Bars with beam 0 carry no beam and leave their nodes unmarked.
    if (bar.beam == 0) continue;
    auto& marks = onBeam[bar.direction == Direction::X ? 1 : 2];
    marks[static_cast<std::size_t>(store.BarStartNode[b])] = marks[static_cast<std::size_t>(store.BarEndNode[b])] = true;
  }
  // The heading and the legend of the lines, wrapped to the page.
  using namespace svg_text;
  const DrawingUnits units = svg_text::UnitsOf(store);
  SvgPanel heading(CanvasWidth - 2 * Margin);
  heading.Say(modelName + std::string(SlabHeading) + InParentheses(units.length) + std::string(SlabMomentsHeading) +
                  InParentheses(units.momentPerLength) + std::string(SlabSagging),
              14);
  heading.Say(std::string(SlabLegend), 11);
  heading.Say(UnitsLine(store), 11);
  const double header = heading.Height(CanvasWidth - 2 * Margin) + 14;
  // Example: two cases and one combination give header + 3 × panelHeight.
  const double height = header + drawing.panelHeight * static_cast<double>(sets.size());
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Pixels(CanvasWidth) + "\" height=\"" + Pixels(height) +
         "\" viewBox=\"0 0 " + Pixels(CanvasWidth) + " " + Pixels(height) + "\" font-family=\"sans-serif\">\n";
  svg += "<style>.title{font-size:14px}.legend{font-size:11px;text-anchor:middle}"
         ".simple{stroke:#000;stroke-width:2.5}.fixed{stroke:#000;stroke-width:5}"
         ".free{stroke:#000;stroke-width:1;stroke-dasharray:4 3}.beam{stroke:#555;stroke-width:4;stroke-dasharray:8 4}"
         ".column{fill:#000}</style>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  svg += "<g transform=\"translate(" + Pixels(Margin) + ",10)\">\n" + heading.Svg(CanvasWidth - 2 * Margin) + "</g>\n";
  for (std::size_t k = 0; k < sets.size(); ++k) {
    const double y0 = header + drawing.panelHeight * static_cast<double>(k);
    const SlabResults& r = *sets[k].results;
    const Table<double>* maps[3] = {&r.W, &r.Mx, &r.My};
    const std::string unitOf[3] = {InParentheses(units.length), InParentheses(units.momentPerLength),
                                   InParentheses(units.momentPerLength)};
    for (int m = 0; m < 3; ++m) {
      // The panels of one row share the scale and corner and differ only in x0.
      const Frame f{PanelWidth * m, y0, drawing.scale, drawing.minX, drawing.maxY};
      drawing.Panel(svg, f, *maps[m],
                    sets[k].label + std::string(MapSeparator) + std::string(SlabMapNames[m]) + " " + unitOf[m],
                    onBeam[m]);
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace lorvana
