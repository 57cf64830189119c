// The results as CSV for spreadsheets and scripts: comma-separated, "." as
// the decimal separator whatever the program's locale, unless a style for
// another is asked for; a header row, "\n" line ends.
#include "export/AlongBarsExport.h"
#include "export/Export.h"
#include "export/InfluenceExport.h"
#include "export/Results.h"
#include "export/SlabExport.h"

namespace lorvana {

namespace {

void AppendRow(std::string& out, std::initializer_list<std::string> cells) {
  bool first = true;
  for (const std::string& cell : cells) {
    if (!first) out += ',';
    out += cell;
    first = false;
  }
  out += '\n';
}

// The rows of one set of results; `label`, when not empty, is the first
// cell of every row.
void AppendRows(const ModelStore& store, const ResultView& r, const std::string& label, std::string& displacements,
                std::string& endForces, std::string& reactions) {
  auto row = [&](std::string& out, std::initializer_list<std::string> cells) {
    if (!label.empty()) out += label + ",";
    AppendRow(out, cells);
  };
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    row(displacements, {std::to_string(n), RoundTrip(r.Displacement(n, 1)), RoundTrip(r.Displacement(n, 2)),
                        RoundTrip(r.Displacement(n, 3))});
  }
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int32_t nodes[2] = {store.BarStartNode[b], store.BarEndNode[b]};
    for (int end = 0; end < 2; ++end) {
      row(endForces, {std::to_string(b), end == 0 ? "start" : "end", std::to_string(nodes[end]),
                      RoundTrip(r.EndForce(b, 3 * end + 1)), RoundTrip(r.EndForce(b, 3 * end + 2)),
                      RoundTrip(r.EndForce(b, 3 * end + 3))});
    }
  }
  // Only nodes with a fixed or sprung degree of freedom, and on them only
  // those: a free one has no reaction and its cell stays empty.
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    if (!HasReactions(store, n)) continue;
    std::string cells[4];
    for (int k = 1; k <= 3; ++k) {
      if (HasReaction(store, n, k)) cells[k] = RoundTrip((*r.Reactions)(n, k));
    }
    row(reactions, {std::to_string(n), cells[1], cells[2], cells[3]});
  }
}

// The files are made with "," between cells and "." in reals, and no cell
// holds either otherwise (numbers, words such as "start" or "peak", "C1"),
// so the two can be swapped for another style's over the whole text.
void Restyle(std::string& text, CsvStyle style) {
  for (char& c : text) {
    if (c == ',') c = style.separator;
    else if (c == '.') c = style.decimal;
  }
}

}  // namespace

std::vector<NamedText> CsvTexts(const ModelStore& store, CsvStyle style) {
  const char* const* D = DisplacementNames;
  const char* const* A = NodalActionNames;
  const char* const* F = EndForceNames;

  // With the extension, every load case and then every combination, told
  // apart by a first column: "1", "2"... for the cases, "C1", "C2"... for the
  // combinations.
  const ModelExtension& x = store.Extension;
  const std::string caseColumn = x.Present ? "case," : "";
  std::string displacements = caseColumn, endForces = caseColumn, reactions = caseColumn;
  AppendRow(displacements, {"node", D[1], D[2], D[3]});
  AppendRow(endForces, {"bar", "end", "node", F[1], F[2], F[3]});
  AppendRow(reactions, {"node", A[1], A[2], A[3]});
  if (!x.Present) {
    AppendRows(store, RunResults(store), "", displacements, endForces, reactions);
  } else {
    for (int32_t c = 1; c <= x.CaseCount(); ++c) {
      AppendRows(store, ResultsOf(store, {ResultChoice::Kind::Case, c}), std::to_string(c), displacements, endForces,
                 reactions);
    }
    for (int32_t c = 1; c <= x.CombinationCount(); ++c) {
      std::string label = "C";
      label += std::to_string(c);
      AppendRows(store, ResultsOf(store, {ResultChoice::Kind::Combination, c}), label, displacements, endForces,
                 reactions);
    }
  }

  std::vector<NamedText> files = {{"displacements.csv", std::move(displacements)},
                                   {"end-forces.csv", std::move(endForces)},
                                   {"reactions.csv", std::move(reactions)}};
  if (x.Present) {
    for (NamedText& text : AlongBarsCsvTexts(store)) files.push_back(std::move(text));
  }
  if (store.Influence.Size() > 0) files.push_back(InfluenceCsv(store));
  if (store.Slab.Present) {
    files.push_back(SlabCsv(store));
    files.push_back(SlabBeamsCsv(store));
  }
  if (style.separator != ',' || style.decimal != '.') {
    for (NamedText& file : files) Restyle(file.text, style);
  }
  return files;
}

}  // namespace lorvana
