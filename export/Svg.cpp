// The grid in plan, to scale, with its results: one self-contained SVG.
//
// The plan has X to the right and Y up. Symbols and labels are sized from
// the median bar as drawn, so a grid of two nodes gets large ones and a
// floor of 2000 nodes small ones; a label that would overlap one already
// placed is left out, the more important ones being placed first; bar
// numbers and moment values are left out where bars are too short for them. Every node and bar is
// drawn whatever happens to its labels, with a tooltip of its values.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "export/Export.h"
#include "export/Results.h"
#include "export/SlabExport.h"
#include "export/SvgLabels.h"
#include "model/Errors.h"

namespace lorvana {

namespace {

constexpr double PlanSide = 860;    // the plan fits a square of this side
constexpr double Margin = 70;       // room around the plan for symbols and labels
constexpr double LeastPlanHeight = 300;  // a grid all along X still needs room for its diagrams
constexpr double PanelX = PlanSide + 2 * Margin + 20;
constexpr double PanelWidth = 300;
constexpr double CanvasWidth = PanelX + PanelWidth;
constexpr double PanelHeight = 700;
constexpr double PanelFont = 13;
constexpr const char* FontFamily = "DejaVu Sans, Arial, Helvetica, sans-serif";

// The colour of t in [0, 1] on a perceptually even scale from dark violet
// through teal to yellow, which reads in grey too.
const int ColourStops[5][3] = {{68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};

std::string Colour(double t) {
  t = std::clamp(std::isfinite(t) ? t : 0.5, 0.0, 1.0);
  const double at = t * 4;
  const int i = std::min(3, static_cast<int>(at));
  const double f = at - i;
  char text[8];
  int rgb[3];
  for (int c = 0; c < 3; ++c) rgb[c] = static_cast<int>(std::lround(ColourStops[i][c] + f * (ColourStops[i + 1][c] - ColourStops[i][c])));
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

// From model coordinates to the drawing's pixels, and the sizes that follow
// from the median bar.
struct Plan {
  double xMin = 0, yMax = 0, scale = 1, left = Margin, top = Margin, width = 0, height = 0;
  double bar = 80;  // the median bar, in pixels
  double X(double x) const { return left + (x - xMin) * scale; }
  double Y(double y) const { return top + (yMax - y) * scale; }
  double Font() const { return std::clamp(0.17 * bar, 7.0, 13.0); }
  double NodeRadius() const { return std::clamp(0.07 * bar, 1.5, 5.0); }
  double BarWidth() const { return std::clamp(0.05 * bar, 1.0, 4.0); }
  double SupportCell() const { return std::clamp(0.1 * bar, 2.5, 7.0); }
  double MomentDepth() const { return std::min(0.35 * bar, 60.0); }
  double Height() const { return std::max(height, LeastPlanHeight) + 2 * Margin; }
};

Plan PlanOf(const ModelStore& store) {
  Plan p;
  if (store.NodeCount <= 0) return p;
  double xMin = store.NodeX[1], xMax = xMin, yMin = store.NodeY[1], yMax = yMin;
  for (int32_t n = 2; n <= store.NodeCount; ++n) {
    xMin = std::min(xMin, store.NodeX[n]);
    xMax = std::max(xMax, store.NodeX[n]);
    yMin = std::min(yMin, store.NodeY[n]);
    yMax = std::max(yMax, store.NodeY[n]);
  }
  // A grid with no extent, or one so small or so large that its scale
  // leaves the range of doubles, is drawn as if it spanned one unit.
  double span = std::max(xMax - xMin, yMax - yMin);
  if (!(span > 0) || !std::isfinite(span) || !std::isfinite(PlanSide / span)) span = 1;
  p.xMin = xMin;
  p.yMax = yMax;
  p.scale = PlanSide / span;
  p.width = (xMax - xMin) * p.scale;
  p.height = (yMax - yMin) * p.scale;
  // A grid narrower than it is long is centred across the width, a flat
  // one in the height it is given.
  p.left = Margin + (PlanSide - p.width) / 2;
  p.top = Margin + std::max(0.0, (LeastPlanHeight - p.height) / 2);
  std::vector<double> lengths;
  for (int32_t b = 1; b <= store.BarCount; ++b) lengths.push_back(store.BarRecord[b].Length * p.scale);
  if (!lengths.empty()) {
    std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
    p.bar = lengths[lengths.size() / 2];
  }
  return p;
}

// A round length for the scale bar, about `target` model units.
double RoundLength(double target) {
  const double decade = std::pow(10.0, std::floor(std::log10(target)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * decade <= target) return step * decade;
  }
  return decade;
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& attributes) {
  return "<line x1=\"" + Pixels(x1) + "\" y1=\"" + Pixels(y1) + "\" x2=\"" + Pixels(x2) + "\" y2=\"" + Pixels(y2) + "\" " + attributes +
         "/>";
}

std::string Rect(double x, double y, double w, double h, const std::string& attributes) {
  return "<rect x=\"" + Pixels(x) + "\" y=\"" + Pixels(y) + "\" width=\"" + Pixels(w) + "\" height=\"" + Pixels(h) + "\" " +
         attributes + "/>";
}

std::string Circle(double x, double y, double r, const std::string& attributes) {
  return "<circle cx=\"" + Pixels(x) + "\" cy=\"" + Pixels(y) + "\" r=\"" + Pixels(r) + "\" " + attributes + "/>";
}

// The three cells of a support, for rotation about X, rotation about Y and
// translation along Z, left to right: filled where the degree of freedom is
// fixed. Centred on (x, y).
std::string SupportCells(double x, double y, double cell, const bool (&fixed)[4]) {
  std::string g;
  for (int k = 1; k <= 3; ++k) {
    g += Rect(x + (k - 2.5) * cell, y - cell / 2, cell, cell,
              std::string("stroke=\"#000\" stroke-width=\"") + Pixels(std::max(0.5, cell / 6)) + "\" fill=\"" +
                  (fixed[k] ? "#000" : "#fff") + "\"");
  }
  return g;
}

// A force along Z seen from above: a dot in a circle comes toward the
// viewer (+Z), a cross goes away (−Z).
std::string ForceSymbol(double x, double y, double r, bool up) {
  std::string g = Circle(x, y, r, "fill=\"#fff\" stroke=\"#b00\" stroke-width=\"" + Pixels(r / 4) + "\"");
  if (up) {
    g += Circle(x, y, r / 3, "fill=\"#b00\"");
  } else {
    const double d = r * 0.7;
    const std::string pen = "stroke=\"#b00\" stroke-width=\"" + Pixels(r / 4) + "\"";
    g += Line(x - d, y - d, x + d, y + d, pen) + Line(x - d, y + d, x + d, y - d, pen);
  }
  return g;
}

// A moment as a vector with a double head, from (x, y) along the screen
// direction (dx, dy) for `length` pixels (right-hand rule).
std::string MomentSymbol(double x, double y, double dx, double dy, double length) {
  const double head = std::max(3.0, length / 4);
  const double tx = x + dx * length, ty = y + dy * length;
  const std::string pen = "stroke=\"#b00\" stroke-width=\"" + Pixels(std::max(1.0, length / 14)) + "\" fill=\"none\"";
  std::string g = Line(x, y, tx, ty, pen);
  for (double back : {0.0, head * 0.7}) {
    const double hx = tx - dx * back, hy = ty - dy * back;
    g += "<polyline points=\"" + Pixels(hx - dx * head - dy * head / 2) + "," + Pixels(hy - dy * head + dx * head / 2) + " " +
         Pixels(hx) + "," + Pixels(hy) + " " + Pixels(hx - dx * head + dy * head / 2) + "," + Pixels(hy - dy * head - dx * head / 2) +
         "\" " + pen + "/>";
  }
  return g;
}

// A bar as drawn: its ends, the unit vector along it and the unit normal
// toward the side where sagging moments are drawn. That side is to the right
// of the bar walked toward increasing X (increasing Y for a bar along Y),
// below a bar along X as on paper, whichever way the bar was entered.
struct DrawnBar {
  double x1, y1, x2, y2, length, ux, uy, nx, ny;
};

DrawnBar Drawn(const Plan& plan, const ModelStore& store, int32_t b) {
  const int32_t i = store.BarStartNode[b], j = store.BarEndNode[b];
  DrawnBar d;
  d.x1 = plan.X(store.NodeX[i]);
  d.y1 = plan.Y(store.NodeY[i]);
  d.x2 = plan.X(store.NodeX[j]);
  d.y2 = plan.Y(store.NodeY[j]);
  d.length = std::hypot(d.x2 - d.x1, d.y2 - d.y1);
  d.ux = d.length > 0 ? (d.x2 - d.x1) / d.length : 1;
  d.uy = d.length > 0 ? (d.y2 - d.y1) / d.length : 0;
  const double c = store.BarRecord[b].Cos, s = store.BarRecord[b].Sin;
  const double sense = (c > 0 || (c == 0 && s > 0)) ? 1 : -1;
  // On screen Y runs down, so the right of the walk (ux, uy) is (−uy, ux).
  d.nx = -d.uy * sense;
  d.ny = d.ux * sense;
  return d;
}

// "[5]": bar numbers are bracketed to tell them from node numbers.
std::string BarLabel(int32_t b) {
  std::string text = "[";
  text += std::to_string(b);
  text += "]";
  return text;
}

// The name as the title block shows it: its end, when it is long.
std::string ShownName(const std::string& name) {
  const std::size_t keep = 40;
  if (name.size() <= keep) return name;
  std::size_t from = name.size() - keep;
  while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) ++from;
  return "\xE2\x80\xA6" + name.substr(from);
}

// A title as the title block shows it: its start, when it is long.
std::string ShownStart(const std::string& title) {
  const std::size_t keep = 40;
  if (title.size() <= keep) return title;
  std::size_t to = keep;
  while (to > 0 && (static_cast<unsigned char>(title[to]) & 0xC0) == 0x80) --to;
  return title.substr(0, to) + "\xE2\x80\xA6";
}

}  // namespace

std::string SvgText(const ModelStore& store, const std::string& modelName, const ResultChoice& choice) {
  if (store.Slab.Present) return SlabSvgText(store, modelName);
  const Plan plan = PlanOf(store);
  const ResultView r = ResultsOf(store, choice);
  const Extremes extremes = FindExtremes(store, r);
  const double font = plan.Font();
  const double radius = plan.NodeRadius();
  SvgLabels labels(std::max(16.0, 4 * font));

  // The colour scale of the displacement along Z.
  double wMin = 0, wMax = 0;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const double w = r.Displacement(n, 3);
    if (n == 1 || w < wMin) wMin = w;
    if (n == 1 || w > wMax) wMax = w;
  }
  auto colourOf = [&](int32_t n) {
    const double w = r.Displacement(n, 3);
    return Colour(wMax > wMin ? (w - wMin) / (wMax - wMin) : 0.5);
  };

  std::string defs, diagrams, bars, supports, loads, nodes;

  // Bars, coloured from one end's displacement to the other's, and their
  // moment diagrams.
  // A bar with loads along it has a curved diagram, drawn through stations;
  // the extremes count them already.
  const std::vector<std::vector<std::pair<double, double>>> curves = MomentsAlong(store, r);
  const double largestMoment = std::fabs(extremes.moment);
  const double momentScale = largestMoment > 0 ? plan.MomentDepth() / largestMoment : 0;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int32_t i = store.BarStartNode[b], j = store.BarEndNode[b];
    const auto [x1, y1, x2, y2, length, ux, uy, nx, ny] = Drawn(plan, store, b);
    std::string id = "g";
    id += std::to_string(b);
    defs += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + Pixels(x1) + "\" y1=\"" + Pixels(y1) +
            "\" x2=\"" + Pixels(x2) + "\" y2=\"" + Pixels(y2) + "\"><stop offset=\"0\" stop-color=\"" + colourOf(i) +
            "\"/><stop offset=\"1\" stop-color=\"" + colourOf(j) + "\"/></linearGradient>\n";
    const double m1 = MomentAtStart(r, b), m2 = MomentAtEnd(r, b);
    bars += "<line class=\"bar\" x1=\"" + Pixels(x1) + "\" y1=\"" + Pixels(y1) + "\" x2=\"" + Pixels(x2) + "\" y2=\"" + Pixels(y2) +
            "\" stroke=\"url(#" + id + ")\" stroke-width=\"" + Pixels(plan.BarWidth()) + "\"><title>Bar " +
            std::to_string(b) + ", node " + std::to_string(i) + " to " + std::to_string(j) + ", length " +
            Short(store.BarRecord[b].Length) + ": bending moment " + Short(m1) + " to " + Short(m2) +
            ", torsion " + Short(r.EndForce(b, 1)) + "</title></line>\n";
    const auto& curve = curves[static_cast<std::size_t>(b)];
    if (!curve.empty()) {
      const double L = store.BarRecord[b].Length;
      std::string points = Pixels(x1) + "," + Pixels(y1);
      for (const auto& [x, m] : curve) {
        const double along = L > 0 ? x / L * length : 0, depth = m * momentScale;
        points += ' ';
        points += Pixels(x1 + ux * along + nx * depth);
        points += ',';
        points += Pixels(y1 + uy * along + ny * depth);
      }
      diagrams += "<polygon class=\"moment\" points=\"" + points + " " + Pixels(x2) + "," + Pixels(y2) + "\"/>\n";
    } else if (m1 != 0 || m2 != 0) {
      const double d1 = m1 * momentScale, d2 = m2 * momentScale;
      diagrams += "<polygon class=\"moment\" points=\"" + Pixels(x1) + "," + Pixels(y1) + " " + Pixels(x1 + nx * d1) + "," +
                  Pixels(y1 + ny * d1) + " " + Pixels(x2 + nx * d2) + "," + Pixels(y2 + ny * d2) + " " + Pixels(x2) + "," +
                  Pixels(y2) + "\"/>\n";
    }
  }

  // Loads along the bars, to one scale for forces per length and another
  // for torques per length: a load toward −Z lies on the side away from the
  // moment diagram, one toward +Z on its side.
  const double cell0 = plan.SupportCell();
  const double barSymbol = std::max(radius * 1.5, cell0);
  std::string barLoads;
  // Their labels wait for the node numbers and the nodal loads.
  struct PendingLabel {
    double x, y;
    std::string text;
    double size;
  };
  std::vector<PendingLabel> barLabels;
  {
    double largest[2] = {0, 0};  // forces, torques
    for (const auto& [load, factor] : r.BarLoads) {
      const bool torque = load->Kind == BarLoadKind::TorqueAlong;
      if (load->Kind != BarLoadKind::Uniform && load->Kind != BarLoadKind::Linear && !torque) continue;
      largest[torque] = std::max({largest[torque], std::fabs(load->Value1 * factor), std::fabs(load->Value2 * factor)});
    }
    const double depth = std::min(0.12 * plan.bar, 24.0);
    for (const auto& [load, factor] : r.BarLoads) {
      const int32_t b = load->Bar;
      const DrawnBar d = Drawn(plan, store, b);
      const double L = store.BarRecord[b].Length;
      auto along = [&](double x) { return L > 0 ? x / L * d.length : 0.0; };
      const double s1 = along(load->From), s2 = along(load->To);
      const double px = d.x1 + d.ux * s1, py = d.y1 + d.uy * s1;
      const double v1 = load->Value1 * factor, v2 = load->Value2 * factor;
      switch (load->Kind) {
        case BarLoadKind::Uniform:
        case BarLoadKind::Linear:
        case BarLoadKind::TorqueAlong: {
          const bool torque = load->Kind == BarLoadKind::TorqueAlong;
          const double scale = largest[torque] > 0 ? depth / largest[torque] : 0;
          const double qx = d.x1 + d.ux * s2, qy = d.y1 + d.uy * s2;
          const double o1 = v1 * scale, o2 = v2 * scale;
          barLoads += std::string("<polygon class=\"") + (torque ? "torque-load" : "bar-load") + "\" points=\"" +
                      Pixels(px) + "," + Pixels(py) + " " + Pixels(px + d.nx * o1) + "," + Pixels(py + d.ny * o1) + " " +
                      Pixels(qx + d.nx * o2) + "," + Pixels(qy + d.ny * o2) + " " + Pixels(qx) + "," + Pixels(qy) +
                      "\"><title>Bar " + std::to_string(b) + ": " + (torque ? "torque " : "load ") + Short(v1) +
                      (v1 != v2 ? " to " + Short(v2) : std::string()) + " per length from " + Short(load->From) +
                      " to " + Short(load->To) + "</title></polygon>\n";
          const double mid = (o1 + o2) / 2, sign = mid < 0 ? -1 : 1;
          const std::string text = (torque ? "t " : "q ") + Short(v1) + (v1 != v2 ? "\xE2\x80\xA6" + Short(v2) : std::string());
          barLabels.push_back({(px + qx) / 2 + d.nx * (mid + sign * 0.8 * font), (py + qy) / 2 + d.ny * (mid + sign * 0.8 * font),
                       text, font * 0.9});
          break;
        }
        case BarLoadKind::Point:
          barLoads += "<g class=\"load\">" + ForceSymbol(px, py, barSymbol, v1 > 0) + "<title>Bar " + std::to_string(b) +
                      ": force " + Short(v1) + " at " + Short(load->From) + "</title></g>\n";
          barLabels.push_back({px - d.nx * (barSymbol + 0.9 * font), py - d.ny * (barSymbol + 0.9 * font), Short(v1), font});
          break;
        case BarLoadKind::Moment:
        case BarLoadKind::Torque: {
          // A couple about local y = (−sin, cos) in the plan, a torque about
          // local x along the bar; on the screen Y runs down.
          const bool couple = load->Kind == BarLoadKind::Moment;
          const double c = store.BarRecord[b].Cos, sn = store.BarRecord[b].Sin;
          double dx = couple ? -sn : c, dy = couple ? -c : -sn;
          if (v1 < 0) dx = -dx, dy = -dy;
          const double arrow = std::clamp(plan.bar * 0.3, 10.0, 40.0);
          barLoads += "<g class=\"load\">" + MomentSymbol(px, py, dx, dy, arrow) + "<title>Bar " + std::to_string(b) +
                      (couple ? ": couple " : ": torque ") + Short(v1) + " at " + Short(load->From) + "</title></g>\n";
          barLabels.push_back({px + dx * (arrow + font), py + dy * (arrow + font), (couple ? "M " : "T ") + Short(v1), font});
          break;
        }
        case BarLoadKind::Temperature: {
          const double mx = (d.x1 + d.x2) / 2, my = (d.y1 + d.y2) / 2;
          barLabels.push_back({mx - d.nx * 1.6 * font, my - d.ny * 1.6 * font, std::string("\xCE\x94T ") + Short(v1), font * 0.9});
          break;
        }
      }
    }
  }

  // Nodes and supports; the place of a force symbol, up and left of its node.
  const double cell = plan.SupportCell();
  const double symbol = std::max(radius * 1.8, cell * 1.2);
  const double symbolOffset = radius + 1.6 * symbol;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const double x = plan.X(store.NodeX[n]), y = plan.Y(store.NodeY[n]);
    nodes += "<circle class=\"node\" cx=\"" + Pixels(x) + "\" cy=\"" + Pixels(y) + "\" r=\"" + Pixels(radius) + "\" fill=\"" +
             colourOf(n) + "\" stroke=\"#000\" stroke-width=\"" + Pixels(radius / 4) + "\"><title>Node " +
             std::to_string(n) + " (" + Short(store.NodeX[n]) + ", " + Short(store.NodeY[n]) + "): displacement Z " +
             Short(r.Displacement(n, 3)) + ", rotations " + Short(r.Displacement(n, 1)) + ", " +
             Short(r.Displacement(n, 2)) + "</title></circle>\n";
    if (IsSupported(store, n)) {
      bool fixed[4] = {};
      for (int k = 1; k <= 3; ++k) fixed[k] = IsFixed(store.NodalRestraints(n, k));
      supports += "<g class=\"support\">" + SupportCells(x, y + radius + cell, cell, fixed) + "</g>\n";
      labels.Reserve(x - 1.5 * cell, y + radius + cell / 2, x + 1.5 * cell, y + radius + 1.5 * cell);
    }
    if ((*r.AppliedLoads)(n, 3) != 0) {
      labels.Reserve(x - symbolOffset - symbol, y - symbolOffset - symbol, x - symbolOffset + symbol,
                     y - symbolOffset + symbol);
    }
  }

  // Labels, most important first: the largest moment, node numbers, loads,
  // then bar numbers and moment values where bars are long enough for them.
  auto placeMoment = [&](int32_t b, int end) {
    const auto [x1, y1, x2, y2, length, ux, uy, nx, ny] = Drawn(plan, store, b);
    const double m = end == 0 ? MomentAtStart(r, b) : MomentAtEnd(r, b);
    if (m == 0) return;
    const double along = end == 0 ? 0.12 * length : 0.88 * length;
    const double depth = m * momentScale + (m > 0 ? 1 : -1) * 0.8 * font;
    labels.Place(x1 + ux * along + nx * depth, y1 + uy * along + ny * depth, Short(m), font * 0.9, "moment-value");
  };
  // The largest moment inside a loaded bar, away from its ends.
  auto placeInside = [&](int32_t b) {
    const double best = extremes.moment, at = extremes.momentPosition;
    // Where it is no larger than at an end, the end's label says it.
    const double ends = std::max(std::fabs(MomentAtStart(r, b)), std::fabs(MomentAtEnd(r, b)));
    if (best == 0 || !(std::fabs(best) > ends * (1 + 1e-3))) return;
    const auto [x1, y1, x2, y2, length, ux, uy, nx, ny] = Drawn(plan, store, b);
    const double along = store.BarRecord[b].Length > 0 ? at / store.BarRecord[b].Length * length : 0;
    const double depth = best * momentScale + (best > 0 ? 1 : -1) * 0.8 * font;
    labels.Place(x1 + ux * along + nx * depth, y1 + uy * along + ny * depth, Short(best), font * 0.9, "moment-value");
  };
  if (extremes.momentBar > 0) {
    if (extremes.momentNode > 0) {
      placeMoment(extremes.momentBar, extremes.momentNode == store.BarStartNode[extremes.momentBar] ? 0 : 1);
    } else {
      placeInside(extremes.momentBar);
    }
  }
  if (extremes.displacementNode > 0) {
    const int32_t n = extremes.displacementNode;
    nodes += Circle(plan.X(store.NodeX[n]), plan.Y(store.NodeY[n]), radius * 2.2,
                    "fill=\"none\" stroke=\"#d00\" stroke-width=\"1.5\"");
  }
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const std::string text = std::to_string(n);
    labels.Place(plan.X(store.NodeX[n]) + radius + 0.3 * font * static_cast<double>(text.size()) + 1,
                 plan.Y(store.NodeY[n]) - radius - 0.5 * font, text, font, "node-number");
  }
  const double arrow = std::clamp(plan.bar * 0.3, 10.0, 40.0);
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const double x = plan.X(store.NodeX[n]), y = plan.Y(store.NodeY[n]);
    std::string g;
    const double fz = (*r.AppliedLoads)(n, 3);
    if (fz != 0) {
      const double sx = x - symbolOffset, sy = y - symbolOffset;
      g += ForceSymbol(sx, sy, symbol, fz > 0);
      const std::string text = Short(fz);
      labels.Place(sx - symbol - 0.31 * font * static_cast<double>(text.size()) - 0.4 * font - 2, sy, text, font,
                   "load");
    }
    // Moment vectors from the node along ±X and ±Y, by the right-hand rule.
    for (int k = 1; k <= 2; ++k) {
      const double m = (*r.AppliedLoads)(n, k);
      if (m == 0) continue;
      const double dx = k == 1 ? (m > 0 ? 1 : -1) : 0, dy = k == 2 ? (m > 0 ? -1 : 1) : 0;
      g += MomentSymbol(x, y, dx, dy, arrow);
      const std::string text = std::string(k == 1 ? "Mx " : "My ") + Short(m);
      labels.Place(x + dx * (arrow + 0.31 * font * static_cast<double>(text.size()) + 3), y + dy * (arrow + font),
                   text, font, "load");
    }
    if (!g.empty()) loads += "<g class=\"load\">" + g + "</g>\n";
  }
  for (const PendingLabel& label : barLabels) labels.Place(label.x, label.y, label.text, label.size, "load");
  if (plan.bar >= 25) {
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      // On the side away from the sagging moments.
      const DrawnBar d = Drawn(plan, store, b);
      const double away = -(plan.BarWidth() + 0.8 * font);
      labels.Place((d.x1 + d.x2) / 2 + d.nx * away, (d.y1 + d.y2) / 2 + d.ny * away, BarLabel(b), font * 0.9,
                   "bar-number");
    }
  }
  if (plan.bar >= 40) {
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      placeMoment(b, 0);
      placeMoment(b, 1);
      placeInside(b);
    }
  }

  // The panel: title block and legends.
  const double planHeight = plan.Height();
  double height = std::max(planHeight, PanelHeight);
  std::string panel;
  double row = 40;
  auto say = [&](const std::string& text, double size = PanelFont, const char* weight = "normal") {
    panel += "<text x=\"" + Pixels(PanelX) + "\" y=\"" + Pixels(row) + "\" font-size=\"" + Pixels(size) + "\" font-weight=\"" +
             weight + "\">" + XmlText(text) + "</text>\n";
    row += size * 1.45;
  };
  int32_t supported = 0;
  for (int32_t n = 1; n <= store.NodeCount; ++n) supported += IsSupported(store, n) ? 1 : 0;
  auto at = [](int32_t node) { return node > 0 ? " at node " + std::to_string(node) : std::string(); };
  auto in = [](int32_t bar) { return bar > 0 ? " in bar " + std::to_string(bar) : std::string(); };
  say("Lorvana grillage", 18, "bold");
  say(ShownName(modelName), PanelFont, "bold");
  if (!r.Title.empty()) say(ShownStart(r.Title), PanelFont, "bold");
  say(Counted(store.NodeCount, "node", "nodes") + ", " + Counted(store.BarCount, "bar", "bars") + ", " +
      std::to_string(supported) + " supported");
  row += 6;
  say("Largest displacement along Z:", PanelFont, "bold");
  say("  " + Short(extremes.displacementZ) + at(extremes.displacementNode));
  say("Largest bending moment (sagging +):", PanelFont, "bold");
  say("  " + Short(extremes.moment) + in(extremes.momentBar) + MomentPlace(store, extremes));
  say("Largest torsional moment:", PanelFont, "bold");
  say("  " + Short(extremes.torsion) + in(extremes.torsionBar));
  say("Largest reaction along Z:", PanelFont, "bold");
  say("  " + Short(extremes.reactionZ) + at(extremes.reactionNode));
  say("Equilibrium residual (Mx, My, Fz):", PanelFont, "bold");
  say("  " + Short(r.Equilibrium->Residual[1]) + ", " + Short(r.Equilibrium->Residual[2]) + ", " +
      Short(r.Equilibrium->Residual[3]));

  // Colour scale, the lowest value at the bottom.
  row += 10;
  say("Displacement along Z", PanelFont, "bold");
  const double barTop = row - 4, barHeight = 160;
  defs += "<linearGradient id=\"colour-scale\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">";
  for (int i = 0; i < 5; ++i) defs += "<stop offset=\"" + Pixels(i / 4.0) + "\" stop-color=\"" + Colour(i / 4.0) + "\"/>";
  defs += "</linearGradient>\n";
  panel += Rect(PanelX, barTop, 22, barHeight, "fill=\"url(#colour-scale)\" stroke=\"#000\" stroke-width=\"0.5\"") + "\n";
  const int ticks = wMax > wMin ? 5 : 1;
  for (int t = 0; t < ticks; ++t) {
    const double f = ticks > 1 ? t / 4.0 : 0.5;
    const double y = barTop + barHeight * (1 - f);
    panel += Line(PanelX + 22, y, PanelX + 28, y, "stroke=\"#000\"") + "<text x=\"" + Pixels(PanelX + 32) + "\" y=\"" +
             Pixels(y) + "\" dy=\"0.35em\" font-size=\"12\">" + Short(wMin + f * (wMax - wMin)) + "</text>\n";
  }
  row = barTop + barHeight + 28;

  // Symbols.
  say("Supports: cells for rotation about X,", PanelFont, "bold");
  say("rotation about Y, translation along Z;", PanelFont, "bold");
  say("filled where fixed", PanelFont, "bold");
  const bool allFixed[4] = {false, true, true, true}, onlyZ[4] = {false, false, false, true};
  panel += SupportCells(PanelX + 20, row, 8, allFixed) + "<text x=\"" + Pixels(PanelX + 40) + "\" y=\"" + Pixels(row) +
           "\" dy=\"0.35em\" font-size=\"12\">fully fixed</text>";
  panel += SupportCells(PanelX + 150, row, 8, onlyZ) + "<text x=\"" + Pixels(PanelX + 170) + "\" y=\"" + Pixels(row) +
           "\" dy=\"0.35em\" font-size=\"12\">held along Z</text>\n";
  row += 28;
  panel += ForceSymbol(PanelX + 10, row, 7, true) + "<text x=\"" + Pixels(PanelX + 24) + "\" y=\"" + Pixels(row) +
           "\" dy=\"0.35em\" font-size=\"12\">force +Z</text>";
  panel += ForceSymbol(PanelX + 100, row, 7, false) + "<text x=\"" + Pixels(PanelX + 114) + "\" y=\"" + Pixels(row) +
           "\" dy=\"0.35em\" font-size=\"12\">force \xE2\x88\x92Z</text>";
  panel += MomentSymbol(PanelX + 186, row, 1, 0, 22) + "<text x=\"" + Pixels(PanelX + 214) + "\" y=\"" + Pixels(row) +
           "\" dy=\"0.35em\" font-size=\"12\">moment</text>\n";
  row += 30;
  panel += "<polygon class=\"moment\" points=\"" + Pixels(PanelX) + "," + Pixels(row - 6) + " " + Pixels(PanelX) + "," + Pixels(row + 8) +
           " " + Pixels(PanelX + 40) + "," + Pixels(row - 2) + " " + Pixels(PanelX + 40) + "," + Pixels(row - 6) + "\"/>" +
           Line(PanelX, row - 6, PanelX + 40, row - 6, "stroke=\"#555\" stroke-width=\"2\"") + "<text x=\"" +
           Pixels(PanelX + 48) + "\" y=\"" + Pixels(row) + "\" dy=\"0.35em\" font-size=\"12\">bending moment: sagging is</text>\n";
  row += 24;
  say("drawn below bars along X, right of bars along Y;", 12);
  say("[n] bar numbers, n node numbers;", 12);
  say("red ring: largest displacement along Z", 12);
  if (!r.BarLoads.empty()) {
    say("loads along bars: toward \xE2\x88\x92Z on the side", 12);
    say("away from the moment diagram", 12);
  }

  // Scale bar and axes under the plan.
  const double length = RoundLength(120 / plan.scale);
  const double sx = Margin, sy = planHeight - 18;
  std::string scale = Line(sx, sy, sx + length * plan.scale, sy, "stroke=\"#000\" stroke-width=\"2\"") +
                      Line(sx, sy - 4, sx, sy + 4, "stroke=\"#000\"") +
                      Line(sx + length * plan.scale, sy - 4, sx + length * plan.scale, sy + 4, "stroke=\"#000\"") +
                      "<text x=\"" + Pixels(sx + length * plan.scale + 6) + "\" y=\"" + Pixels(sy) +
                      "\" dy=\"0.35em\" font-size=\"12\">" + Short(length) + "</text>\n";
  const double ax = PanelX - 50, ay = planHeight - 18;
  scale += Line(ax, ay, ax + 30, ay, "stroke=\"#000\"") +
           Line(ax, ay, ax, ay - 30, "stroke=\"#000\"") + "<text x=\"" + Pixels(ax + 34) + "\" y=\"" + Pixels(ay) +
           "\" dy=\"0.35em\" font-size=\"12\">X</text><text x=\"" + Pixels(ax) + "\" y=\"" + Pixels(ay - 38) +
           "\" text-anchor=\"middle\" font-size=\"12\">Y</text>\n";

  // The lines of a load case or combination may take the panel past the
  // usual height.
  if (!r.Title.empty()) height = std::max(height, row + 10);

  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Pixels(CanvasWidth) + "\" height=\"" + Pixels(height) +
         "\" viewBox=\"0 0 " + Pixels(CanvasWidth) + " " + Pixels(height) + "\" font-family=\"" + FontFamily + "\">\n";
  svg += "<title>Lorvana: " + XmlText(modelName) + "</title>\n";
  svg += "<style>\n"
         ".moment{fill:#e8a33c;fill-opacity:0.45;stroke:#9a6212;stroke-width:0.8}\n"
         "text{fill:#000}\n"
         "#labels text{text-anchor:middle;paint-order:stroke;stroke:#fff;stroke-width:2.5px;stroke-linejoin:round}\n"
         "#labels .load{fill:#b00}\n"
         "#labels .bar-number{fill:#333}\n"
         "#labels .moment-value{fill:#7a4a00}\n";
  if (!r.BarLoads.empty()) {
    svg += ".bar-load{fill:#b00;fill-opacity:0.18;stroke:#b00;stroke-width:0.8}\n"
           ".torque-load{fill:#60b;fill-opacity:0.15;stroke:#60b;stroke-width:0.8;stroke-dasharray:3 2}\n";
  }
  svg += "</style>\n";
  svg += "<defs>\n" + defs + "</defs>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  svg += "<g id=\"diagrams\">\n" + diagrams + "</g>\n";
  svg += "<g id=\"bars\" stroke-linecap=\"round\">\n" + bars + "</g>\n";
  svg += "<g id=\"supports\">\n" + supports + "</g>\n";
  if (!r.BarLoads.empty()) svg += "<g id=\"bar-loads\">\n" + barLoads + "</g>\n";
  svg += "<g id=\"loads\">\n" + loads + "</g>\n";
  svg += "<g id=\"nodes\">\n" + nodes + "</g>\n";
  svg += "<g id=\"labels\">\n" + labels.svg + "</g>\n";
  svg += "<g id=\"scale\">\n" + scale + "</g>\n";
  svg += Line(PanelX - 12, 10, PanelX - 12, height - 10, "stroke=\"#ccc\"") + "\n";
  svg += "<g id=\"panel\">\n" + panel + "</g>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace lorvana
