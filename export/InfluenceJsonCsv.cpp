// The influence surfaces as part of the JSON document, as influence.csv and
// in the summary.
#include <string_view>

#include "export/InfluenceExport.h"
#include "export/Results.h"

namespace lorvana {

namespace {

// Indexed by static_cast<int>(r.Quantity) in InfluenceComponentName, so the quantity's enumerators
// must keep the order moment, shear, torsion at 0, 1, 2.
const char* const AlongQuantityNames[3] = {"moment", "shear", "torsion"};

// The point at x along bar b, in the plane.
PlanePoint PointAlong(const ModelStore& store, int32_t b, double x) {
  // x is measured from the bar's start node along its direction (Cos, Sin): a bar from (2, 0) with
  // Cos 1 gives (4, 0) at x = 2.
  const int32_t i = store.BarStartNode[b];
  return {store.NodeX[i] + store.BarRecord[b].Cos * x, store.NodeY[i] + store.BarRecord[b].Sin * x};
}

// The target is keyed "bar" for along-bar and bar-end requests and "node" for the other two; "end"
// is written only for a bar end, "at" only along a bar.
void Request(JsonWriter& json, const InfluenceRequest& r) {
  json.Key("request").BeginObject();
  json.Key("kind").Value(std::string_view(InfluenceKindName(r.Kind)));
  const bool onBar = r.Kind == InfluenceKind::AlongBar || r.Kind == InfluenceKind::BarEnd;
  json.Key(onBar ? "bar" : "node").Value(r.Target);
  if (r.Kind == InfluenceKind::BarEnd) json.Key("end").Value(std::string_view(InfluenceEndName(r)));
  json.Key("component").Value(std::string_view(InfluenceComponentName(r)));
  if (r.Kind == InfluenceKind::AlongBar) json.Key("at").Value(r.At);
  json.EndObject();
}

// {value, node} or {value, bar, x}, then the point.
void Place(JsonWriter& json, const char* key, const InfluencePlace& p) {
  json.Key(key).BeginObject();
  json.Key("value").Value(p.Value);
  // Bar > 0 marks a place along a bar, written with its x; otherwise the place is taken as a node,
  // with no x.
  if (p.Bar > 0) {
    json.Key("bar").Value(p.Bar);
    json.Key("x").Value(p.X);
  } else {
    json.Key("node").Value(p.Node);
  }
  json.Key("point").BeginObject();
  json.Key("x").Value(p.PointX);
  json.Key("y").Value(p.PointY);
  json.EndObject();
  json.EndObject();
}

// " in bar 3 at x = 2 (point 2, 0)", or " at node 5 (point 4, 0)".
std::string PlaceLine(const InfluencePlace& p) {
  const std::string where = p.Bar > 0 ? " in bar " + std::to_string(p.Bar) + " at x = " + Short(p.X)
                                      : " at node " + std::to_string(p.Node);
  return where + " (point " + Short(p.PointX) + ", " + Short(p.PointY) + ")";
}

}  // namespace

const char* InfluenceKindName(InfluenceKind kind) {
  switch (kind) {
    case InfluenceKind::AlongBar: return "along_bar";
    case InfluenceKind::BarEnd: return "bar_end";
    case InfluenceKind::Displacement: return "displacement";
    case InfluenceKind::Reaction: return "reaction";
  }
  // Reached only for a value outside the four enumerators; the caller then writes an empty name.
  return "";
}

const char* InfluenceComponentName(const InfluenceRequest& r) {
  switch (r.Kind) {
    case InfluenceKind::AlongBar: return AlongQuantityNames[static_cast<int>(r.Quantity)];
    // Components 1–3 are the start's end forces and 4–6 the end's, folded onto the same three
    // names: component 5 gives EndForceNames[2], and "start" or "end" tells the two apart.
    case InfluenceKind::BarEnd: return EndForceNames[r.Component <= 3 ? r.Component : r.Component - 3];
    case InfluenceKind::Displacement: return DisplacementNames[r.Component];
    case InfluenceKind::Reaction: return NodalActionNames[r.Component];
  }
  return "";
}

// Surfaces are numbered from 1, so 0 and anything above Size() give false.
bool InfluenceExists(const ModelStore& store, int32_t surface) {
  return surface >= 1 && surface <= store.Influence.Size();
}

void WriteInfluenceJson(JsonWriter& json, const ModelStore& store) {
  json.BeginArray();
  for (int32_t n = 1; n <= store.Influence.Size(); ++n) {
    const InfluenceSurface& s = store.Influence[n];
    json.BeginObject();
    json.Key("surface").Value(s.Number);
    json.Key("name").Value(std::string_view(ModelText(s.Name)));
    // Surface n is paired with the extension's nth request, so both lists must hold the surfaces
    // in the same order.
    Request(json, store.Extension.Influences[n]);
    json.Key("at_nodes").BeginArray();
    // The loop starts at node 1, so node n lands at array index n − 1.
    for (int32_t node = 1; node <= store.NodeCount; ++node) json.Value(s.AtNodes[node]);
    json.EndArray();
    json.Key("along_bars").BeginArray();
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      json.BeginObject();
      json.Key("bar").Value(b);
      // x and value are two parallel arrays from the same OnBar(b) sequence: index k of one
      // matches index k of the other; a bar with no ordinates gets two empty arrays.
      json.Key("x").BeginArray();
      for (const InfluenceOrdinate& o : s.OnBar(b)) json.Value(o.X);
      json.EndArray();
      json.Key("value").BeginArray();
      for (const InfluenceOrdinate& o : s.OnBar(b)) json.Value(o.Value);
      json.EndArray();
      json.EndObject();
    }
    json.EndArray();
    Place(json, "max", s.Max);
    Place(json, "min", s.Min);
    json.EndObject();
  }
  json.EndArray();
}

NamedText InfluenceCsv(const ModelStore& store) {
  // Node rows leave x empty (",,") and give the node's own coordinates as the point; bar rows
  // compute the point from x with PointAlong.
  std::string text = "surface,where,number,x,point_x,point_y,value\n";
  for (int32_t n = 1; n <= store.Influence.Size(); ++n) {
    const InfluenceSurface& s = store.Influence[n];
    // The surface column is the surface's index n, while the JSON writes s.Number.
    const std::string surface = std::to_string(n);
    for (int32_t node = 1; node <= store.NodeCount; ++node) {
      text += surface + ",node," + std::to_string(node) + ",," + RoundTrip(store.NodeX[node]) + "," +
              RoundTrip(store.NodeY[node]) + "," + RoundTrip(s.AtNodes[node]) + "\n";
    }
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      for (const InfluenceOrdinate& o : s.OnBar(b)) {
        const PlanePoint p = PointAlong(store, b, o.X);
        text += surface + ",bar," + std::to_string(b) + "," + RoundTrip(o.X) + "," + RoundTrip(p.x) + "," +
                RoundTrip(p.y) + "," + RoundTrip(o.Value) + "\n";
      }
    }
  }
  // Written with "," and "."; CsvTexts restyles the whole text afterwards when another style is
  // asked for.
  return {"influence.csv", std::move(text)};
}

std::string InfluenceSummaryLines(const ModelStore& store) {
  std::string text;
  for (int32_t n = 1; n <= store.Influence.Size(); ++n) {
    const InfluenceSurface& s = store.Influence[n];
    text += "influence surface " + std::to_string(n);
    // The name is quoted only when present, so an unnamed surface reads "influence surface 2:
    // greatest …".
    if (!s.Name.empty()) text += " \"" + ModelText(s.Name) + "\"";
    text += ": greatest ordinate " + Short(s.Max.Value) + PlaceLine(s.Max) + ", least " + Short(s.Min.Value) +
            PlaceLine(s.Min) + "\n";
  }
  return text;
}

}  // namespace lorvana
