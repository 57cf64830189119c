// The results as CSV for spreadsheets and scripts: comma-separated, "." as
// the decimal separator whatever the locale, a header row, "\n" line ends.
#include "export/Export.h"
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

}  // namespace

std::vector<NamedText> CsvTexts(const ModelStore& store) {
  const char* const* D = DisplacementNames;
  const char* const* A = NodalActionNames;
  const char* const* F = EndForceNames;

  std::string displacements;
  AppendRow(displacements, {"node", D[1], D[2], D[3]});
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const int64_t e = 3 * int64_t{n};
    AppendRow(displacements, {std::to_string(n), RoundTrip(store.Displacements[e - 2]),
                              RoundTrip(store.Displacements[e - 1]), RoundTrip(store.Displacements[e])});
  }

  std::string endForces;
  AppendRow(endForces, {"bar", "end", "node", F[1], F[2], F[3]});
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int32_t nodes[2] = {store.BarStartNode[b], store.BarEndNode[b]};
    for (int end = 0; end < 2; ++end) {
      AppendRow(endForces, {std::to_string(b), end == 0 ? "start" : "end", std::to_string(nodes[end]),
                            RoundTrip(store.EndForces(b, 3 * end + 1)), RoundTrip(store.EndForces(b, 3 * end + 2)),
                            RoundTrip(store.EndForces(b, 3 * end + 3))});
    }
  }

  // Only supported nodes, and on them only the fixed degrees of freedom: a
  // free one has no reaction and its cell stays empty.
  std::string reactions;
  AppendRow(reactions, {"node", A[1], A[2], A[3]});
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    if (!IsSupported(store, n)) continue;
    std::string cells[4];
    for (int k = 1; k <= 3; ++k) {
      if (IsFixed(store.NodalRestraints(n, k))) cells[k] = RoundTrip(store.Reactions(n, k));
    }
    AppendRow(reactions, {std::to_string(n), cells[1], cells[2], cells[3]});
  }

  std::vector<NamedText> files = {{"displacements.csv", std::move(displacements)},
                                   {"end-forces.csv", std::move(endForces)},
                                   {"reactions.csv", std::move(reactions)}};
  if (store.Slab.Present) files.push_back(SlabCsv(store));
  return files;
}

}  // namespace lorvana
