// The results along the bars and the envelope as parts of the JSON document.
#include "export/AlongBarsExport.h"
#include "export/Results.h"

namespace lorvana {

namespace {

// Writes one station as an object, its kind as the name StationKindName gives, with "division" for
// any kind it does not list.
void Station(JsonWriter& json, const BarStation& s) {
  json.BeginObject();
  json.Key("x").Value(s.X);
  json.Key("torsion").Value(s.Torsion);
  json.Key("moment").Value(s.Moment);
  json.Key("shear").Value(s.Shear);
  json.Key("deflection").Value(s.Deflection);
  json.Key("kind").Value(std::string_view(StationKindName(s.Kind)));
  json.EndObject();
}

// A bar's extreme within one case or combination: its value and the position x where it occurs.
void Extreme(JsonWriter& json, const char* key, const StationExtreme& e) {
  json.Key(key).BeginObject();
  json.Key("value").Value(e.Value);
  json.Key("x").Value(e.X);
  json.EndObject();
}

// The caller passes the governing value itself, picked from the forces in `At` (for example
// MaxShear.At.Shear), because the same object also carries all four forces acting at that station
// and `from`, the case or combination that gives them.
void Extreme(JsonWriter& json, const char* key, const EnvelopeExtreme& e, double value) {
  json.Key(key).BeginObject();
  json.Key("value").Value(value);
  json.Key("from").Value(e.Source);
  json.Key("torsion").Value(e.At.Torsion);
  json.Key("moment").Value(e.At.Moment);
  json.Key("shear").Value(e.At.Shear);
  json.Key("deflection").Value(e.At.Deflection);
  json.EndObject();
}

// The members "max" and "min" of a node's extremes.
void NodeExtremes(JsonWriter& json, const NodeEnvelope& e, const char* const (&names)[4], const bool* shown) {
  for (const char* side : {"max", "min"}) {
    json.Key(side).BeginObject();
    for (int k = 1; k <= 3; ++k) {
      // Tells the two sides apart by their second letter: 'a' only for "max", 'i' for "min".
      const EnvelopeValue& v = side[1] == 'a' ? e.Max[k] : e.Min[k];
      json.Key(names[k]);
      // A null `shown` writes all three components; otherwise each component marked false becomes
      // JSON null, keeping the key in place.
      if (shown && !shown[k]) {
        json.Null();
        continue;
      }
      json.BeginObject();
      json.Key("value").Value(v.Value);
      json.Key("from").Value(v.Source);
      json.EndObject();
    }
    json.EndObject();
  }
}

}  // namespace

// Writes only the array value; a caller inside an object must write its key first. Bars run from 1
// to BarCount, each with its stations in stored order and then its five extremes.
void WriteAlongBarsJson(JsonWriter& json, const ModelStore& store, const LoadCaseResults& r) {
  json.BeginArray();
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const BarResultsAlong& bar = r.AlongBars[b];
    json.BeginObject();
    json.Key("bar").Value(b);
    json.Key("stations").BeginArray();
    for (const BarStation& s : bar.Stations) Station(json, s);
    json.EndArray();
    const BarExtremes& e = bar.Extremes;
    json.Key("extremes").BeginObject();
    Extreme(json, "max_moment", e.MaxMoment);
    Extreme(json, "min_moment", e.MinMoment);
    Extreme(json, "shear", e.Shear);
    Extreme(json, "torsion", e.Torsion);
    Extreme(json, "deflection", e.Deflection);
    json.EndObject();
    json.EndObject();
  }
  json.EndArray();
}

void WriteEnvelopeJson(JsonWriter& json, const ModelStore& store) {
  const ResultsEnvelope& e = store.Envelope;
  json.BeginObject();
  // Sources in `from` are combination numbers when OverCombinations is set, and case numbers
  // otherwise.
  json.Key("over").Value(std::string_view(e.OverCombinations ? "combinations" : "cases"));
  json.Key("bars").BeginArray();
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    json.BeginObject();
    json.Key("bar").Value(b);
    json.Key("stations").BeginArray();
    for (const EnvelopeStation& s : e.Bars[b]) {
      json.BeginObject();
      json.Key("x").Value(s.X);
      json.Key("kind").Value(std::string_view(StationKindName(s.Kind)));
      Extreme(json, "max_moment", s.MaxMoment, s.MaxMoment.At.Moment);
      Extreme(json, "min_moment", s.MinMoment, s.MinMoment.At.Moment);
      Extreme(json, "max_shear", s.MaxShear, s.MaxShear.At.Shear);
      Extreme(json, "min_shear", s.MinShear, s.MinShear.At.Shear);
      Extreme(json, "max_torsion", s.MaxTorsion, s.MaxTorsion.At.Torsion);
      Extreme(json, "min_torsion", s.MinTorsion, s.MinTorsion.At.Torsion);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("nodes").BeginArray();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    json.BeginObject();
    json.Key("node").Value(n);
    // Every node gets displacement extremes; names[0] is never read.
    NodeExtremes(json, e.Displacements[n], DisplacementNames, nullptr);
    json.EndObject();
  }
  json.EndArray();
  json.Key("supports").BeginArray();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    // Only nodes with a reaction are listed under "supports", and each component without its own
    // reaction is written as null.
    if (!HasReactions(store, n)) continue;
    bool shown[4] = {};
    for (int k = 1; k <= 3; ++k) shown[k] = HasReaction(store, n, k);
    json.BeginObject();
    json.Key("node").Value(n);
    NodeExtremes(json, e.Reactions[n], NodalActionNames, shown);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace lorvana
