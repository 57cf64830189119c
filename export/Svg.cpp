// The grid in plan, to scale, with its results: one self-contained SVG.
//
// The plan has X to the right and Y up. Symbols and labels are sized from
// the median bar as drawn, so a grid of two nodes gets large ones and a
// floor of 2000 nodes small ones; a label that would overlap one already
// placed is left out, the more important ones being placed first; bar
// numbers and moment values are left out where bars are too short for them.
// Every node and bar is drawn whatever happens to its labels, with a
// tooltip of its values. The page is cut to what is drawn, its text beside
// the plan or under it.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "export/Export.h"
#include "export/Results.h"
#include "export/SlabExport.h"
#include "export/SvgLabels.h"
#include "export/SvgPanel.h"
#include "export/SvgText.h"
#include "model/Errors.h"

namespace lorvana {

namespace {

using namespace svg_text;

constexpr double PlanSide = 860;  // the plan fits a square of this side
constexpr double PanelFont = 13;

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
  double xMin = 0, yMax = 0, scale = 1;
  double bar = 80;  // the median bar, in pixels
  double X(double x) const { return (x - xMin) * scale; }
  double Y(double y) const { return (yMax - y) * scale; }
  double Font() const { return LabelFont(bar); }
  double NodeRadius() const { return std::clamp(0.07 * bar, 1.5, 5.0); }
  double BarWidth() const { return std::clamp(0.05 * bar, 1.0, 4.0); }
  double SupportCell() const { return std::clamp(0.1 * bar, 2.5, 7.0); }
  double MomentDepth() const { return lorvana::MomentDepth(bar); }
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
// toward the side where sagging moments are drawn.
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
  const double sense = SaggingSense(store.BarRecord[b].Cos, store.BarRecord[b].Sin);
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

// The loads along one bar of one kind (forces or torques per length), each
// with its factor, added up as they act: two on the same stretch add, and
// one toward −Z partly cancels one toward +Z.
struct LoadSum {
  std::vector<std::pair<const BarLoad*, double>> loads;

  // The sum at both ends of every stretch between the loads' ends, along
  // the bar: (x, q) at the start and at the end of each.
  std::vector<std::pair<double, double>> Ordinates() const {
    std::vector<double> xs;
    for (const auto& [load, factor] : loads) xs.insert(xs.end(), {load->From, load->To});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<std::pair<double, double>> ordinates;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
      double qa = 0, qb = 0;
      for (const auto& [load, factor] : loads) {
        if (load->From > xs[k] || load->To < xs[k + 1]) continue;
        const double slope = (load->Value2 - load->Value1) / (load->To - load->From);
        qa += factor * (load->Value1 + slope * (xs[k] - load->From));
        qb += factor * (load->Value1 + slope * (xs[k + 1] - load->From));
      }
      ordinates.emplace_back(xs[k], qa);
      ordinates.emplace_back(xs[k + 1], qb);
    }
    return ordinates;
  }

  // "q -6.5", "q -1…-3"; for several, their sum with how many there are:
  // "q -14.7 (2 cargas)", or over different stretches the largest ordinate,
  // "q até -14.7 (3 cargas)".
  std::string Label(std::string_view prefix) const {
    const auto ordinates = Ordinates();
    const bool oneStretch = ordinates.size() == 2;
    std::string text(prefix);
    if (oneStretch) {
      const double qa = ordinates[0].second, qb = ordinates[1].second;
      text += Short(qa);
      if (qa != qb) text += std::string(ValuesBetween) + Short(qb);
    } else {
      text += std::string(UpTo) + Short(Largest(ordinates));
    }
    if (loads.size() > 1) text += LoadCount(loads.size());
    return text;
  }

  static double Largest(const std::vector<std::pair<double, double>>& ordinates) {
    double largest = 0;
    for (const auto& [x, q] : ordinates) {
      if (std::fabs(q) > std::fabs(largest)) largest = q;
    }
    return largest;
  }
};

// Concentrated loads of one kind at one place on a bar, added up.
struct LoadsAt {
  BarLoadKind kind;
  double at;
  double sum = 0;
  std::vector<std::pair<const BarLoad*, double>> loads;
};

// "Barra 3: carga ...; carga ...": every load of a group, for its tooltip.
std::string LoadsTip(const ModelStore& store, int32_t b, const std::vector<std::pair<const BarLoad*, double>>& loads) {
  std::string text = std::string(BarTip) + std::to_string(b) + ": ";
  for (std::size_t k = 0; k < loads.size(); ++k) {
    if (k > 0) text += LoadsSeparator;
    text += BarLoadName(store, *loads[k].first, loads[k].second);
  }
  return text;
}

}  // namespace

std::string SvgText(const ModelStore& store, const std::string& modelName, const ResultChoice& choice) {
  if (store.Slab.Present) return SlabSvgText(store, modelName);
  const Plan plan = PlanOf(store);
  const ResultView r = ResultsOf(store, choice);
  const Extremes extremes = FindExtremes(store, r);
  const DrawingUnits units = svg_text::UnitsOf(store);
  const double font = plan.Font();
  const double radius = plan.NodeRadius();
  SvgLabels labels(font);
  Bounds bounds;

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
    bounds.Add(x1, y1, x2, y2);
    std::string id = "g";
    id += std::to_string(b);
    defs += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + Pixels(x1) + "\" y1=\"" + Pixels(y1) +
            "\" x2=\"" + Pixels(x2) + "\" y2=\"" + Pixels(y2) + "\"><stop offset=\"0\" stop-color=\"" + colourOf(i) +
            "\"/><stop offset=\"1\" stop-color=\"" + colourOf(j) + "\"/></linearGradient>\n";
    const double m1 = MomentAtStart(r, b), m2 = MomentAtEnd(r, b);
    bars += "<line class=\"bar\" x1=\"" + Pixels(x1) + "\" y1=\"" + Pixels(y1) + "\" x2=\"" + Pixels(x2) + "\" y2=\"" + Pixels(y2) +
            "\" stroke=\"url(#" + id + ")\" stroke-width=\"" + Pixels(plan.BarWidth()) + "\"><title>" +
            XmlText(std::string(BarTip) + std::to_string(b) + std::string(BarNodesTip) + std::to_string(i) +
                    std::string(BarNodesToTip) + std::to_string(j) + std::string(LengthTip) +
                    WithUnit(Short(store.BarRecord[b].Length), units.length, units) + std::string(BendingTip) +
                    Short(m1) + std::string(BendingToTip) + WithUnit(Short(m2), units.moment, units) +
                    std::string(TorsionTip) + WithUnit(Short(r.EndForce(b, 1)), units.moment, units)) +
            "</title></line>\n";
    const auto& curve = curves[static_cast<std::size_t>(b)];
    if (!curve.empty()) {
      const double L = store.BarRecord[b].Length;
      std::string points = Pixels(x1) + "," + Pixels(y1);
      for (const auto& [x, m] : curve) {
        const double along = L > 0 ? x / L * length : 0, depth = m * momentScale;
        const double px = x1 + ux * along + nx * depth, py = y1 + uy * along + ny * depth;
        bounds.Add(px, py);
        points += ' ';
        points += Pixels(px);
        points += ',';
        points += Pixels(py);
      }
      diagrams += "<polygon class=\"moment\" points=\"" + points + " " + Pixels(x2) + "," + Pixels(y2) + "\"/>\n";
    } else if (m1 != 0 || m2 != 0) {
      const double d1 = m1 * momentScale, d2 = m2 * momentScale;
      bounds.Add(x1 + nx * d1, y1 + ny * d1, x2 + nx * d2, y2 + ny * d2);
      diagrams += "<polygon class=\"moment\" points=\"" + Pixels(x1) + "," + Pixels(y1) + " " + Pixels(x1 + nx * d1) + "," +
                  Pixels(y1 + ny * d1) + " " + Pixels(x2 + nx * d2) + "," + Pixels(y2 + ny * d2) + " " + Pixels(x2) + "," +
                  Pixels(y2) + "\"/>\n";
    }
  }

  // Loads along the bars, to one scale for forces per length and another
  // for torques per length: a load toward −Z lies on the side away from the
  // moment diagram, one toward +Z on its side. The loads of one kind on a
  // bar are drawn and labelled as their sum, concentrated loads at one
  // place as theirs, so that the drawing shows what acts.
  const double cell0 = plan.SupportCell();
  const double barSymbol = std::max(radius * 1.5, cell0);
  std::string barLoads;
  // Their labels wait for the node numbers and the nodal loads; each has
  // other places to go where the first is taken, so that two loads on one
  // bar both have theirs.
  struct PendingLabel {
    std::vector<std::pair<double, double>> places;
    std::string text;
    double size;
  };
  std::vector<PendingLabel> barLabels;
  {
    // Bar by bar: the forces per length, the torques per length and the
    // temperatures; and the concentrated loads by kind and place.
    std::vector<std::pair<const BarLoad*, double>> byBar = r.BarLoads;
    std::stable_sort(byBar.begin(), byBar.end(), [](const auto& a, const auto& b) { return a.first->Bar < b.first->Bar; });
    auto eachBar = [&](auto&& use) {
      for (std::size_t first = 0, last = 0; first < byBar.size(); first = last) {
        const int32_t b = byBar[first].first->Bar;
        std::array<LoadSum, 3> sums;
        std::vector<LoadsAt> concentrated;
        for (last = first; last < byBar.size() && byBar[last].first->Bar == b; ++last) {
          const auto& entry = byBar[last];
          const BarLoad& load = *entry.first;
          switch (load.Kind) {
            case BarLoadKind::Uniform:
            case BarLoadKind::Linear: sums[0].loads.push_back(entry); break;
            case BarLoadKind::TorqueAlong: sums[1].loads.push_back(entry); break;
            case BarLoadKind::Temperature: sums[2].loads.push_back(entry); break;
            default: {
              auto group = std::find_if(concentrated.begin(), concentrated.end(),
                                        [&](const LoadsAt& g) { return g.kind == load.Kind && g.at == load.From; });
              if (group == concentrated.end()) group = concentrated.insert(concentrated.end(), {load.Kind, load.From, 0, {}});
              group->sum += load.Value1 * entry.second;
              group->loads.push_back(entry);
            }
          }
        }
        use(b, sums, concentrated);
      }
    };
    double largest[2] = {0, 0};  // forces, torques
    eachBar([&](int32_t, const std::array<LoadSum, 3>& sums, const std::vector<LoadsAt>&) {
      for (int kind = 0; kind < 2; ++kind) {
        for (const auto& [x, q] : sums[kind].Ordinates()) largest[kind] = std::max(largest[kind], std::fabs(q));
      }
    });
    const double depth = std::min(0.12 * plan.bar, 24.0);
    eachBar([&](int32_t b, const std::array<LoadSum, 3>& sums, const std::vector<LoadsAt>& concentrated) {
      const DrawnBar d = Drawn(plan, store, b);
      const double L = store.BarRecord[b].Length;
      auto along = [&](double x) { return L > 0 ? x / L * d.length : 0.0; };
      for (int kind = 0; kind < 2; ++kind) {
        const LoadSum& sum = sums[kind];
        if (sum.loads.empty()) continue;
        const bool torque = kind == 1;
        const double scale = largest[kind] > 0 ? depth / largest[kind] : 0;
        const auto ordinates = sum.Ordinates();
        std::string points;
        auto point = [&](double x, double q) {
          const double s = along(x), px = d.x1 + d.ux * s + d.nx * q * scale, py = d.y1 + d.uy * s + d.ny * q * scale;
          bounds.Add(px, py);
          points += Pixels(px) + "," + Pixels(py) + " ";
        };
        point(ordinates.front().first, 0);
        for (const auto& [x, q] : ordinates) point(x, q);
        point(ordinates.back().first, 0);
        points.pop_back();
        barLoads += std::string("<polygon class=\"") + (torque ? "torque-load" : "bar-load") + "\" points=\"" + points +
                    "\"><title>" + XmlText(LoadsTip(store, b, sum.loads)) + "</title></polygon>\n";
        const double q = LoadSum::Largest(ordinates), sign = q < 0 ? -1 : 1;
        const double off = q * scale + sign * 0.8 * font;
        PendingLabel label{{}, sum.Label(torque ? TorquePerLengthLabel : ForcePerLengthLabel), font * 0.9};
        for (double f : {0.5, 0.25, 0.75}) {
          const double s = along(ordinates.front().first + f * (ordinates.back().first - ordinates.front().first));
          label.places.emplace_back(d.x1 + d.ux * s + d.nx * off, d.y1 + d.uy * s + d.ny * off);
        }
        barLabels.push_back(label);
      }
      if (!sums[2].loads.empty()) {
        std::string text(TemperatureLabel);
        for (std::size_t k = 0; k < sums[2].loads.size(); ++k) {
          if (k > 0) text += ", ";
          text += Short(sums[2].loads[k].first->Value1 * sums[2].loads[k].second);
        }
        const double mx = (d.x1 + d.x2) / 2, my = (d.y1 + d.y2) / 2;
        barLabels.push_back({{{mx - d.nx * 1.6 * font, my - d.ny * 1.6 * font}, {mx + d.nx * 1.6 * font, my + d.ny * 1.6 * font}},
                             text, font * 0.9});
      }
      for (const LoadsAt& group : concentrated) {
        const double s = along(group.at);
        const double px = d.x1 + d.ux * s, py = d.y1 + d.uy * s;
        const std::string count = group.loads.size() > 1 ? LoadCount(group.loads.size()) : "";
        const std::string tip = "<title>" + XmlText(LoadsTip(store, b, group.loads)) + "</title>";
        if (group.kind == BarLoadKind::Point) {
          barLoads += "<g class=\"load\">" + ForceSymbol(px, py, barSymbol, group.sum > 0) + tip + "</g>\n";
          bounds.Add(px - barSymbol, py - barSymbol, px + barSymbol, py + barSymbol);
          const double off = barSymbol + 0.9 * font;
          barLabels.push_back({{{px - d.nx * off, py - d.ny * off}, {px + d.nx * off, py + d.ny * off}},
                               Short(group.sum) + count, font});
        } else {
          // A couple about local y = (−sin, cos) in the plan, a torque about
          // local x along the bar; on the screen Y runs down.
          const bool couple = group.kind == BarLoadKind::Moment;
          const double c = store.BarRecord[b].Cos, sn = store.BarRecord[b].Sin;
          double dx = couple ? -sn : c, dy = couple ? -c : -sn;
          if (group.sum < 0) dx = -dx, dy = -dy;
          const double arrow = std::clamp(plan.bar * 0.3, 10.0, 40.0);
          barLoads += "<g class=\"load\">" + MomentSymbol(px, py, dx, dy, arrow) + tip + "</g>\n";
          bounds.Add(px, py, px + dx * arrow, py + dy * arrow);
          barLabels.push_back({{{px + dx * (arrow + font), py + dy * (arrow + font)},
                                {px + dx * (arrow + 2.5 * font), py + dy * (arrow + 2.5 * font)}},
                               std::string(couple ? CoupleLabel : TorqueLabel) + Short(group.sum) + count, font});
        }
      }
    });
  }

  // Nodes and supports; the place of a force symbol, up and left of its node.
  const double cell = plan.SupportCell();
  const double symbol = std::max(radius * 1.8, cell * 1.2);
  const double symbolOffset = radius + 1.6 * symbol;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const double x = plan.X(store.NodeX[n]), y = plan.Y(store.NodeY[n]);
    bounds.Add(x - radius * 2.2, y - radius * 2.2, x + radius * 2.2, y + radius * 2.2);
    nodes += "<circle class=\"node\" cx=\"" + Pixels(x) + "\" cy=\"" + Pixels(y) + "\" r=\"" + Pixels(radius) + "\" fill=\"" +
             colourOf(n) + "\" stroke=\"#000\" stroke-width=\"" + Pixels(radius / 4) + "\"><title>" +
             XmlText(std::string(NodeTip) + std::to_string(n) + " (" + Short(store.NodeX[n]) + ", " +
                     Short(store.NodeY[n]) + ")" + std::string(DisplacementTip) +
                     WithUnit(Short(r.Displacement(n, 3)), units.length, units) + std::string(RotationsTip) +
                     Short(r.Displacement(n, 1)) + ", " + WithUnit(Short(r.Displacement(n, 2)), units.rotation, units)) +
             "</title></circle>\n";
    if (IsSupported(store, n)) {
      bool fixed[4] = {};
      for (int k = 1; k <= 3; ++k) fixed[k] = IsFixed(store.NodalRestraints(n, k));
      supports += "<g class=\"support\">" + SupportCells(x, y + radius + cell, cell, fixed) + "</g>\n";
      labels.Reserve(x - 1.5 * cell, y + radius + cell / 2, x + 1.5 * cell, y + radius + 1.5 * cell);
      bounds.Add(x - 1.5 * cell, y + radius + 1.5 * cell);
    }
    if ((*r.AppliedLoads)(n, 3) != 0) {
      labels.Reserve(x - symbolOffset - symbol, y - symbolOffset - symbol, x - symbolOffset + symbol,
                     y - symbolOffset + symbol);
      bounds.Add(x - symbolOffset - symbol, y - symbolOffset - symbol);
    }
  }

  // Labels, most important first: the largest moment, node numbers, loads,
  // then bar numbers and moment values where bars are long enough for them.
  auto placeMoment = [&](int32_t b, int end) {
    const auto [x1, y1, x2, y2, length, ux, uy, nx, ny] = Drawn(plan, store, b);
    const double m = end == 0 ? MomentAtStart(r, b) : MomentAtEnd(r, b);
    if (m == 0) return;
    const double along = end == 0 ? 0.12 * length : 0.88 * length;
    const LabelSpot spot = BeyondDiagram(x1 + ux * along, y1 + uy * along, nx, ny, m, momentScale, 0.8 * font);
    labels.Place(spot.x, spot.y, Short(m), font * 0.9, "moment-value");
  };
  // The largest moment inside a loaded bar, away from its ends: at every
  // station but the first and the last, as FindExtremes takes it.
  auto placeInside = [&](int32_t b) {
    const auto& curve = curves[static_cast<std::size_t>(b)];
    double best = 0, at = 0;
    for (std::size_t i = 1; i + 1 < curve.size(); ++i) {
      if (std::fabs(curve[i].second) > std::fabs(best)) best = curve[i].second, at = curve[i].first;
    }
    // Where it is no larger than at an end, the end's label says it.
    const double ends = std::max(std::fabs(MomentAtStart(r, b)), std::fabs(MomentAtEnd(r, b)));
    if (best == 0 || !(std::fabs(best) > ends * (1 + 1e-3))) return;
    const auto [x1, y1, x2, y2, length, ux, uy, nx, ny] = Drawn(plan, store, b);
    const double along = store.BarRecord[b].Length > 0 ? at / store.BarRecord[b].Length * length : 0;
    const LabelSpot spot = BeyondDiagram(x1 + ux * along, y1 + uy * along, nx, ny, best, momentScale, 0.8 * font);
    labels.Place(spot.x, spot.y, Short(best), font * 0.9, "moment-value");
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
      bounds.Add(x + dx * arrow, y + dy * arrow);
      const std::string text = std::string(k == 1 ? NodeMomentXLabel : NodeMomentYLabel) + Short(m);
      labels.Place(x + dx * (arrow + 0.31 * font * static_cast<double>(Characters(text)) + 3), y + dy * (arrow + font),
                   text, font, "load");
    }
    if (!g.empty()) loads += "<g class=\"load\">" + g + "</g>\n";
  }
  for (const PendingLabel& label : barLabels) {
    for (const auto& [x, y] : label.places) {
      if (labels.Place(x, y, label.text, label.size, "load")) break;
    }
  }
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
  bounds.Add(labels.placed);

  // Scale bar and axes under the plan.
  const double length = RoundLength(120 / plan.scale);
  // Low enough for the axes not to reach what is drawn.
  const double sx = bounds.empty ? 0 : bounds.x0, sy = (bounds.empty ? 0 : bounds.y1) + 50;
  std::string scale = Line(sx, sy, sx + length * plan.scale, sy, "stroke=\"#000\" stroke-width=\"2\"") +
                      Line(sx, sy - 4, sx, sy + 4, "stroke=\"#000\"") +
                      Line(sx + length * plan.scale, sy - 4, sx + length * plan.scale, sy + 4, "stroke=\"#000\"") +
                      SvgPanel::Text(sx + length * plan.scale + 6, sy, WithUnit(Short(length), units.length, units));
  const double ax = std::max(sx + length * plan.scale + 90, bounds.empty ? 0 : bounds.x1 - 40), ay = sy;
  scale += Line(ax, ay, ax + 30, ay, "stroke=\"#000\"") + Line(ax, ay, ax, ay - 30, "stroke=\"#000\"") +
           SvgPanel::Text(ax + 34, ay, "X") + "<text x=\"" + Pixels(ax) + "\" y=\"" + Pixels(ay - 38) +
           "\" text-anchor=\"middle\" font-size=\"12\">Y</text>\n";
  bounds.Add(sx, sy + 8, ax + 44, ay - 48);

  // The text: the title block, the colour scale and the legend of symbols.
  int32_t supported = 0;
  for (int32_t n = 1; n <= store.NodeCount; ++n) supported += IsSupported(store, n) ? 1 : 0;
  auto at = [](int32_t node) { return node > 0 ? std::string(AtNode) + std::to_string(node) : std::string(); };
  auto in = [](int32_t bar) { return bar > 0 ? std::string(InBar) + std::to_string(bar) : std::string(); };
  auto counted = [](int32_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
  };
  SvgPanel title;
  title.Say(std::string(DrawingTitle), 18, true);
  title.Say(ShownName(modelName), PanelFont, true);
  const std::string resultsName =
      ResultsName(store, r.Choice.kind == ResultChoice::Kind::Case, r.Choice.number);
  if (!resultsName.empty()) title.Say(ShownStart(resultsName), PanelFont, true);
  title.Say(counted(store.NodeCount, NodeWord, NodesWord) + ", " + counted(store.BarCount, BarWord, BarsWord) + ", " +
            std::to_string(supported) + " " + std::string(SupportedWord));
  title.Say(UnitsLine(store), 12);
  title.Skip(6);
  title.Say(std::string(LargestDisplacement) + InParentheses(units.length) + std::string(Colon), PanelFont, true);
  title.Say("  " + Short(extremes.displacementZ) + at(extremes.displacementNode));
  title.Say(std::string(LargestMoment) + InParentheses(units.moment) + std::string(SaggingPositive), PanelFont, true);
  title.Say("  " + Short(extremes.moment) + in(extremes.momentBar) + svg_text::MomentPlace(store, extremes));
  title.Say(std::string(LargestTorsion) + InParentheses(units.moment) + std::string(Colon), PanelFont, true);
  title.Say("  " + Short(extremes.torsion) + in(extremes.torsionBar));
  title.Say(std::string(LargestReaction) + InParentheses(units.force) + std::string(Colon), PanelFont, true);
  title.Say("  " + Short(extremes.reactionZ) + at(extremes.reactionNode));
  title.Say(std::string(EquilibriumResidual) + InParentheses(units.moment) + std::string(ResidualForce) +
                InParentheses(units.force) + std::string(Colon),
            PanelFont, true);
  title.Say("  " + Short(r.Equilibrium->Residual[1]) + ", " + Short(r.Equilibrium->Residual[2]) + ", " +
            Short(r.Equilibrium->Residual[3]));

  // Colour scale, the lowest value at the bottom.
  SvgPanel colours(220);
  colours.Say(std::string(DisplacementScale) + InParentheses(units.length), PanelFont, true);
  const double barTop = 4, barHeight = 160;
  defs += "<linearGradient id=\"colour-scale\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">";
  for (int i = 0; i < 5; ++i) defs += "<stop offset=\"" + Pixels(i / 4.0) + "\" stop-color=\"" + Colour(i / 4.0) + "\"/>";
  defs += "</linearGradient>\n";
  std::string scaleBar = Rect(0, barTop, 22, barHeight, "fill=\"url(#colour-scale)\" stroke=\"#000\" stroke-width=\"0.5\"") + "\n";
  const int ticks = wMax > wMin ? 5 : 1;
  for (int t = 0; t < ticks; ++t) {
    const double f = ticks > 1 ? t / 4.0 : 0.5;
    const double y = barTop + barHeight * (1 - f);
    scaleBar += Line(22, y, 28, y, "stroke=\"#000\"") + SvgPanel::Text(32, y, Short(wMin + f * (wMax - wMin)));
  }
  colours.Draw(scaleBar, barTop + barHeight + 16);

  // Symbols.
  SvgPanel legend;
  legend.Say(std::string(SupportsLegend), 12);
  const bool allFixed[4] = {false, true, true, true}, onlyZ[4] = {false, false, false, true};
  legend.Draw(SupportCells(20, 10, 8, allFixed) + SvgPanel::Text(40, 10, std::string(FullyFixed)) +
                  SupportCells(150, 10, 8, onlyZ) + SvgPanel::Text(170, 10, std::string(HeldAlongZ)),
              26);
  const double r0 = 10;
  legend.Draw(ForceSymbol(10, r0, 7, true) + SvgPanel::Text(24, r0, std::string(ForceUp)) + ForceSymbol(100, r0, 7, false) +
                  SvgPanel::Text(114, r0, std::string(ForceDown)) + MomentSymbol(186, r0, 1, 0, 22) +
                  SvgPanel::Text(214, r0, std::string(MomentSymbolLegend)),
              28);
  const double r1 = 10;
  legend.Draw("<polygon class=\"moment\" points=\"0," + Pixels(r1 - 6) + " 0," + Pixels(r1 + 8) + " 40," + Pixels(r1 - 2) +
                  " 40," + Pixels(r1 - 6) + "\"/>" + Line(0, r1 - 6, 40, r1 - 6, "stroke=\"#555\" stroke-width=\"2\"") +
                  SvgPanel::Text(48, r1, std::string(MomentDiagramLegend)),
              26);
  legend.Say(std::string(SaggingSide), 12);
  legend.Say(std::string(NumbersLegend), 12);
  legend.Say(std::string(RingLegend), 12);
  legend.Say(std::string(LoadsLegend) + InParentheses(units.force) + std::string(MomentsInLegend) +
                 InParentheses(units.moment) +
                 (r.BarLoads.empty() ? std::string(LegendEnd)
                                     : std::string(PerLengthLegend) + InParentheses(units.forcePerLength) +
                                           std::string(BarLoadsLegend)),
             12);

  std::string head;
  head += "<style>\n"
          ".moment{fill:#e8a33c;fill-opacity:0.45;stroke:#9a6212;stroke-width:0.8}\n"
          "text{fill:#000}\n"
          "#labels text{text-anchor:middle;paint-order:stroke;stroke:#fff;stroke-width:2.5px;stroke-linejoin:round}\n"
          "#labels .load{fill:#b00}\n"
          "#labels .bar-number{fill:#333}\n"
          "#labels .moment-value{fill:#7a4a00}\n";
  if (!r.BarLoads.empty()) {
    head += ".bar-load{fill:#b00;fill-opacity:0.18;stroke:#b00;stroke-width:0.8}\n"
            ".torque-load{fill:#60b;fill-opacity:0.15;stroke:#60b;stroke-width:0.8;stroke-dasharray:3 2}\n";
  }
  head += "</style>\n";
  head += "<defs>\n" + defs + "</defs>\n";
  std::string drawing;
  drawing += "<g id=\"diagrams\">\n" + diagrams + "</g>\n";
  drawing += "<g id=\"bars\" stroke-linecap=\"round\">\n" + bars + "</g>\n";
  drawing += "<g id=\"supports\">\n" + supports + "</g>\n";
  if (!r.BarLoads.empty()) drawing += "<g id=\"bar-loads\">\n" + barLoads + "</g>\n";
  drawing += "<g id=\"loads\">\n" + loads + "</g>\n";
  drawing += "<g id=\"nodes\">\n" + nodes + "</g>\n";
  drawing += "<g id=\"labels\">\n" + labels.svg + "</g>\n";
  drawing += "<g id=\"scale\">\n" + scale + "</g>\n";
  return SvgPage("Lorvana: " + modelName, head, drawing, bounds, {title, colours, legend});
}

}  // namespace lorvana
