// The results along the bars and the envelope as parts of the JSON document.
#include "export/AlongBarsExport.h"
#include "export/Results.h"

namespace lorvana {

namespace {

using Json = nlohmann::ordered_json;

Json Station(const BarStation& s) {
  return {{"x", s.X},          {"torsion", s.Torsion},       {"moment", s.Moment},
          {"shear", s.Shear},  {"deflection", s.Deflection}, {"kind", StationKindName(s.Kind)}};
}

Json Extreme(const StationExtreme& e) { return {{"value", e.Value}, {"x", e.X}}; }

Json Extreme(const EnvelopeExtreme& e, double value) {
  return {{"value", value},          {"from", e.Source},          {"torsion", e.At.Torsion},
          {"moment", e.At.Moment},   {"shear", e.At.Shear},       {"deflection", e.At.Deflection}};
}

Json NodeExtremes(const NodeEnvelope& e, const char* const (&names)[4], const bool* shown) {
  Json o = Json::object();
  for (const char* side : {"max", "min"}) {
    Json values = Json::object();
    for (int k = 1; k <= 3; ++k) {
      const EnvelopeValue& v = side[1] == 'a' ? e.Max[k] : e.Min[k];
      if (shown && !shown[k]) values[names[k]] = nullptr;
      else values[names[k]] = {{"value", v.Value}, {"from", v.Source}};
    }
    o[side] = std::move(values);
  }
  return o;
}

}  // namespace

Json AlongBarsJson(const ModelStore& store, const LoadCaseResults& r) {
  Json bars = Json::array();
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const BarResultsAlong& bar = r.AlongBars[b];
    Json stations = Json::array();
    for (const BarStation& s : bar.Stations) stations.push_back(Station(s));
    const BarExtremes& e = bar.Extremes;
    bars.push_back({{"bar", b},
                    {"stations", std::move(stations)},
                    {"extremes",
                     {{"max_moment", Extreme(e.MaxMoment)},
                      {"min_moment", Extreme(e.MinMoment)},
                      {"shear", Extreme(e.Shear)},
                      {"torsion", Extreme(e.Torsion)},
                      {"deflection", Extreme(e.Deflection)}}}});
  }
  return bars;
}

Json EnvelopeJson(const ModelStore& store) {
  const ResultsEnvelope& e = store.Envelope;
  Json bars = Json::array();
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    Json stations = Json::array();
    for (const EnvelopeStation& s : e.Bars[b]) {
      stations.push_back({{"x", s.X},
                          {"kind", StationKindName(s.Kind)},
                          {"max_moment", Extreme(s.MaxMoment, s.MaxMoment.At.Moment)},
                          {"min_moment", Extreme(s.MinMoment, s.MinMoment.At.Moment)},
                          {"max_shear", Extreme(s.MaxShear, s.MaxShear.At.Shear)},
                          {"min_shear", Extreme(s.MinShear, s.MinShear.At.Shear)},
                          {"max_torsion", Extreme(s.MaxTorsion, s.MaxTorsion.At.Torsion)},
                          {"min_torsion", Extreme(s.MinTorsion, s.MinTorsion.At.Torsion)}});
    }
    bars.push_back({{"bar", b}, {"stations", std::move(stations)}});
  }
  Json nodes = Json::array();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    Json o = {{"node", n}};
    o.update(NodeExtremes(e.Displacements[n], DisplacementNames, nullptr));
    nodes.push_back(std::move(o));
  }
  Json supports = Json::array();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    if (!HasReactions(store, n)) continue;
    bool shown[4] = {};
    for (int k = 1; k <= 3; ++k) shown[k] = HasReaction(store, n, k);
    Json o = {{"node", n}};
    o.update(NodeExtremes(e.Reactions[n], NodalActionNames, shown));
    supports.push_back(std::move(o));
  }
  return {{"over", e.OverCombinations ? "combinations" : "cases"},
          {"bars", std::move(bars)},
          {"nodes", std::move(nodes)},
          {"supports", std::move(supports)}};
}

}  // namespace lorvana
