// The model and its results as one JSON document. Keys keep the order in
// which they are written, so the document reads like the model file.
//
// The text is written as it goes, with no tree of values behind it: the
// memory a run needs for it is that of the text, and memory running out
// while it is made is an ordinary failure.
#include <string_view>

#include "export/AlongBarsExport.h"
#include "export/Export.h"
#include "export/InfluenceExport.h"
#include "export/JsonWriter.h"
#include "export/Results.h"
#include "export/SlabExport.h"

namespace lorvana {

namespace {

// Three values of a row of `table` under `names`; where `present` is given,
// only the ones it marks, null elsewhere.
void Triple(JsonWriter& json, const Matrix& table, int64_t row, const char* const (&names)[4],
            const Matrix* present = nullptr) {
  for (int k = 1; k <= 3; ++k) {
    json.Key(names[k]);
    if (present && !IsFixed((*present)(row, k))) json.Null();
    else json.Value(table(row, k));
  }
}

void Actions(JsonWriter& json, const char* key, const double (&a)[4]) {
  json.Key(key).BeginObject();
  for (int k = 1; k <= 3; ++k) json.Key(NodalActionNames[k]).Value(a[k]);
  json.EndObject();
}

void Integer(JsonWriter& json, const char* key, int64_t value) { json.Key(key).Value(value); }
void Real(JsonWriter& json, const char* key, double value) { json.Key(key).Value(value); }

// A text of the model file, or null when the file does not give it.
void Named(JsonWriter& json, const char* key, const std::string& text) {
  json.Key(key);
  if (text.empty()) json.Null();
  else json.Value(std::string_view(ModelText(text)));
}

// The results as the document's top level shows them, and each load case
// and combination: displacements, end forces, reactions, equilibrium.
void AddResults(JsonWriter& json, const ModelStore& store, const ResultView& r) {
  json.Key("displacements").BeginArray();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    json.BeginObject();
    Integer(json, "node", n);
    for (int k = 1; k <= 3; ++k) Real(json, DisplacementNames[k], r.Displacement(n, k));
    json.EndObject();
  }
  json.EndArray();

  json.Key("end_forces").BeginArray();
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    json.BeginObject();
    Integer(json, "bar", b);
    const int32_t nodes[2] = {store.BarStartNode[b], store.BarEndNode[b]};
    for (int end = 0; end < 2; ++end) {
      json.Key(end == 0 ? "start" : "end").BeginObject();
      Integer(json, "node", nodes[end]);
      for (int k = 1; k <= 3; ++k) Real(json, EndForceNames[k], r.EndForce(b, 3 * end + k));
      json.EndObject();
    }
    json.EndObject();
  }
  json.EndArray();

  // A node with a fixed or sprung degree of freedom, null on the others.
  json.Key("reactions").BeginArray();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    if (!HasReactions(store, n)) continue;
    json.BeginObject();
    Integer(json, "node", n);
    for (int k = 1; k <= 3; ++k) {
      json.Key(NodalActionNames[k]);
      if (HasReaction(store, n, k)) json.Value((*r.Reactions)(n, k));
      else json.Null();
    }
    json.EndObject();
  }
  json.EndArray();

  const EquilibriumCheck& check = *r.Equilibrium;
  json.Key("equilibrium").BeginObject();
  json.Key("about").Value(std::string_view("global axes through the origin"));
  Actions(json, "applied_loads", check.Applied);
  Actions(json, "reactions", check.Reactions);
  Actions(json, "residual", check.Residual);
  json.EndObject();
}

// The loads that stand on the deck, as the model gives them (before they
// are placed on the nodes and bars, which the nodes' loads then hold): only
// when the model has some, so that other documents stay as they were.
void WriteDeckLoads(JsonWriter& json, const ModelStore& store) {
  const ModelExtension& x = store.Extension;
  bool any = false;
  for (int32_t c = 1; x.Present && c <= x.CaseCount(); ++c) any = any || !x.Cases[c].DeckLoads.empty();
  if (!any) return;
  static const char* const kinds[] = {"point", "area", "line"};
  json.Key("deck_loads").BeginArray();
  for (int32_t c = 1; c <= x.CaseCount(); ++c) {
    for (const DeckLoad& load : x.Cases[c].DeckLoads) {
      json.BeginObject();
      Integer(json, "case", x.Cases[c].Number);
      json.Key("kind").Value(std::string_view(kinds[static_cast<int>(load.Kind)]));
      Real(json, "value", load.Value);
      std::vector<PlanePoint> points = load.Polygon;
      if (load.Kind != DeckLoadKind::Area) points.push_back(load.A);
      if (load.Kind == DeckLoadKind::Line) points.push_back(load.B);
      json.Key("points").BeginArray();
      for (PlanePoint p : points) {
        json.BeginObject();
        Real(json, "x", p.x);
        Real(json, "y", p.y);
        json.EndObject();
      }
      json.EndArray();
      Integer(json, "line", load.Line);
      json.EndObject();
    }
  }
  json.EndArray();
}

}  // namespace

std::string JsonText(const ModelStore& store, const std::string& modelName) {
  JsonWriter json;
  json.BeginObject();
  json.Key("program").Value(std::string_view("lorvana-cli " LORVANA_VERSION));
  // Named only when not the exact solver, whose bits every earlier document has.
  if (!SolverName(store).empty()) {
    json.Key("solver").BeginObject();
    json.Key("name").Value(std::string_view(SolverName(store)));
    json.Key("why").Value(std::string_view(store.SolverNote));
    json.EndObject();
  }

  json.Key("model").BeginObject();
  json.Key("file").Value(std::string_view(Utf8Text(modelName)));

  json.Key("properties").BeginArray();
  for (int32_t p = 1; p <= store.PropertyCount; ++p) {
    const SectionRecord& s = store.SectionProperty[p];
    json.BeginObject();
    Integer(json, "property", p);
    Real(json, "p1", s.p1);
    Real(json, "p2", s.p2);
    Real(json, "p3", s.p3);
    Real(json, "p4", s.p4);
    json.EndObject();
  }
  json.EndArray();

  json.Key("nodes").BeginArray();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    json.BeginObject();
    Integer(json, "node", n);
    Real(json, "x", store.NodeX[n]);
    Real(json, "y", store.NodeY[n]);
    json.Key("loads").BeginObject();
    Triple(json, store.AppliedLoads, n, NodalActionNames);
    json.EndObject();
    json.Key("restraint_codes").BeginObject();
    Triple(json, store.NodalRestraints, n, DisplacementNames);
    json.EndObject();
    json.Key("fixed").BeginObject();
    for (int k = 1; k <= 3; ++k) json.Key(DisplacementNames[k]).Value(IsFixed(store.NodalRestraints(n, k)));
    json.EndObject();
    json.EndObject();
  }
  json.EndArray();

  json.Key("bars").BeginArray();
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const BarData& r = store.BarRecord[b];
    json.BeginObject();
    Integer(json, "bar", b);
    Integer(json, "start_node", store.BarStartNode[b]);
    Integer(json, "end_node", store.BarEndNode[b]);
    Integer(json, "property", r.PropertyIndex);
    Real(json, "length", r.Length);
    Real(json, "cos", r.Cos);
    Real(json, "sin", r.Sin);
    json.EndObject();
  }
  json.EndArray();
  WriteDeckLoads(json, store);
  json.EndObject();  // model

  // Without the extension the top level holds the run's results; with it,
  // case 1's, and the cases and combinations follow.
  AddResults(json, store, RunResults(store));
  const ModelExtension& x = store.Extension;
  if (x.Present) {
    json.Key("units").BeginObject();
    Named(json, "force", x.ForceUnit);
    Named(json, "length", x.LengthUnit);
    json.EndObject();
    json.Key("cases").BeginArray();
    for (int32_t c = 1; c <= x.CaseCount(); ++c) {
      json.BeginObject();
      Integer(json, "case", x.Cases[c].Number);
      json.Key("name").Value(std::string_view(ModelText(x.Cases[c].Name)));
      AddResults(json, store, ResultsOf(store, {ResultChoice::Kind::Case, c}));
      json.Key("along_bars");
      WriteAlongBarsJson(json, store, store.CaseResults[c]);
      json.EndObject();
    }
    json.EndArray();
    json.Key("combinations").BeginArray();
    for (int32_t c = 1; c <= x.CombinationCount(); ++c) {
      const Combination& combination = x.Combinations[c];
      json.BeginObject();
      Integer(json, "combination", combination.Number);
      json.Key("name").Value(std::string_view(ModelText(combination.Name)));
      json.Key("factors").BeginArray();
      for (const CombinationTerm& term : combination.Terms) {
        json.BeginObject();
        Integer(json, "case", term.Case);
        Real(json, "factor", term.Factor);
        json.EndObject();
      }
      json.EndArray();
      AddResults(json, store, ResultsOf(store, {ResultChoice::Kind::Combination, c}));
      json.Key("along_bars");
      WriteAlongBarsJson(json, store, store.CombinationResults[c]);
      json.EndObject();
    }
    json.EndArray();
    json.Key("envelope");
    WriteEnvelopeJson(json, store);
    if (store.Influence.Size() > 0) {
      json.Key("influence");
      WriteInfluenceJson(json, store);
    }
  }

  if (store.Slab.Present) {
    json.Key("slab");
    WriteSlabJson(json, store);
  }
  json.EndObject();
  json.Text() += '\n';
  return std::move(json.Text());
}

}  // namespace lorvana
