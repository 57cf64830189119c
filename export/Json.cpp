// The model and its results as one JSON document. Keys keep the order in
// which they are written, so the document reads like the model file.
#include <nlohmann/json.hpp>

#include "export/AlongBarsExport.h"
#include "export/Export.h"
#include "export/Results.h"

namespace lorvana {

namespace {

using Json = nlohmann::ordered_json;

// Three values of a row of `table` under `names`; where `present` is given,
// only the ones it marks, null elsewhere.
Json Triple(const Matrix& table, int64_t row, const char* const (&names)[4], const Matrix* present = nullptr) {
  Json o = Json::object();
  for (int k = 1; k <= 3; ++k) {
    if (present && !IsFixed((*present)(row, k))) o[names[k]] = nullptr;
    else o[names[k]] = table(row, k);
  }
  return o;
}

Json Actions(const double (&a)[4]) {
  Json o = Json::object();
  for (int k = 1; k <= 3; ++k) o[NodalActionNames[k]] = a[k];
  return o;
}

// The results as the document's top level shows them, and each load case
// and combination: displacements, end forces, reactions, equilibrium.
void AddResults(Json& into, const ModelStore& store, const ResultView& r) {
  Json displacements = Json::array();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    Json d = {{"node", n}};
    for (int k = 1; k <= 3; ++k) d[DisplacementNames[k]] = r.Displacement(n, k);
    displacements.push_back(std::move(d));
  }

  Json endForces = Json::array();
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    Json ends[2];
    const int32_t nodes[2] = {store.BarStartNode[b], store.BarEndNode[b]};
    for (int end = 0; end < 2; ++end) {
      ends[end] = {{"node", nodes[end]}};
      for (int k = 1; k <= 3; ++k) ends[end][EndForceNames[k]] = r.EndForce(b, 3 * end + k);
    }
    endForces.push_back({{"bar", b}, {"start", std::move(ends[0])}, {"end", std::move(ends[1])}});
  }

  // A node with a fixed or sprung degree of freedom, null on the others.
  Json reactions = Json::array();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    if (!HasReactions(store, n)) continue;
    Json o = {{"node", n}};
    for (int k = 1; k <= 3; ++k) {
      if (HasReaction(store, n, k)) o[NodalActionNames[k]] = (*r.Reactions)(n, k);
      else o[NodalActionNames[k]] = nullptr;
    }
    reactions.push_back(std::move(o));
  }

  const EquilibriumCheck& check = *r.Equilibrium;
  into["displacements"] = std::move(displacements);
  into["end_forces"] = std::move(endForces);
  into["reactions"] = std::move(reactions);
  into["equilibrium"] = {{"about", "global axes through the origin"},
                         {"applied_loads", Actions(check.Applied)},
                         {"reactions", Actions(check.Reactions)},
                         {"residual", Actions(check.Residual)}};
}

// A text of the model file, or null when the file does not give it.
Json Named(const std::string& text) { return text.empty() ? Json(nullptr) : Json(ModelText(text)); }

}  // namespace

std::string JsonText(const ModelStore& store, const std::string& modelName) {
  Json model = Json::object();
  model["file"] = Utf8Text(modelName);

  Json properties = Json::array();
  for (int32_t p = 1; p <= store.PropertyCount; ++p) {
    const SectionRecord& s = store.SectionProperty[p];
    properties.push_back({{"property", p}, {"p1", s.p1}, {"p2", s.p2}, {"p3", s.p3}, {"p4", s.p4}});
  }
  model["properties"] = std::move(properties);

  Json nodes = Json::array();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    Json restraints = Json::object();
    Json fixed = Json::object();
    for (int k = 1; k <= 3; ++k) {
      restraints[DisplacementNames[k]] = store.NodalRestraints(n, k);
      fixed[DisplacementNames[k]] = IsFixed(store.NodalRestraints(n, k));
    }
    nodes.push_back({{"node", n},
                     {"x", store.NodeX[n]},
                     {"y", store.NodeY[n]},
                     {"loads", Triple(store.AppliedLoads, n, NodalActionNames)},
                     {"restraint_codes", std::move(restraints)},
                     {"fixed", std::move(fixed)}});
  }
  model["nodes"] = std::move(nodes);

  Json bars = Json::array();
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const BarData& r = store.BarRecord[b];
    bars.push_back({{"bar", b},
                    {"start_node", store.BarStartNode[b]},
                    {"end_node", store.BarEndNode[b]},
                    {"property", r.PropertyIndex},
                    {"length", r.Length},
                    {"cos", r.Cos},
                    {"sin", r.Sin}});
  }
  model["bars"] = std::move(bars);

  // Without the extension the top level holds the run's results; with it,
  // case 1's, and the cases and combinations follow.
  Json document = {{"program", "lorvana-cli " LORVANA_VERSION}, {"model", std::move(model)}};
  const ResultView run = RunResults(store);
  AddResults(document, store, run);
  const ModelExtension& x = store.Extension;
  if (x.Present) {
    document["units"] = {{"force", Named(x.ForceUnit)}, {"length", Named(x.LengthUnit)}};
    Json cases = Json::array();
    for (int32_t c = 1; c <= x.CaseCount(); ++c) {
      Json o = {{"case", x.Cases[c].Number}, {"name", ModelText(x.Cases[c].Name)}};
      AddResults(o, store, ResultsOf(store, {ResultChoice::Kind::Case, c}));
      o["along_bars"] = AlongBarsJson(store, store.CaseResults[c]);
      cases.push_back(std::move(o));
    }
    document["cases"] = std::move(cases);
    Json combinations = Json::array();
    for (int32_t c = 1; c <= x.CombinationCount(); ++c) {
      const Combination& combination = x.Combinations[c];
      Json factors = Json::array();
      for (const CombinationTerm& term : combination.Terms) factors.push_back({{"case", term.Case}, {"factor", term.Factor}});
      Json o = {{"combination", combination.Number}, {"name", ModelText(combination.Name)}, {"factors", std::move(factors)}};
      AddResults(o, store, ResultsOf(store, {ResultChoice::Kind::Combination, c}));
      o["along_bars"] = AlongBarsJson(store, store.CombinationResults[c]);
      combinations.push_back(std::move(o));
    }
    document["combinations"] = std::move(combinations);
    document["envelope"] = EnvelopeJson(store);
  }
  return document.dump(1, '\t') + "\n";
}

}  // namespace lorvana
