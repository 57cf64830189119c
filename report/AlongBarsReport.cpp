#include "report/AlongBarsReport.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "report/AlongBarsText.h"
#include "report/Report.h"
#include "report/ReportSections.h"
#include "report/ReportText.h"

namespace lorvana {

using namespace report_text;

// The analysis makes no two stations closer than the last place of a
// printed position, so that each prints once.
static_assert(PositionDecimals == 4 && StationResolution == 1e-4);

namespace {

bool EveryStation(const ModelStore& store, StationLines lines) {
  if (lines == StationLines::BySize) return store.BarCount <= ManyBarsForStations;
  return lines == StationLines::Every;
}

void AppendTitle(std::string& out, std::string_view title) {
  AppendRule(out, RuleCharacter);
  AppendLine(out, title);
  AppendLine(out, "");
}

// The tables of a model: units from its UNITS, and a label column wide
// enough for every bar's (or node's) number.
ColumnLayout BarTable(const ModelStore& store, std::span<const Column> columns) {
  return ColumnLayout(BarHeading, std::max(ExtremeBarWidth, Digits(store.BarCount) + 1), columns,
                      UnitsOf(store.Extension));
}

ColumnLayout StationTable(const ModelStore& store, std::span<const Column> columns) {
  return ColumnLayout("", 0, columns, UnitsOf(store.Extension));
}

int EnvelopeNumberWidthOf(const ModelStore& store) {
  return std::max(EnvelopeNumberWidth, Digits(store.NodeCount) + 1);
}

ColumnLayout NodeEnvelopeTable(const ModelStore& store, std::span<const Column> columns) {
  const int width = EnvelopeNumberWidthOf(store) + static_cast<int>(MaximumRow.size());
  return ColumnLayout(NodeHeading, width, columns, UnitsOf(store.Extension));
}

std::string_view Mark(StationKind kind) {
  switch (kind) {
    case StationKind::BeforeLoad: return BeforeLoadMark;
    case StationKind::AfterLoad: return AfterLoadMark;
    case StationKind::Peak: return PeakMark;
    default: return "";
  }
}

void AppendStation(std::string& out, const ColumnLayout& table, const BarStation& s) {
  table.AppendValue(out, 0, s.X, PositionDecimals);
  table.AppendValue(out, 1, s.Torsion, ForceDecimals);
  table.AppendValue(out, 2, s.Moment, ForceDecimals);
  table.AppendValue(out, 3, s.Shear, ForceDecimals);
  table.AppendValue(out, 4, s.Deflection, DeflectionDecimals);
  out += Mark(s.Kind);
  out += LineEnd;
}

// "  Momento fletor máximo         12.3456 em x = 2.0000"
void AppendExtremeLine(std::string& out, std::string_view label, const StationExtreme& e, int decimals) {
  out += label;
  AppendCell(out, e.Value, ForceWidth, decimals, Spacing::KeepApart);
  out += AtPosition;
  out += FormatReal(e.X, 0, PositionDecimals);
  out += LineEnd;
}

void AppendExtremesRow(std::string& out, const ColumnLayout& table, int32_t b, const BarExtremes& e) {
  table.AppendLabel(out, std::to_string(b));
  const StationExtreme* extremes[5] = {&e.MaxMoment, &e.MinMoment, &e.Shear, &e.Torsion, &e.Deflection};
  for (std::size_t k = 0; k < 5; ++k) {
    table.AppendValue(out, 2 * k, extremes[k]->Value, k < 4 ? ForceDecimals : DeflectionDecimals);
    table.AppendValue(out, 2 * k + 1, extremes[k]->X, PositionDecimals);
  }
  out += LineEnd;
}

void AppendEnvelopeStation(std::string& out, const ColumnLayout& table, const EnvelopeStation& s) {
  table.AppendValue(out, 0, s.X, PositionDecimals);
  const std::pair<const EnvelopeExtreme*, double> cells[6] = {
      {&s.MaxMoment, s.MaxMoment.At.Moment}, {&s.MinMoment, s.MinMoment.At.Moment},
      {&s.MaxShear, s.MaxShear.At.Shear},    {&s.MinShear, s.MinShear.At.Shear},
      {&s.MaxTorsion, s.MaxTorsion.At.Torsion}, {&s.MinTorsion, s.MinTorsion.At.Torsion}};
  std::size_t k = 1;
  for (const auto& [extreme, value] : cells) {
    table.AppendValue(out, k++, value, ForceDecimals);
    table.AppendCount(out, k++, extreme->Source);
  }
  out += Mark(s.Kind);
  out += LineEnd;
}

// What governs a bar over all its stations: the largest and smallest
// moment, the largest shear and torsion in magnitude; the first station
// wins a tie.
struct Governing {
  const EnvelopeExtreme* maxMoment = nullptr;
  const EnvelopeExtreme* minMoment = nullptr;
  const EnvelopeExtreme* shear = nullptr;
  const EnvelopeExtreme* torsion = nullptr;
};

Governing GoverningOf(const std::vector<EnvelopeStation>& stations) {
  Governing g;
  for (const EnvelopeStation& s : stations) {
    if (!g.maxMoment || s.MaxMoment.At.Moment > g.maxMoment->At.Moment) g.maxMoment = &s.MaxMoment;
    if (!g.minMoment || s.MinMoment.At.Moment < g.minMoment->At.Moment) g.minMoment = &s.MinMoment;
    for (const EnvelopeExtreme* v : {&s.MaxShear, &s.MinShear}) {
      if (!g.shear || std::fabs(v->At.Shear) > std::fabs(g.shear->At.Shear)) g.shear = v;
    }
    for (const EnvelopeExtreme* t : {&s.MaxTorsion, &s.MinTorsion}) {
      if (!g.torsion || std::fabs(t->At.Torsion) > std::fabs(g.torsion->At.Torsion)) g.torsion = t;
    }
  }
  return g;
}

// "  Momento fletor máximo   12.3456 em x = 2.0000, nº 1; com M = ..., V = ..., T = ..."
void AppendGoverningLine(std::string& out, std::string_view label, const EnvelopeExtreme& e, double value) {
  out += label;
  AppendCell(out, value, ForceWidth, ForceDecimals, Spacing::KeepApart);
  out += AtPosition;
  out += FormatReal(e.At.X, 0, PositionDecimals);
  out += GivenBy;
  AppendInteger(out, e.Source);
  out += WithForces;
  out += FormatReal(e.At.Moment, 0, ForceDecimals);
  out += WithShear;
  out += FormatReal(e.At.Shear, 0, ForceDecimals);
  out += WithTorsion;
  out += FormatReal(e.At.Torsion, 0, ForceDecimals);
  out += LineEnd;
}

void AppendGoverningRow(std::string& out, const ColumnLayout& table, int32_t b, const Governing& g) {
  table.AppendLabel(out, std::to_string(b));
  const std::pair<const EnvelopeExtreme*, double> cells[4] = {{g.maxMoment, g.maxMoment->At.Moment},
                                                              {g.minMoment, g.minMoment->At.Moment},
                                                              {g.shear, g.shear->At.Shear},
                                                              {g.torsion, g.torsion->At.Torsion}};
  std::size_t k = 0;
  for (const auto& [extreme, value] : cells) {
    table.AppendValue(out, k++, value, ForceDecimals);
    table.AppendValue(out, k++, extreme->At.X, PositionDecimals);
    table.AppendCount(out, k++, extreme->Source);
  }
  out += LineEnd;
}

// Two lines per node, its largest and its smallest values; where `shown`
// says no, the cells read "livre".
void AppendNodeEnvelope(std::string& out, const ColumnLayout& table, int numberWidth, int32_t n,
                        const NodeEnvelope& e, const bool* shown, int decimals) {
  for (int row = 0; row < 2; ++row) {
    std::string label = row == 0 ? std::to_string(n) : "";
    label.append(static_cast<std::size_t>(numberWidth) - label.size(), ' ');
    label += row == 0 ? MaximumRow : MinimumRow;
    table.AppendLabel(out, label);
    for (std::size_t k = 0; k < 3; ++k) {
      if (shown && !shown[k + 1]) {
        table.AppendWord(out, 2 * k, FreeDof, 2);
        continue;
      }
      const EnvelopeValue& v = row == 0 ? e.Max[k + 1] : e.Min[k + 1];
      table.AppendValue(out, 2 * k, v.Value, decimals);
      table.AppendCount(out, 2 * k + 1, v.Source);
    }
    out += LineEnd;
  }
}

}  // namespace

void AppendAlongBarsSection(std::string& out, const ModelStore& store, const LoadCaseResults& r, StationLines lines) {
  AppendTitle(out, AlongBarsTitle);
  for (std::string_view line : AlongBarsLegend) AppendLine(out, line);
  AppendLine(out, "");
  if (!EveryStation(store, lines)) {
    AppendLine(out, ExtremesOnlyNote);
    AppendLine(out, "");
    const ColumnLayout table = BarTable(store, ExtremesColumns);
    table.AppendHeadings(out);
    AppendLine(out, "");
    for (int32_t b = 1; b <= store.BarCount; ++b) AppendExtremesRow(out, table, b, r.AlongBars[b].Extremes);
    AppendLine(out, "");
    return;
  }
  const ColumnLayout table = StationTable(store, StationColumns);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const BarResultsAlong& bar = r.AlongBars[b];
    AppendBarLine(out, store, b);
    table.AppendHeadings(out);
    for (const BarStation& s : bar.Stations) AppendStation(out, table, s);
    AppendExtremeLine(out, ExtremeLabels[0], bar.Extremes.MaxMoment, ForceDecimals);
    AppendExtremeLine(out, ExtremeLabels[1], bar.Extremes.MinMoment, ForceDecimals);
    AppendExtremeLine(out, ExtremeLabels[2], bar.Extremes.Shear, ForceDecimals);
    AppendExtremeLine(out, ExtremeLabels[3], bar.Extremes.Torsion, ForceDecimals);
    AppendExtremeLine(out, ExtremeLabels[4], bar.Extremes.Deflection, DeflectionDecimals);
    AppendLine(out, "");
  }
}

void AppendEnvelopeSections(std::string& out, const ModelStore& store, StationLines lines) {
  const ResultsEnvelope& e = store.Envelope;
  AppendLine(out, "");
  AppendRule(out, BannerCharacter);
  AppendLine(out, e.OverCombinations ? EnvelopeOfCombinations : EnvelopeOfCases);
  AppendRule(out, BannerCharacter);

  AppendTitle(out, EnvelopeBarsTitle);
  for (std::string_view line : EnvelopeLegend) AppendLine(out, line);
  if (!e.OverCombinations) AppendLine(out, EnvelopeLegendCases);
  AppendLine(out, "");
  if (EveryStation(store, lines)) {
    const ColumnLayout table = StationTable(store, EnvelopeStationColumns);
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      AppendBarLine(out, store, b);
      table.AppendHeadings(out);
      for (const EnvelopeStation& s : e.Bars[b]) AppendEnvelopeStation(out, table, s);
      const Governing g = GoverningOf(e.Bars[b]);
      if (g.maxMoment) {
        AppendGoverningLine(out, GoverningLabels[0], *g.maxMoment, g.maxMoment->At.Moment);
        AppendGoverningLine(out, GoverningLabels[1], *g.minMoment, g.minMoment->At.Moment);
        AppendGoverningLine(out, GoverningLabels[2], *g.shear, g.shear->At.Shear);
        AppendGoverningLine(out, GoverningLabels[3], *g.torsion, g.torsion->At.Torsion);
      }
      AppendLine(out, "");
    }
  } else {
    AppendLine(out, ExtremesOnlyNote);
    AppendLine(out, "");
    const ColumnLayout table = BarTable(store, EnvelopeExtremesColumns);
    table.AppendHeadings(out);
    AppendLine(out, "");
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      const Governing g = GoverningOf(e.Bars[b]);
      if (g.maxMoment) AppendGoverningRow(out, table, b, g);
    }
    AppendLine(out, "");
  }

  const int numberWidth = EnvelopeNumberWidthOf(store);
  AppendTitle(out, EnvelopeNodesTitle);
  const ColumnLayout nodes = NodeEnvelopeTable(store, EnvelopeNodesColumns);
  nodes.AppendHeadings(out);
  AppendLine(out, "");
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    AppendNodeEnvelope(out, nodes, numberWidth, n, e.Displacements[n], nullptr, DisplacementDecimals);
  }
  AppendLine(out, "");

  AppendTitle(out, EnvelopeSupportsTitle);
  const ColumnLayout supports = NodeEnvelopeTable(store, EnvelopeSupportsColumns);
  supports.AppendHeadings(out);
  AppendLine(out, "");
  bool anyNode = false;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    bool shown[4] = {}, any = false;
    for (int k = 1; k <= 3; ++k) {
      shown[k] = e.Reactions[n].Max[k].Source != 0;
      any = any || shown[k];
    }
    if (!any) continue;
    anyNode = true;
    AppendNodeEnvelope(out, supports, numberWidth, n, e.Reactions[n], shown, ActionDecimals);
  }
  if (!anyNode) AppendLine(out, NoReactions);
  AppendLine(out, "");
}

bool ListsEveryStation(const ModelStore& store, StationLines lines) { return EveryStation(store, lines); }

void AppendBarLine(std::string& out, const ModelStore& store, int32_t b) {
  out += BarBlock;
  AppendInteger(out, b);
  out += BarNodes;
  AppendInteger(out, store.BarStartNode[b]);
  out += BarNodesTo;
  AppendInteger(out, store.BarEndNode[b]);
  out += BarLength;
  out += FormatReal(store.BarRecord[b].Length, 0, PositionDecimals);
  out += BarBlockEnd;
  out += LineEnd;
}

}  // namespace lorvana
