#include "export/Results.h"
#include "export/SlabExport.h"

namespace lorvana {

namespace {

using Json = nlohmann::ordered_json;

const char* const EdgeNames[] = {"simple", "fixed", "free"};
const char* const ColumnNames[] = {"pinned", "fixed", "spring"};

Json PointJson(SlabPoint p) { return Json::array({p.x, p.y}); }

Json PolygonJson(const std::vector<SlabPoint>& polygon) {
  Json a = Json::array();
  for (SlabPoint p : polygon) a.push_back(PointJson(p));
  return a;
}

Json ExtremeJson(const ModelStore& store, const SlabExtreme& e) {
  if (e.node == 0) return nullptr;
  return {{"value", e.value}, {"node", e.node}, {"x", store.NodeX[e.node]}, {"y", store.NodeY[e.node]}};
}

Json ResultsJson(const ModelStore& store, const SlabResults& r) {
  Json nodes = Json::array();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    nodes.push_back({{"node", n}, {"w", r.W[n]}, {"mx", r.Mx[n]}, {"my", r.My[n]}, {"mxy", r.Mxy[n]}});
  }
  return {{"number", r.Number},
          {"name", Utf8Text(r.Name)},
          {"nodes", std::move(nodes)},
          {"extremes",
           {{"w_max", ExtremeJson(store, r.MaxW)},
            {"w_min", ExtremeJson(store, r.MinW)},
            {"mx_max", ExtremeJson(store, r.MaxMx)},
            {"mx_min", ExtremeJson(store, r.MinMx)},
            {"my_max", ExtremeJson(store, r.MaxMy)},
            {"my_min", ExtremeJson(store, r.MinMy)}}},
          {"reactions", {{"edges", r.EdgeForce}, {"walls", r.WallForce}, {"columns", r.ColumnForce}}}};
}

}  // namespace

nlohmann::ordered_json SlabJson(const ModelStore& store) {
  const SlabDescription& d = store.Slab.Description;
  const SlabGrid& g = store.Slab.Grid;
  Json edges = Json::array();
  for (EdgeSupport e : d.Edges) edges.push_back(EdgeNames[static_cast<int>(e)]);
  Json openings = Json::array();
  for (const auto& o : d.Openings) openings.push_back(PolygonJson(o));
  Json walls = Json::array();
  for (const SlabWall& w : d.Walls) walls.push_back({{"from", PointJson(w.a)}, {"to", PointJson(w.b)}, {"fixed", w.fixed}});
  Json columns = Json::array();
  for (const SlabColumn& c : d.Columns) {
    columns.push_back({{"at", PointJson(c.at)},
                       {"support", ColumnNames[static_cast<int>(c.support)]},
                       {"springs", {{"rotation_x", c.spring[1]}, {"rotation_y", c.spring[2]}, {"translation_z", c.spring[3]}}}});
  }
  Json beams = Json::array();
  for (const SlabBeam& b : d.Beams) {
    beams.push_back({{"from", PointJson(b.a)}, {"to", PointJson(b.b)}, {"width", b.width}, {"depth", b.depth}});
  }
  Json bars = Json::array();
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const SlabBar& bar = g.Bars[b];
    bars.push_back({{"bar", b}, {"direction", bar.direction == Direction::X ? "x" : "y"}, {"width", bar.width},
                    {"beam", bar.beam == 0 ? Json(nullptr) : Json(bar.beam)}});
  }
  Json cases = Json::array();
  for (int64_t c = 1; c <= store.Slab.CaseResults.Size(); ++c) cases.push_back(ResultsJson(store, store.Slab.CaseResults[c]));
  Json combinations = Json::array();
  for (int64_t c = 1; c <= store.Slab.CombinationResults.Size(); ++c) {
    combinations.push_back(ResultsJson(store, store.Slab.CombinationResults[c]));
  }
  return {{"description", Utf8Text(d.FileName)},
          {"thickness", d.Thickness},
          {"E", d.E},
          {"nu", d.Nu},
          {"weight", d.Weight},
          {"torsion_factor", d.Torsion},
          {"spacing", Json::array({d.SpacingX, d.SpacingY})},
          {"outline", PolygonJson(d.Outline)},
          {"edges", std::move(edges)},
          {"openings", std::move(openings)},
          {"walls", std::move(walls)},
          {"columns", std::move(columns)},
          {"beams", std::move(beams)},
          {"grid", {{"lines_x", g.X}, {"lines_y", g.Y}, {"cells", g.Cells}, {"bars", std::move(bars)}}},
          {"cases", std::move(cases)},
          {"combinations", std::move(combinations)}};
}

NamedText SlabCsv(const ModelStore& store) {
  std::string text = "set,number,node,x,y,w,mx,my,mxy\n";
  auto rows = [&](const char* set, const Table<SlabResults>& results) {
    for (int64_t c = 1; c <= results.Size(); ++c) {
      const SlabResults& r = results[c];
      for (int32_t n = 1; n <= store.NodeCount; ++n) {
        text += std::string(set) + "," + std::to_string(r.Number) + "," + std::to_string(n) + "," +
                RoundTrip(store.NodeX[n]) + "," + RoundTrip(store.NodeY[n]) + "," + RoundTrip(r.W[n]) + "," +
                RoundTrip(r.Mx[n]) + "," + RoundTrip(r.My[n]) + "," + RoundTrip(r.Mxy[n]) + "\n";
      }
    }
  };
  rows("case", store.Slab.CaseResults);
  rows("combination", store.Slab.CombinationResults);
  return {"slab.csv", std::move(text)};
}

}  // namespace lorvana
