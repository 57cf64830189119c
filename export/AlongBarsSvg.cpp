// Two drawings of the results along the bars, each one self-contained SVG:
// the envelope of bending moments in plan, and the deflected shape of a
// case or combination in an oblique view. Sizes follow from the median bar
// as drawn, so that 2 nodes and 2000 read alike; labels that would overlap
// one already placed are left out, the largest values placed first.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "export/AlongBarsExport.h"
#include "export/Results.h"
#include "export/SvgLabels.h"

namespace lorvana {

namespace {

constexpr double DrawingSide = 860;  // the grid fits a square of this side
constexpr double Margin = 70;
constexpr double PanelWidth = 300;
constexpr double PanelHeight = 420;
constexpr const char* FontFamily = "DejaVu Sans, Arial, Helvetica, sans-serif";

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

std::string Document(double width, double height, const std::string& title, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Pixels(width) +
         "\" height=\"" + Pixels(height) + "\" viewBox=\"0 0 " + Pixels(width) + " " + Pixels(height) +
         "\" font-family=\"" + FontFamily + "\">\n<title>" + XmlText(title) +
         "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n" + body + "</svg>\n";
}

// The panel beside a drawing: lines of text from the top.
struct Panel {
  explicit Panel(double left) : x(left) {}
  double x, row = 40;
  std::string svg;
  void Say(const std::string& text, double size = 13, const char* weight = "normal") {
    svg += "<text x=\"" + Pixels(x) + "\" y=\"" + Pixels(row) + "\" font-size=\"" + Pixels(size) + "\" font-weight=\"" +
           weight + "\">" + XmlText(text) + "</text>\n";
    row += size * 1.45;
  }
};

}  // namespace

std::string EnvelopeSvgText(const ModelStore& store, const std::string& modelName) {
  const Extent e = ExtentOf(store);
  const double scale = Fit(std::max(e.xMax - e.xMin, e.yMax - e.yMin), DrawingSide);
  const double width = (e.xMax - e.xMin) * scale, height = std::max((e.yMax - e.yMin) * scale, 300.0);
  const double left = Margin + (DrawingSide - width) / 2, top = Margin + (height - (e.yMax - e.yMin) * scale) / 2;
  auto X = [&](double x) { return left + (x - e.xMin) * scale; };
  auto Y = [&](double y) { return top + (e.yMax - y) * scale; };
  const double bar = e.bar * scale, font = std::clamp(0.17 * bar, 7.0, 13.0);
  const double depth = std::min(0.35 * bar, 60.0);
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

  // Sagging drawn below bars along X and right of bars along Y, as in the
  // drawing of one case, whichever way the bar was entered.
  std::string curves, bars;
  SvgLabels labels(std::max(16.0, 4 * font));
  struct Mark {
    double x, y, size;
    std::string text;
    const char* colour;
  };
  std::vector<std::pair<double, Mark>> marks;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int32_t i = store.BarStartNode[b], j = store.BarEndNode[b];
    const double c = store.BarRecord[b].Cos, sn = store.BarRecord[b].Sin;
    const double sense = (c > 0 || (c == 0 && sn > 0)) ? 1 : -1;
    // The screen's Y runs down: along the bar (c, −sn), its right (sn, c).
    const double nx = sn * sense, ny = c * sense;
    bars += "<line x1=\"" + Pixels(X(store.NodeX[i])) + "\" y1=\"" + Pixels(Y(store.NodeY[i])) + "\" x2=\"" +
            Pixels(X(store.NodeX[j])) + "\" y2=\"" + Pixels(Y(store.NodeY[j])) + "\" stroke=\"#333\" stroke-width=\"" +
            Pixels(std::clamp(0.04 * bar, 0.8, 3.0)) + "\"><title>Bar " + std::to_string(b) + "</title></line>\n";
    const std::vector<EnvelopeStation>& stations = stationsOf(b);
    if (stations.empty()) continue;
    for (int side = 0; side < 2; ++side) {
      std::string points = Point(X(store.NodeX[i]), Y(store.NodeY[i]));
      for (const EnvelopeStation& s : stations) {
        const double m = side == 0 ? s.MaxMoment.At.Moment : s.MinMoment.At.Moment;
        double px, py;
        AlongBar(store, b, s.X, px, py);
        points += Point(X(px) + nx * m * k, Y(py) + ny * m * k);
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
      const double off = m * k + (m > 0 ? 1 : -1) * 0.9 * font;
      marks.push_back({std::fabs(m), {X(px) + nx * off, Y(py) + ny * off, font * 0.9,
                                       Short(m) + " (" + std::to_string(x.Source) + ")", side == 0 ? "#8a4b00" : "#1f4e8c"}});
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
      const double sense = (c > 0 || (c == 0 && sn > 0)) ? 1 : -1;
      double px, py;
      AlongBar(store, g->bar, g->x, px, py);
      const double off = g->value * k + (g->value > 0 ? 1 : -1) * 1.2 * 12;
      marks.push_back({0, {X(px) + sn * sense * off, Y(py) + c * sense * off, 12,
                           Short(g->value) + " (" + std::to_string(g->source) + ")", g->value > 0 ? "#8a4b00" : "#1f4e8c"}});
    }
  }
  for (const auto& [size, m] : marks) labels.PlaceFilled(m.x, m.y, m.text, m.size, m.colour);

  std::string nodes;
  const double radius = std::clamp(0.06 * bar, 1.2, 4.0);
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const bool supported = IsSupported(store, n);
    nodes += "<circle cx=\"" + Pixels(X(store.NodeX[n])) + "\" cy=\"" + Pixels(Y(store.NodeY[n])) + "\" r=\"" +
             Pixels(supported ? radius * 1.6 : radius) + "\" fill=\"" + (supported ? "#000" : "#fff") +
             "\" stroke=\"#000\" stroke-width=\"" + Pixels(radius / 3) + "\"/>\n";
  }

  const std::string over = env.OverCombinations ? "combination" : "load case";
  Panel panel{Margin + DrawingSide + Margin + 20};
  panel.Say("Lorvana grillage", 18, "bold");
  panel.Say(modelName, 13, "bold");
  if (any) {
    panel.Say("Envelope of bending moments", 13, "bold");
    panel.Say(std::string("over the ") + (env.OverCombinations ? "combinations" : "load cases"), 13, "bold");
  } else {
    panel.Say("No envelope: the model file has no load cases", 13, "bold");
  }
  panel.row += 6;
  if (sagging.bar > 0) {
    panel.Say("Largest sagging moment:", 13, "bold");
    panel.Say("  " + Short(sagging.value) + " in bar " + std::to_string(sagging.bar) + " at x = " + Short(sagging.x));
    panel.Say("  from " + over + " " + std::to_string(sagging.source));
    panel.Say("Largest hogging moment:", 13, "bold");
    panel.Say("  " + Short(hogging.value) + " in bar " + std::to_string(hogging.bar) + " at x = " + Short(hogging.x));
    panel.Say("  from " + over + " " + std::to_string(hogging.source));
  }
  panel.row += 10;
  const double r0 = panel.row;
  panel.svg += "<rect x=\"" + Pixels(panel.x) + "\" y=\"" + Pixels(r0 - 8) +
               "\" width=\"30\" height=\"12\" class=\"max\"/><text x=\"" + Pixels(panel.x + 38) + "\" y=\"" +
               Pixels(r0 - 2) + "\" dy=\"0.35em\" font-size=\"12\">largest moment at each station</text>\n";
  panel.svg += "<rect x=\"" + Pixels(panel.x) + "\" y=\"" + Pixels(r0 + 14) +
               "\" width=\"30\" height=\"12\" class=\"min\"/><text x=\"" + Pixels(panel.x + 38) + "\" y=\"" +
               Pixels(r0 + 20) + "\" dy=\"0.35em\" font-size=\"12\">least moment at each station</text>\n";
  panel.row += 44;
  panel.Say("Sagging (tension at the bottom) is drawn", 12);
  panel.Say("below bars along X, right of bars along Y.", 12);
  if (bar < 40) {
    panel.Say("Labels: the largest sagging and hogging", 12);
    panel.Say("moments, (n) the " + over + " that gives them;", 12);
  } else {
    panel.Say("Labels: each bar's largest sagging and", 12);
    panel.Say("hogging moment, (n) the " + over + " that gives it;", 12);
  }
  panel.Say("filled nodes are supported.", 12);

  const double canvasWidth = Margin + DrawingSide + Margin + 20 + PanelWidth;
  // Room below for the diagram of the bars along the lower edge.
  const double canvasHeight = std::max(height + 2 * Margin + depth, PanelHeight);
  std::string body;
  body += "<style>\n.max{fill:#e8a33c;fill-opacity:0.45;stroke:#9a6212;stroke-width:0.8}\n"
          ".min{fill:none;stroke:#1f4e8c;stroke-width:1.2;stroke-dasharray:4 2}\n"
          "#labels text{text-anchor:middle;paint-order:stroke;stroke:#fff;stroke-width:2.5px;stroke-linejoin:round}\n"
          "</style>\n";
  body += "<g id=\"envelope\">\n" + curves + "</g>\n<g id=\"bars\" stroke-linecap=\"round\">\n" + bars +
          "</g>\n<g id=\"nodes\">\n" + nodes + "</g>\n<g id=\"labels\">\n" + labels.svg + "</g>\n";
  body += "<line x1=\"" + Pixels(panel.x - 12) + "\" y1=\"10\" x2=\"" + Pixels(panel.x - 12) + "\" y2=\"" +
          Pixels(canvasHeight - 10) + "\" stroke=\"#ccc\"/>\n<g id=\"panel\">\n" + panel.svg + "</g>\n";
  return Document(canvasWidth, canvasHeight, "Lorvana: " + modelName + ", envelope of bending moments", body);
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
  const double drawnHeight = spanY * scale + 0.24 * DrawingSide;
  auto SX = [&](double x, double y) { return Margin + ((x - e.xMin) + (y - e.yMin) * depthX) * scale; };
  auto SY = [&](double y, double w) {
    return Margin + 0.12 * DrawingSide + ((e.yMax - y) * depthY) * scale - w * rise;
  };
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
    nodes += "<polygon points=\"" + Point(x, y) + Point(x - s, y + 1.6 * s) + Point(x + s, y + 1.6 * s) +
             "\" fill=\"#000\"/>\n";
  }
  std::string mark;
  if (wBar > 0 && wMax != 0) {
    double x, y;
    AlongBar(store, wBar, wAt, x, y);
    const double sx = SX(x, y), sy = SY(y, wMax);
    mark = "<circle cx=\"" + Pixels(sx) + "\" cy=\"" + Pixels(sy) + "\" r=\"5\" fill=\"none\" stroke=\"#d00\" stroke-width=\"1.5\"/>\n"
           "<text x=\"" + Pixels(sx + 8) + "\" y=\"" + Pixels(sy + (wMax < 0 ? 14 : -10)) +
           "\" font-size=\"12\" fill=\"#d00\" paint-order=\"stroke\" stroke=\"#fff\" stroke-width=\"2.5px\">" +
           Short(wMax) + "</text>\n";
  }

  Panel panel{Margin + DrawingSide + Margin + 20};
  panel.Say("Lorvana grillage", 18, "bold");
  panel.Say(modelName, 13, "bold");
  if (!r.Title.empty()) panel.Say(r.Title, 13, "bold");
  panel.Say("Deflected shape along Z", 13, "bold");
  panel.row += 6;
  panel.Say("Largest deflection:", 13, "bold");
  if (wBar > 0) {
    panel.Say("  " + Short(wMax) + " in bar " + std::to_string(wBar) + " at x = " + Short(wAt));
  } else {
    panel.Say("  " + Short(wMax));
  }
  panel.Say("Deflections drawn " + Short(rise / scale) + " times larger", 12);
  panel.Say("than the plan; the plan in grey,", 12);
  panel.Say("seen from the front (−Y) and above;", 12);
  panel.Say("blue goes down, red goes up;", 12);
  panel.Say("black triangles: supported nodes.", 12);

  const double canvasWidth = Margin + DrawingSide + Margin + 20 + PanelWidth;
  const double canvasHeight = std::max(drawnHeight + 2 * Margin, PanelHeight);
  std::string body;
  body += "<g id=\"plan\" stroke=\"#bbb\" stroke-width=\"" + Pixels(stroke) + "\">\n" + plan + "</g>\n";
  body += "<g id=\"supports\">\n" + nodes + "</g>\n";
  body += "<g id=\"deflection\" stroke-width=\"" + Pixels(stroke * 1.6) + "\" stroke-linecap=\"round\">\n" + shape + "</g>\n";
  body += mark;
  body += "<line x1=\"" + Pixels(panel.x - 12) + "\" y1=\"10\" x2=\"" + Pixels(panel.x - 12) + "\" y2=\"" +
          Pixels(canvasHeight - 10) + "\" stroke=\"#ccc\"/>\n<g id=\"panel\">\n" + panel.svg + "</g>\n";
  return Document(canvasWidth, canvasHeight, "Lorvana: " + modelName + ", deflected shape", body);
}

}  // namespace lorvana
