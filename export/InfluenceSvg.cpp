// The drawing of one influence surface in plan. Over the deck's cells the
// surface is coloured in equal bands of its ordinate, each cell cut into
// small pieces coloured at their middle: inside a cell the ordinate is the
// corners' by their shares (bilinear on a quadrilateral, linear on a
// triangle), so the pieces follow the surface a load there would feel.
// Where the bars draw no cell (a line of bars, a continuous beam), the
// influence line is drawn along every bar as a diagram, as the moments are
// in the drawing of a case. Sizes follow from the median bar as drawn.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "export/InfluenceExport.h"
#include "export/Results.h"
#include "export/SvgLabels.h"
#include "export/SvgPanel.h"
#include "export/SvgText.h"
#include "model/Errors.h"
#include "report/InfluenceReport.h"

namespace lorvana {

namespace {

using namespace svg_text;

constexpr double DrawingSide = 860;  // the deck fits a square of this side
constexpr int Bands = 12;
constexpr double PiecePixels = 12;   // about the side of a piece of a cell
constexpr int MostPieces = 16;       // per cell and direction
const char* const PositiveFill = "#d6604d";
const char* const NegativeFill = "#4393c3";
const char* const UnloadedFill = "#d9d9d9";

struct Plan {
  double xMin = 0, yMax = 0, scale = 1, bar = 1;  // bar: the median bar in pixels
  double X(double x) const { return (x - xMin) * scale; }
  double Y(double y) const { return (yMax - y) * scale; }
};

Plan PlanOf(const ModelStore& store) {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    xMin = n == 1 ? store.NodeX[n] : std::min(xMin, store.NodeX[n]);
    xMax = n == 1 ? store.NodeX[n] : std::max(xMax, store.NodeX[n]);
    yMin = n == 1 ? store.NodeY[n] : std::min(yMin, store.NodeY[n]);
    yMax = n == 1 ? store.NodeY[n] : std::max(yMax, store.NodeY[n]);
  }
  double span = std::max(xMax - xMin, yMax - yMin);
  if (!(span > 0) || !std::isfinite(DrawingSide / span)) span = 1;
  std::vector<double> lengths;
  for (int32_t b = 1; b <= store.BarCount; ++b) lengths.push_back(store.BarRecord[b].Length);
  double bar = span;
  if (!lengths.empty()) {
    std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
    bar = lengths[lengths.size() / 2];
  }
  const double scale = DrawingSide / span;
  return {xMin, yMax, scale, bar * scale};
}

std::string Points(const std::vector<std::array<double, 2>>& points) {
  std::string text;
  for (const auto& [x, y] : points) {
    if (!text.empty()) text += ' ';
    text += Pixels(x);
    text += ',';
    text += Pixels(y);
  }
  return text;
}

std::string Polygon(const std::vector<std::array<double, 2>>& points, const std::string& fill) {
  // A stroke of the fill's own colour closes the hairlines that
  // antialiasing leaves between pieces.
  return "<polygon points=\"" + Points(points) + "\" fill=\"" + fill + "\" stroke=\"" + fill + "\"/>\n";
}

// The largest ordinate in magnitude, over the nodes and the stations.
double LargestOf(const ModelStore& store, const InfluenceSurface& s) {
  double largest = 0;
  for (int32_t n = 1; n <= store.NodeCount; ++n) largest = std::max(largest, std::fabs(s.AtNodes[n]));
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    for (const InfluenceOrdinate& o : s.OnBar(b)) largest = std::max(largest, std::fabs(o.Value));
  }
  return std::isfinite(largest) ? largest : 0;
}

// The cells, cut into pieces: a quadrilateral into m × m by its bilinear
// map, a triangle into m² by its barycentric one.
std::string CellPieces(const ModelStore& store, const Plan& plan, const InfluenceSurface& s, double largest) {
  std::string svg;
  for (int64_t c = 1; c <= store.Deck.Cells.Size(); ++c) {
    const std::vector<int32_t>& k = store.Deck.Cells[c].Corners;
    std::vector<std::array<double, 2>> outline;
    double extent = 0;
    for (int32_t n : store.Deck.Cells[c].Nodes) outline.push_back({plan.X(store.NodeX[n]), plan.Y(store.NodeY[n])});
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const auto& a = outline[i];
      const auto& b = outline[(i + 1) % outline.size()];
      extent = std::max(extent, std::hypot(b[0] - a[0], b[1] - a[1]));
    }
    if (k.size() != 3 && k.size() != 4) {
      svg += Polygon(outline, UnloadedFill);
      continue;
    }
    const int m = std::clamp(static_cast<int>(std::ceil(extent / PiecePixels)), 1, MostPieces);
    double px[4], py[4], v[4];
    for (std::size_t i = 0; i < k.size(); ++i) {
      px[i] = plan.X(store.NodeX[k[i]]), py[i] = plan.Y(store.NodeY[k[i]]), v[i] = s.AtNodes[k[i]];
    }
    auto colour = [&](double value) { return BandColour(BandOf(value, largest, Bands)); };
    if (k.size() == 4) {
      // Corners 0, 1, 2, 3 at (s, t) = (0, 0), (1, 0), (1, 1), (0, 1).
      auto at = [&](double u, double w, const double* f) {
        return (1 - u) * (1 - w) * f[0] + u * (1 - w) * f[1] + u * w * f[2] + (1 - u) * w * f[3];
      };
      for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
          const double u0 = double(i) / m, u1 = double(i + 1) / m, w0 = double(j) / m, w1 = double(j + 1) / m;
          const double value = at((u0 + u1) / 2, (w0 + w1) / 2, v);
          svg += Polygon({{at(u0, w0, px), at(u0, w0, py)},
                          {at(u1, w0, px), at(u1, w0, py)},
                          {at(u1, w1, px), at(u1, w1, py)},
                          {at(u0, w1, px), at(u0, w1, py)}},
                         colour(value));
        }
      }
      continue;
    }
    // The point of barycentric (i, j) steps: corner 0 + i/m toward 1 + j/m toward 2.
    auto at = [&](double i, double j, const double* f) { return f[0] + (f[1] - f[0]) * i / m + (f[2] - f[0]) * j / m; };
    for (int i = 0; i < m; ++i) {
      for (int j = 0; i + j < m; ++j) {
        svg += Polygon({{at(i, j, px), at(i, j, py)}, {at(i + 1, j, px), at(i + 1, j, py)}, {at(i, j + 1, px), at(i, j + 1, py)}},
                       colour(at(i + 1.0 / 3, j + 1.0 / 3, v)));
        if (i + j + 1 < m) {
          svg += Polygon({{at(i + 1, j, px), at(i + 1, j, py)},
                          {at(i + 1, j + 1, px), at(i + 1, j + 1, py)},
                          {at(i, j + 1, px), at(i, j + 1, py)}},
                         colour(at(i + 2.0 / 3, j + 2.0 / 3, v)));
        }
      }
    }
  }
  return svg;
}

// The normal of bar b toward the side its positive ordinates are drawn
// on, in pixels: the sagging side of the drawing of a case.
std::array<double, 2> PositiveSide(const ModelStore& store, int32_t b) {
  const double c = store.BarRecord[b].Cos, sn = store.BarRecord[b].Sin, sense = SaggingSense(c, sn);
  return {sn * sense, c * sense};
}

std::array<double, 2> OnBar(const ModelStore& store, const Plan& plan, int32_t b, double x) {
  const int32_t i = store.BarStartNode[b];
  return {plan.X(store.NodeX[i] + store.BarRecord[b].Cos * x), plan.Y(store.NodeY[i] + store.BarRecord[b].Sin * x)};
}

// The influence line along every bar: between two stations a strip from
// the bar to the ordinates, cut where they change sign, red where
// positive and blue where negative; the ordinates joined by a line.
std::string LineDiagrams(const ModelStore& store, const Plan& plan, const InfluenceSurface& s, double k, Bounds& bounds) {
  std::string strips, lines;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const std::span<const InfluenceOrdinate> o = s.OnBar(b);
    const auto [nx, ny] = PositiveSide(store, b);
    std::vector<std::array<double, 2>> curve;
    for (const InfluenceOrdinate& p : o) {
      const auto [x, y] = OnBar(store, plan, b, p.X);
      curve.push_back({x + nx * p.Value * k, y + ny * p.Value * k});
      bounds.Add(curve.back()[0], curve.back()[1]);
    }
    for (std::size_t i = 0; i + 1 < o.size(); ++i) {
      const double va = o[i].Value, vb = o[i + 1].Value;
      if (o[i + 1].X == o[i].X) continue;
      const auto a = OnBar(store, plan, b, o[i].X), c = OnBar(store, plan, b, o[i + 1].X);
      if ((va >= 0 && vb >= 0) || (va <= 0 && vb <= 0)) {
        if (va == 0 && vb == 0) continue;
        strips += Polygon({a, c, curve[i + 1], curve[i]}, va + vb > 0 ? PositiveFill : NegativeFill);
        continue;
      }
      const double t = va / (va - vb);
      const std::array<double, 2> zero = {a[0] + (c[0] - a[0]) * t, a[1] + (c[1] - a[1]) * t};
      strips += Polygon({a, zero, curve[i]}, va > 0 ? PositiveFill : NegativeFill);
      strips += Polygon({zero, c, curve[i + 1]}, vb > 0 ? PositiveFill : NegativeFill);
    }
    if (!curve.empty()) lines += "<polyline points=\"" + Points(curve) + "\"/>\n";
  }
  return "<g id=\"strips\" fill-opacity=\"0.6\" stroke-opacity=\"0.6\" stroke-width=\"0.3\">\n" + strips +
         "</g>\n<g id=\"ordinates\" fill=\"none\" stroke=\"#222\" stroke-width=\"1\">\n" + lines + "</g>\n";
}

// Where an extreme is drawn: the point, and in the line drawing the tip of
// its ordinate, through the first bar that meets the node when it is at one.
struct Spot {
  double x, y, nx = 0, ny = 0;
};

Spot SpotOf(const ModelStore& store, const Plan& plan, const InfluencePlace& p) {
  Spot spot{plan.X(p.PointX), plan.Y(p.PointY)};
  int32_t bar = p.Bar;
  for (int32_t b = 1; b <= store.BarCount && bar == 0; ++b) {
    if (store.BarStartNode[b] == p.Node || store.BarEndNode[b] == p.Node) bar = b;
  }
  if (bar > 0) {
    const std::array<double, 2> side = PositiveSide(store, bar);
    spot.nx = side[0], spot.ny = side[1];
  }
  return spot;
}

std::string PlaceText(const InfluencePlace& p) {
  std::string text = p.Bar > 0 ? std::string(InBar) + std::to_string(p.Bar) + std::string(AtX) + Short(p.X)
                               : std::string(AtNode) + std::to_string(p.Node);
  return text + std::string(PointOpen) + Short(p.PointX) + std::string(PointSeparator) + Short(p.PointY) +
         std::string(PointClose);
}

// The key: over cells the bands from −largest to +largest with five values
// under them; along the bars the two colours of the line's sign.
SvgPanel Key(const ModelStore& store, int32_t surface, double largest, bool cells) {
  SvgPanel panel;
  panel.Say(std::string(OrdinateScale) + OrdinateUnit(store, surface), 13, true);
  std::string key;
  if (cells) {
    const double width = 300, band = width / Bands;
    for (int k = 0; k < Bands; ++k) {
      key += "<rect x=\"" + Pixels(k * band) + "\" y=\"4\" width=\"" + Pixels(band) + "\" height=\"14\" fill=\"" +
             BandColour((k + 0.5) / Bands) + "\"/>";
    }
    key += "<rect x=\"0\" y=\"4\" width=\"" + Pixels(width) + "\" height=\"14\" fill=\"none\" stroke=\"#555\"/>";
    for (int k = 0; k <= Bands; k += Bands / 4) {
      key += "<text x=\"" + Pixels(k * band) + "\" y=\"32\" font-size=\"11\" text-anchor=\"middle\">" +
             Short(largest * (2.0 * k / Bands - 1)) + "</text>";
    }
  } else {
    key = "<rect x=\"0\" y=\"2\" width=\"30\" height=\"12\" fill=\"" + std::string(PositiveFill) +
          "\" fill-opacity=\"0.6\"/>" + SvgPanel::Text(38, 8, std::string(PositiveOrdinate)) +
          "<rect x=\"0\" y=\"22\" width=\"30\" height=\"12\" fill=\"" + std::string(NegativeFill) +
          "\" fill-opacity=\"0.6\"/>" + SvgPanel::Text(38, 28, std::string(NegativeOrdinate));
  }
  panel.Draw(key, 40);
  panel.Say(std::string(UnitForceLegend), 12);
  panel.Say(std::string(cells ? CellsLegend : LineLegend), 12);
  if (cells) panel.Say(std::string(UnloadedCellLegend), 12);
  panel.Say(std::string(MarksLegend), 12);
  return panel;
}

}  // namespace

std::string InfluenceSvgText(const ModelStore& store, const std::string& modelName, int32_t surface) {
  // The command line has refused a surface the model file does not ask for.
  if (!InfluenceExists(store, surface)) throw EInternalError("no influence surface " + std::to_string(surface));
  const InfluenceSurface& s = store.Influence[surface];
  const Plan plan = PlanOf(store);
  const bool cells = InfluenceOverCells(store);
  const double largest = LargestOf(store, s);
  const double font = LabelFont(plan.bar), depth = MomentDepth(plan.bar);
  const double k = largest > 0 && std::isfinite(depth / largest) ? depth / largest : 0;
  Bounds bounds;

  std::string surfaceSvg;
  if (cells) surfaceSvg = "<g id=\"cells\" stroke-width=\"0.5\">\n" + CellPieces(store, plan, s, largest) + "</g>\n";
  else surfaceSvg = LineDiagrams(store, plan, s, k, bounds);

  std::string bars;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int32_t i = store.BarStartNode[b], j = store.BarEndNode[b];
    const double x1 = plan.X(store.NodeX[i]), y1 = plan.Y(store.NodeY[i]), x2 = plan.X(store.NodeX[j]),
                 y2 = plan.Y(store.NodeY[j]);
    bounds.Add(x1, y1, x2, y2);
    bars += "<line x1=\"" + Pixels(x1) + "\" y1=\"" + Pixels(y1) + "\" x2=\"" + Pixels(x2) + "\" y2=\"" + Pixels(y2) +
            "\"><title>" + std::string(BarTip) + std::to_string(b) + "</title></line>\n";
  }
  std::string nodes;
  const double radius = std::clamp(0.06 * plan.bar, 1.2, 4.0);
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    if (!IsSupported(store, n)) continue;
    nodes += "<circle cx=\"" + Pixels(plan.X(store.NodeX[n])) + "\" cy=\"" + Pixels(plan.Y(store.NodeY[n])) + "\" r=\"" +
             Pixels(radius * 1.6) + "\"/>\n";
  }

  // The largest and the least ordinate: a ring at the point, the value by
  // it (in the line drawing, beyond the ordinate's tip).
  SvgLabels labels(font);
  std::string marks;
  for (const InfluencePlace* p : {&s.Max, &s.Min}) {
    if (p->Value == 0) continue;
    const Spot spot = SpotOf(store, plan, *p);
    const double depth = cells ? 0 : p->Value * k;
    const double rx = spot.x + spot.nx * depth, ry = spot.y + spot.ny * depth, r = 0.5 * font;
    marks += "<circle class=\"mark\" cx=\"" + Pixels(rx) + "\" cy=\"" + Pixels(ry) + "\" r=\"" + Pixels(r) + "\"/>\n";
    labels.Reserve(rx - r, ry - r, rx + r, ry + r);
    // The label clear of the ring: on the line beyond it, else (a bar
    // across the page leaves no room beside the ring) above it or below.
    const std::string text = std::string(p == &s.Max ? MaxMark : MinMark) + Short(p->Value);
    const LabelSpot beyond = BeyondDiagram(spot.x, spot.y, spot.nx, spot.ny, p->Value, k, r + font);
    const LabelSpot above{rx, ry - r - font}, below{rx, ry + r + font};
    for (const LabelSpot& at : cells ? std::vector{above, below} : std::vector{beyond, above, below}) {
      if (labels.Place(at.x, at.y, text, font, "value")) break;
    }
  }
  bounds.Add(labels.placed);

  SvgPanel title;
  title.Say(modelName, 13, true);
  title.Say(InfluenceName(store, surface), 15, true);
  title.Say(InfluenceResult(store, surface), 13);
  title.Say(UnitsLine(store), 12);
  title.Skip(6);
  for (const InfluencePlace* p : {&s.Max, &s.Min}) {
    title.Say((p == &s.Max ? MaxOrdinateName() : MinOrdinateName()) + std::string(Colon), 13, true);
    title.Say("  " + Short(p->Value) + PlaceText(*p));
  }

  const std::string head =
      "<style>\n#bars line{stroke:#222;stroke-width:" + Pixels(std::clamp(0.04 * plan.bar, 0.8, 2.5)) +
      ";stroke-linecap:round}\n#nodes circle{fill:#000}\n.mark{fill:none;stroke:#000;stroke-width:1.5}\n"
      "#labels text{text-anchor:middle;paint-order:stroke;stroke:#fff;stroke-width:2.5px;stroke-linejoin:round}\n"
      "</style>\n";
  const std::string drawing = surfaceSvg + "<g id=\"bars\">\n" + bars + "</g>\n<g id=\"nodes\">\n" + nodes +
                              "</g>\n<g id=\"marks\">\n" + marks + "</g>\n<g id=\"labels\">\n" + labels.svg + "</g>\n";
  return SvgPage("Lorvana: " + modelName + std::string(InfluenceDocument) + std::to_string(surface), head, drawing,
                 bounds, {title, Key(store, surface, largest, cells)});
}

}  // namespace lorvana
