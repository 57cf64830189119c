// Two drawings of the results along the bars, each one self-contained SVG:
// the envelope of bending moments in plan, and the deflected shape of a
// case or combination in an oblique view. Sizes follow from the median bar
// as drawn, so that 2 nodes and 2000 read alike; labels that would overlap
// one already placed are left out, the largest values placed first. Each
// page is cut to what is drawn, its text beside the drawing or under it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "export/AlongBarsExport.h"
#include "export/Results.h"
#include "export/SvgLabels.h"
#include "export/SvgPanel.h"
#include "export/SvgText.h"

namespace lorvana {

namespace {

using namespace svg_text;

constexpr double DrawingSide = 860;  // the grid fits a square of this side

std::string Point(double x, double y) { return Pixels(x) + "," + Pixels(y) + " "; }

// The grid's extent, and the median bar in model units.
struct Extent {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0, bar = 1;
};

Extent ExtentOf(const ModelStore& store) {
  Extent e;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    if (n == 1 || store.NodeX[n] < e.xMin) e.xMin = store.NodeX[n];
    if (n == 1 || store.NodeX[n] > e.xMax) e.xMax = store.NodeX[n];
    if (n == 1 || store.NodeY[n] < e.yMin) e.yMin = store.NodeY[n];
    if (n == 1 || store.NodeY[n] > e.yMax) e.yMax = store.NodeY[n];
  }
  std::vector<double> lengths;
  for (int32_t b = 1; b <= store.BarCount; ++b) lengths.push_back(store.BarRecord[b].Length);
  if (!lengths.empty()) {
    std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
    e.bar = lengths[lengths.size() / 2];
  }
  return e;
}

// The scale that fits `span` model units into `side` pixels; 1 unit when
// the span is empty or beyond the range of doubles.
double Fit(double span, double side) {
  if (!(span > 0) || !std::isfinite(span) || !std::isfinite(side / span)) span = 1;
  return side / span;
}

// The point at x along bar b, in model coordinates.
void AlongBar(const ModelStore& store, int32_t b, double x, double& px, double& py) {
  const int32_t i = store.BarStartNode[b];
  px = store.NodeX[i] + store.BarRecord[b].Cos * x;
  py = store.NodeY[i] + store.BarRecord[b].Sin * x;
}

}  // namespace

std::string EnvelopeSvgText(const ModelStore& store, const std::string& modelName) {
  const Extent e = ExtentOf(store);
  const double scale = Fit(std::max(e.xMax - e.xMin, e.yMax - e.yMin), DrawingSide);
  auto X = [&](double x) { return (x - e.xMin) * scale; };
  auto Y = [&](double y) { return (e.yMax - y) * scale; };
  const DrawingUnits units = svg_text::UnitsOf(store);
  Bounds bounds;
  const double bar = e.bar * scale, font = LabelFont(bar);
  const double depth = MomentDepth(bar);
  const ResultsEnvelope& env = store.Envelope;
  // Without the extension there is nothing to envelope: the bars alone.
  const bool any = env.Bars.Size() == store.BarCount;
  static const std::vector<EnvelopeStation> none;
  auto stationsOf = [&](int32_t b) -> const std::vector<EnvelopeStation>& { return any ? env.Bars[b] : none; };

  // One scale for every bar: the largest moment of the envelope.
  double largest = 0;
  struct Governing {
    double value = 0, x = 0;
    int32_t bar = 0, source = 0;
  } sagging, hogging;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    for (const EnvelopeStation& s : stationsOf(b)) {
      largest = std::max({largest, std::fabs(s.MaxMoment.At.Moment), std::fabs(s.MinMoment.At.Moment)});
      if (sagging.bar == 0 || s.MaxMoment.At.Moment > sagging.value) sagging = {s.MaxMoment.At.Moment, s.X, b, s.MaxMoment.Source};
      if (hogging.bar == 0 || s.MinMoment.At.Moment < hogging.value) hogging = {s.MinMoment.At.Moment, s.X, b, s.MinMoment.Source};
    }
  }
  const double k = largest > 0 && std::isfinite(depth / largest) ? depth / largest : 0;

  // Sagging drawn on the same side as in the drawing of one case.
  std::string curves, bars;
  SvgLabels labels(font);
  struct Mark {
    double x, y, size;
    std::string text;
    const char* colour;
  };
  std::vector<std::pair<double, Mark>> marks;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int32_t i = store.BarStartNode[b], j = store.BarEndNode[b];
    const double c = store.BarRecord[b].Cos, sn = store.BarRecord[b].Sin;
    // The screen's Y runs down: along the bar (c, −sn), its right (sn, c).
    const double sense = SaggingSense(c, sn);
    const double nx = sn * sense, ny = c * sense;
    bars += "<line x1=\"" + Pixels(X(store.NodeX[i])) + "\" y1=\"" + Pixels(Y(store.NodeY[i])) + "\" x2=\"" +
            Pixels(X(store.NodeX[j])) + "\" y2=\"" + Pixels(Y(store.NodeY[j])) + "\" stroke=\"#333\" stroke-width=\"" +
            Pixels(std::clamp(0.04 * bar, 0.8, 3.0)) + "\"><title>" + std::string(BarTip) + std::to_string(b) +
            "</title></line>\n";
    bounds.Add(X(store.NodeX[i]), Y(store.NodeY[i]), X(store.NodeX[j]), Y(store.NodeY[j]));
    const std::vector<EnvelopeStation>& stations = stationsOf(b);
    if (stations.empty()) continue;
    for (int side = 0; side < 2; ++side) {
      std::string points = Point(X(store.NodeX[i]), Y(store.NodeY[i]));
      for (const EnvelopeStation& s : stations) {
        const double m = side == 0 ? s.MaxMoment.At.Moment : s.MinMoment.At.Moment;
        double px, py;
        AlongBar(store, b, s.X, px, py);
        points += Point(X(px) + nx * m * k, Y(py) + ny * m * k);
        bounds.Add(X(px) + nx * m * k, Y(py) + ny * m * k);
      }
      points += Point(X(store.NodeX[j]), Y(store.NodeY[j]));
      curves += std::string("<polygon points=\"") + points + "\" class=\"" + (side == 0 ? "max" : "min") + "\"/>\n";
    }
    // Each bar's largest and least moment, with the combination.
    const EnvelopeStation *most = &stations.front(), *least = &stations.front();
    for (const EnvelopeStation& s : stations) {
      if (s.MaxMoment.At.Moment > most->MaxMoment.At.Moment) most = &s;
      if (s.MinMoment.At.Moment < least->MinMoment.At.Moment) least = &s;
    }
    for (int side = 0; side < 2; ++side) {
      const EnvelopeStation& s = side == 0 ? *most : *least;
      const EnvelopeExtreme& x = side == 0 ? s.MaxMoment : s.MinMoment;
      // The largest sagging and the largest hogging moment: a bar that does
      // not sag, or does not hog, has no label for it.
      const double m = x.At.Moment;
      if (side == 0 ? !(m > 0) : !(m < 0)) continue;
      double px, py;
      AlongBar(store, b, s.X, px, py);
      const LabelSpot spot = BeyondDiagram(X(px), Y(py), nx, ny, m, k, 0.9 * font);
      marks.push_back({std::fabs(m), {spot.x, spot.y, font * 0.9, Short(m) + " (" + std::to_string(x.Source) + ")",
                                       side == 0 ? "#8a4b00" : "#1f4e8c"}});
    }
  }
  // Bars too short on the drawing for a label each get none: the largest
  // sagging and hogging moments of the grid are labelled all the same.
  std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (bar < 40) {
    marks.clear();
    for (const Governing* g : {&sagging, &hogging}) {
      if (g->bar == 0 || g->value == 0) continue;
      const double c = store.BarRecord[g->bar].Cos, sn = store.BarRecord[g->bar].Sin;
      const double sense = SaggingSense(c, sn);
      double px, py;
      AlongBar(store, g->bar, g->x, px, py);
      const LabelSpot spot = BeyondDiagram(X(px), Y(py), sn * sense, c * sense, g->value, k, 1.2 * 12);
      marks.push_back({0, {spot.x, spot.y, 12, Short(g->value) + " (" + std::to_string(g->source) + ")",
                           g->value > 0 ? "#8a4b00" : "#1f4e8c"}});
    }
  }
  for (const auto& [size, m] : marks) labels.PlaceFilled(m.x, m.y, m.text, m.size, m.colour);

  std::string nodes;
  const double radius = std::clamp(0.06 * bar, 1.2, 4.0);
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const bool supported = IsSupported(store, n);
    bounds.Add(X(store.NodeX[n]) - 2 * radius, Y(store.NodeY[n]) - 2 * radius, X(store.NodeX[n]) + 2 * radius,
               Y(store.NodeY[n]) + 2 * radius);
    nodes += "<circle cx=\"" + Pixels(X(store.NodeX[n])) + "\" cy=\"" + Pixels(Y(store.NodeY[n])) + "\" r=\"" +
             Pixels(supported ? radius * 1.6 : radius) + "\" fill=\"" + (supported ? "#000" : "#fff") +
             "\" stroke=\"#000\" stroke-width=\"" + Pixels(radius / 3) + "\"/>\n";
  }

  bounds.Add(labels.placed);

  const std::string moment = InParentheses(units.moment);
  SvgPanel title;
  title.Say(std::string(DrawingTitle), 18, true);
  title.Say(modelName, 13, true);
  if (any) {
    title.Say(std::string(EnvelopeTitle) + moment, 13, true);
    title.Say(std::string(env.OverCombinations ? OverCombinations : OverCases), 13, true);
  } else {
    title.Say(std::string(NoEnvelope), 13, true);
  }
  title.Say(UnitsLine(store), 12);
  title.Skip(6);
  if (sagging.bar > 0) {
    const std::string from(env.OverCombinations ? FromCombination : FromCase);
    for (const Governing* g : {&sagging, &hogging}) {
      title.Say(std::string(g == &sagging ? LargestSagging : LargestHogging), 13, true);
      title.Say("  " + Short(g->value) + std::string(InBar) + std::to_string(g->bar) + std::string(AtX) + Short(g->x));
      title.Say(from + std::to_string(g->source));
    }
  }

  SvgPanel legend;
  const double r0 = 8;
  legend.Draw("<rect x=\"0\" y=\"" + Pixels(r0 - 6) + "\" width=\"30\" height=\"12\" class=\"max\"/>" +
                  SvgPanel::Text(38, r0, std::string(LargestAtStation)) + "<rect x=\"0\" y=\"" + Pixels(r0 + 16) +
                  "\" width=\"30\" height=\"12\" class=\"min\"/>" + SvgPanel::Text(38, r0 + 22, std::string(LeastAtStation)),
              44);
  legend.Say(std::string(EnvelopeSides), 12);
  if (env.OverCombinations) legend.Say(std::string(bar < 40 ? GridLabels : BarLabels), 12);
  else legend.Say(std::string(bar < 40 ? GridLabelsCases : BarLabelsCases), 12);
  legend.Say(std::string(SupportedNodes), 12);

  std::string head = "<style>\n.max{fill:#e8a33c;fill-opacity:0.45;stroke:#9a6212;stroke-width:0.8}\n"
                     ".min{fill:none;stroke:#1f4e8c;stroke-width:1.2;stroke-dasharray:4 2}\n"
                     "#labels text{text-anchor:middle;paint-order:stroke;stroke:#fff;stroke-width:2.5px;stroke-linejoin:round}\n"
                     "</style>\n";
  const std::string drawing = "<g id=\"envelope\">\n" + curves + "</g>\n<g id=\"bars\" stroke-linecap=\"round\">\n" + bars +
                              "</g>\n<g id=\"nodes\">\n" + nodes + "</g>\n<g id=\"labels\">\n" + labels.svg + "</g>\n";
  return SvgPage("Lorvana: " + modelName + std::string(EnvelopeDocument), head, drawing, bounds, {title, legend});
}

std::string DeflectionSvgText(const ModelStore& store, const std::string& modelName, const ResultChoice& choice) {
  const ResultView r = ResultsOf(store, choice);
  // The plan seen from above and in front: Y recedes up and to the right at
  // 30°, shortened to a half, and the deflection rises as drawn.
  const double depthX = 0.5 * std::cos(std::numbers::pi / 6), depthY = 0.5 * std::sin(std::numbers::pi / 6);
  const Extent e = ExtentOf(store);
  const double spanX = (e.xMax - e.xMin) + (e.yMax - e.yMin) * depthX;
  const double spanY = (e.yMax - e.yMin) * depthY;

  // The largest deflection, at the stations or the nodes.
  double wMax = 0, wAt = 0;
  int32_t wBar = 0;
  if (r.AlongBars) {
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      const StationExtreme& d = (*r.AlongBars)[b].Extremes.Deflection;
      if (wBar == 0 || std::fabs(d.Value) > std::fabs(wMax)) wMax = d.Value, wAt = d.X, wBar = b;
    }
  } else {
    for (int32_t n = 1; n <= store.NodeCount; ++n) wMax = std::max(wMax, std::fabs(r.Displacement(n, 3)));
  }
  const double scale = Fit(std::max(spanX, spanY), DrawingSide);
  const double lift = std::fabs(wMax) > 0 ? 0.12 * DrawingSide / std::fabs(wMax) : 0;
  const double rise = std::isfinite(lift) ? lift : 0;
  auto SX = [&](double x, double y) { return ((x - e.xMin) + (y - e.yMin) * depthX) * scale; };
  auto SY = [&](double y, double w) { return ((e.yMax - y) * depthY) * scale - w * rise; };
  const DrawingUnits units = svg_text::UnitsOf(store);
  Bounds bounds;
  const double bar = e.bar * scale, stroke = std::clamp(0.03 * bar, 0.6, 2.5);

  // Each bar from its stations (or from its ends, without results along
  // the bars), coloured from blue (down) to red (up) by the deflection.
  auto colour = [&](double w) {
    const double t = wMax != 0 ? std::clamp(w / std::fabs(wMax), -1.0, 1.0) : 0;
    const int red = static_cast<int>(std::lround(t > 0 ? 200 : 200 * (1 + t)));
    const int blue = static_cast<int>(std::lround(t < 0 ? 200 : 200 * (1 - t)));
    const int green = static_cast<int>(std::lround(200 * (1 - std::fabs(t))));
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
    return std::string(text);
  };
  std::string plan, shape;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int32_t i = store.BarStartNode[b], j = store.BarEndNode[b];
    bounds.Add(SX(store.NodeX[i], store.NodeY[i]), SY(store.NodeY[i], 0), SX(store.NodeX[j], store.NodeY[j]),
               SY(store.NodeY[j], 0));
    plan += "<line x1=\"" + Pixels(SX(store.NodeX[i], store.NodeY[i])) + "\" y1=\"" + Pixels(SY(store.NodeY[i], 0)) +
            "\" x2=\"" + Pixels(SX(store.NodeX[j], store.NodeY[j])) + "\" y2=\"" + Pixels(SY(store.NodeY[j], 0)) + "\"/>\n";
    std::vector<std::pair<double, double>> points;  // x along the bar, w
    if (r.AlongBars) {
      for (const BarStation& s : (*r.AlongBars)[b].Stations) points.emplace_back(s.X, s.Deflection);
    } else {
      points = {{0, r.Displacement(i, 3)}, {store.BarRecord[b].Length, r.Displacement(j, 3)}};
    }
    for (std::size_t p = 0; p + 1 < points.size(); ++p) {
      double x1, y1, x2, y2;
      AlongBar(store, b, points[p].first, x1, y1);
      AlongBar(store, b, points[p + 1].first, x2, y2);
      bounds.Add(SX(x1, y1), SY(y1, points[p].second), SX(x2, y2), SY(y2, points[p + 1].second));
      shape += "<line x1=\"" + Pixels(SX(x1, y1)) + "\" y1=\"" + Pixels(SY(y1, points[p].second)) + "\" x2=\"" +
               Pixels(SX(x2, y2)) + "\" y2=\"" + Pixels(SY(y2, points[p + 1].second)) + "\" stroke=\"" +
               colour((points[p].second + points[p + 1].second) / 2) + "\"/>\n";
    }
  }
  std::string nodes;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    if (!IsSupported(store, n)) continue;
    const double x = SX(store.NodeX[n], store.NodeY[n]), y = SY(store.NodeY[n], 0);
    const double s = std::clamp(0.08 * bar, 2.5, 7.0);
    bounds.Add(x - s, y, x + s, y + 1.6 * s);
    nodes += "<polygon points=\"" + Point(x, y) + Point(x - s, y + 1.6 * s) + Point(x + s, y + 1.6 * s) +
             "\" fill=\"#000\"/>\n";
  }
  std::string mark;
  if (wBar > 0 && wMax != 0) {
    double x, y;
    AlongBar(store, wBar, wAt, x, y);
    const double sx = SX(x, y), sy = SY(y, wMax);
    const std::string value = Short(wMax);
    bounds.Add(sx - 6, sy + (wMax < 0 ? 18 : -22), sx + 8 + TextWidth(value, 12), sy + (wMax < 0 ? 18 : -22));
    mark = "<circle cx=\"" + Pixels(sx) + "\" cy=\"" + Pixels(sy) + "\" r=\"5\" fill=\"none\" stroke=\"#d00\" stroke-width=\"1.5\"/>\n"
           "<text x=\"" + Pixels(sx + 8) + "\" y=\"" + Pixels(sy + (wMax < 0 ? 14 : -10)) +
           "\" font-size=\"12\" fill=\"#d00\" paint-order=\"stroke\" stroke=\"#fff\" stroke-width=\"2.5px\">" +
           XmlText(value) + "</text>\n";
  }

  SvgPanel title;
  title.Say(std::string(DrawingTitle), 18, true);
  title.Say(modelName, 13, true);
  const std::string resultsName = ResultsName(store, r.Choice.kind == ResultChoice::Kind::Case, r.Choice.number);
  if (!resultsName.empty()) title.Say(resultsName, 13, true);
  title.Say(std::string(DeflectedShape), 13, true);
  title.Say(UnitsLine(store), 12);
  title.Skip(6);
  title.Say(std::string(LargestDeflection) + InParentheses(units.length) + std::string(Colon), 13, true);
  if (wBar > 0) {
    title.Say("  " + Short(wMax) + std::string(InBar) + std::to_string(wBar) + std::string(AtX) + Short(wAt));
  } else {
    title.Say("  " + Short(wMax));
  }
  SvgPanel legend;
  legend.Say(std::string(DeflectionScale) + Short(rise / scale) + std::string(DeflectionScaleEnd), 12);

  std::string drawing;
  drawing += "<g id=\"plan\" stroke=\"#bbb\" stroke-width=\"" + Pixels(stroke) + "\">\n" + plan + "</g>\n";
  drawing += "<g id=\"supports\">\n" + nodes + "</g>\n";
  drawing += "<g id=\"deflection\" stroke-width=\"" + Pixels(stroke * 1.6) + "\" stroke-linecap=\"round\">\n" + shape + "</g>\n";
  drawing += mark;
  return SvgPage("Lorvana: " + modelName + std::string(DeflectionDocument), "", drawing, bounds, {title, legend});
}

}  // namespace lorvana
