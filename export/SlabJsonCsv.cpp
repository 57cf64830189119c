/*
 * Writes a slab's description, its grid and the results of every case and combination, as JSON
 * through a JsonWriter and as two CSV tables. WriteSlabJson emits one object: the description
 * fields, then the grid with one entry per bar, then arrays of result objects. Results builds each
 * of those objects, using Extreme, Beams and Along. Each helper balances its own Begin and End
 * calls, so it can be placed in any value position. Both CSV writers walk the case results before
 * the combination results, with a lambda that appends to one shared string, and format every real
 * with RoundTrip.
 */
#include "export/Results.h"
#include "export/SlabExport.h"

namespace lorvana {

namespace {

// The enum's integer value indexes these arrays, so the names follow the order of its values.
const char* const EdgeNames[] = {"simple", "fixed", "free"};
const char* const ColumnNames[] = {"pinned", "fixed", "spring"};

// A point is written as a two-element array [x, y].
void Point(JsonWriter& json, SlabPoint p) {
  json.BeginArray();
  json.Value(p.x);
  json.Value(p.y);
  json.EndArray();
}

void Polygon(JsonWriter& json, const std::vector<SlabPoint>& polygon) {
  json.BeginArray();
  for (SlabPoint p : polygon) Point(json, p);
  json.EndArray();
}

void Reals(JsonWriter& json, const std::vector<double>& values) {
  json.BeginArray();
  for (double v : values) json.Value(v);
  json.EndArray();
}

// Node 0 marks a missing extreme, and the key gets null. Otherwise the writer adds the value, the
// node and the node's coordinates from the store.
void Extreme(JsonWriter& json, const char* key, const ModelStore& store, const SlabExtreme& e) {
  json.Key(key);
  if (e.node == 0) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Key("value").Value(e.value);
  json.Key("node").Value(e.node);
  json.Key("x").Value(store.NodeX[e.node]);
  json.Key("y").Value(store.NodeY[e.node]);
  json.EndObject();
}

// A beam's extreme, named as a bar's are along bars, at its s.
void Along(JsonWriter& json, const char* key, const StationExtreme& e) {
  // Unlike Extreme there is no null case: value and s are always written.
  json.Key(key).BeginObject();
  json.Key("value").Value(e.Value);
  json.Key("s").Value(e.X);
  json.EndObject();
}

// Beams are numbered from 1 by their position in r.Beams. Each lists its stations, then four
// extremes.
void Beams(JsonWriter& json, const SlabResults& r) {
  json.Key("beams").BeginArray();
  for (std::size_t k = 0; k < r.Beams.size(); ++k) {
    const SlabBeamResults& b = r.Beams[k];
    json.BeginObject();
    json.Key("beam").Value(static_cast<int64_t>(k + 1));
    json.Key("stations").BeginArray();
    for (const SlabBeamStation& at : b.Stations) {
      json.BeginObject();
      json.Key("s").Value(at.s);
      json.Key("moment").Value(at.Moment);
      json.Key("bar_moment").Value(at.BarMoment);
      json.Key("shear").Value(at.Shear);
      json.Key("torsion").Value(at.Torsion);
      json.EndObject();
    }
    json.EndArray();
    json.Key("extremes").BeginObject();
    Along(json, "max_moment", b.MaxMoment);
    Along(json, "min_moment", b.MinMoment);
    Along(json, "shear", b.Shear);
    Along(json, "torsion", b.Torsion);
    json.EndObject();
    json.EndObject();
  }
  json.EndArray();
}

void Results(JsonWriter& json, const ModelStore& store, const SlabResults& r) {
  json.BeginObject();
  json.Key("number").Value(r.Number);
  // Names are converted to UTF-8 before writing, as the description's file name is.
  json.Key("name").Value(std::string_view(Utf8Text(r.Name)));
  json.Key("nodes").BeginArray();
  // W, Mx, My and Mxy are indexed from 1 up to the store's node count, so every result set must
  // cover that many nodes.
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    json.BeginObject();
    json.Key("node").Value(n);
    json.Key("w").Value(r.W[n]);
    json.Key("mx").Value(r.Mx[n]);
    json.Key("my").Value(r.My[n]);
    json.Key("mxy").Value(r.Mxy[n]);
    json.EndObject();
  }
  json.EndArray();
  json.Key("extremes").BeginObject();
  Extreme(json, "w_max", store, r.MaxW);
  Extreme(json, "w_min", store, r.MinW);
  Extreme(json, "mx_max", store, r.MaxMx);
  Extreme(json, "mx_min", store, r.MinMx);
  Extreme(json, "my_max", store, r.MaxMy);
  Extreme(json, "my_min", store, r.MinMy);
  json.EndObject();
  // The reaction arrays are copied in their stored order, one real per edge, wall or column.
  json.Key("reactions").BeginObject();
  json.Key("edges");
  Reals(json, r.EdgeForce);
  json.Key("walls");
  Reals(json, r.WallForce);
  json.Key("columns");
  Reals(json, r.ColumnForce);
  json.EndObject();
  Beams(json, r);
  json.EndObject();
}

}  // namespace

void WriteSlabJson(JsonWriter& json, const ModelStore& store) {
  const SlabDescription& d = store.Slab.Description;
  const SlabGrid& g = store.Slab.Grid;
  json.BeginObject();
  json.Key("description").Value(std::string_view(Utf8Text(d.FileName)));
  json.Key("thickness").Value(d.Thickness);
  json.Key("E").Value(d.E);
  json.Key("nu").Value(d.Nu);
  json.Key("weight").Value(d.Weight);
  json.Key("torsion_factor").Value(d.Torsion);
  json.Key("spacing").BeginArray();
  json.Value(d.SpacingX);
  json.Value(d.SpacingY);
  json.EndArray();
  json.Key("outline");
  Polygon(json, d.Outline);
  json.Key("edges").BeginArray();
  for (EdgeSupport e : d.Edges) json.Value(std::string_view(EdgeNames[static_cast<int>(e)]));
  json.EndArray();
  json.Key("openings").BeginArray();
  for (const auto& o : d.Openings) Polygon(json, o);
  json.EndArray();
  json.Key("walls").BeginArray();
  for (const SlabWall& w : d.Walls) {
    json.BeginObject();
    json.Key("from");
    Point(json, w.a);
    json.Key("to");
    Point(json, w.b);
    json.Key("fixed").Value(w.fixed);
    json.EndObject();
  }
  json.EndArray();
  json.Key("columns").BeginArray();
  for (const SlabColumn& c : d.Columns) {
    json.BeginObject();
    json.Key("at");
    Point(json, c.at);
    json.Key("support").Value(std::string_view(ColumnNames[static_cast<int>(c.support)]));
    json.Key("springs").BeginObject();
    // Spring slots 1 to 3 follow the degree-of-freedom order, under the same names as the
    // displacement fields.
    json.Key("rotation_x").Value(c.spring[1]);
    json.Key("rotation_y").Value(c.spring[2]);
    json.Key("translation_z").Value(c.spring[3]);
    json.EndObject();
    json.EndObject();
  }
  json.EndArray();
  json.Key("beams").BeginArray();
  for (const SlabBeam& b : d.Beams) {
    json.BeginObject();
    json.Key("from");
    Point(json, b.a);
    json.Key("to");
    Point(json, b.b);
    json.Key("width").Value(b.width);
    json.Key("depth").Value(b.depth);
    json.EndObject();
  }
  json.EndArray();
  json.Key("grid").BeginObject();
  json.Key("lines_x");
  Reals(json, g.X);
  json.Key("lines_y");
  Reals(json, g.Y);
  json.Key("cells").Value(g.Cells);
  json.Key("bars").BeginArray();
  // One entry per store bar. A bar with beam index 0 gets null instead of a number.
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const SlabBar& bar = g.Bars[b];
    json.BeginObject();
    json.Key("bar").Value(b);
    json.Key("direction").Value(std::string_view(bar.direction == Direction::X ? "x" : "y"));
    json.Key("width").Value(bar.width);
    json.Key("beam");
    if (bar.beam == 0) json.Null();
    else json.Value(bar.beam);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  json.Key("cases").BeginArray();
  // Result tables are indexed from 1; cases come before combinations, as in the CSV files.
  for (int64_t c = 1; c <= store.Slab.CaseResults.Size(); ++c) Results(json, store, store.Slab.CaseResults[c]);
  json.EndArray();
  json.Key("combinations").BeginArray();
  for (int64_t c = 1; c <= store.Slab.CombinationResults.Size(); ++c) {
    Results(json, store, store.Slab.CombinationResults[c]);
  }
  json.EndArray();
  json.EndObject();
}

NamedText SlabCsv(const ModelStore& store) {
  // Rows end in LF, while the model file uses CR LF.
  std::string text = "set,number,node,x,y,w,mx,my,mxy\n";
  // The lambda appends to text by reference, so the two calls fill one table in order.
  auto rows = [&](const char* set, const Table<SlabResults>& results) {
    for (int64_t c = 1; c <= results.Size(); ++c) {
      const SlabResults& r = results[c];
      for (int32_t n = 1; n <= store.NodeCount; ++n) {
        // For example, case 2 at node 7 gives "case,2,7," followed by the coordinates and the four
        // results in full precision.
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

NamedText SlabBeamsCsv(const ModelStore& store) {
  std::string text = "set,number,beam,s,moment,bar_moment,shear,torsion\n";
  auto rows = [&](const char* set, const Table<SlabResults>& results) {
    for (int64_t c = 1; c <= results.Size(); ++c) {
      const SlabResults& r = results[c];
      // Beams are numbered k+1 to match the beam numbers in the JSON.
      for (std::size_t k = 0; k < r.Beams.size(); ++k) {
        for (const SlabBeamStation& at : r.Beams[k].Stations) {
          text += std::string(set) + "," + std::to_string(r.Number) + "," + std::to_string(k + 1) + "," +
                  RoundTrip(at.s) + "," + RoundTrip(at.Moment) + "," + RoundTrip(at.BarMoment) + "," +
                  RoundTrip(at.Shear) + "," + RoundTrip(at.Torsion) + "\n";
        }
      }
    }
  };
  rows("case", store.Slab.CaseResults);
  rows("combination", store.Slab.CombinationResults);
  // Returns the text paired with its file name, ready for the caller to write.
  return {"slab-beams.csv", std::move(text)};
}

}  // namespace lorvana
