#include "report/AlongBarsReport.h"

#include <cmath>
#include <string>
#include <string_view>

#include "report/AlongBarsText.h"
#include "report/Report.h"
#include "report/ReportSections.h"
#include "report/ReportText.h"

namespace lorvana {

using namespace report_text;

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

// "Barra 3 (nós 4 a 7, comprimento 2.5000)"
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

void AppendPosition(std::string& out, double x, int width) { AppendCell(out, x, width, PositionDecimals, Spacing::KeepApart); }

std::string_view Mark(StationKind kind) {
  switch (kind) {
    case StationKind::BeforeLoad: return BeforeLoadMark;
    case StationKind::AfterLoad: return AfterLoadMark;
    case StationKind::Peak: return PeakMark;
    default: return "";
  }
}

void AppendStation(std::string& out, const BarStation& s) {
  AppendPosition(out, s.X, PositionWidth);
  AppendCell(out, s.Torsion, ForceWidth, ForceDecimals, Spacing::KeepApart);
  AppendCell(out, s.Moment, ForceWidth, ForceDecimals, Spacing::KeepApart);
  AppendCell(out, s.Shear, ForceWidth, ForceDecimals, Spacing::KeepApart);
  AppendCell(out, s.Deflection, DeflectionWidth, DeflectionDecimals, Spacing::KeepApart);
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

void AppendExtremesRow(std::string& out, int32_t b, const BarExtremes& e) {
  const std::size_t start = out.size();
  AppendInteger(out, b);
  out.append(ExtremeBarWidth > static_cast<int>(out.size() - start) ? ExtremeBarWidth - (out.size() - start) : 0, ' ');
  const StationExtreme* forces[4] = {&e.MaxMoment, &e.MinMoment, &e.Shear, &e.Torsion};
  for (const StationExtreme* f : forces) {
    AppendCell(out, f->Value, ExtremeWidth, ForceDecimals, Spacing::KeepApart);
    AppendPosition(out, f->X, ExtremePositionWidth);
  }
  AppendCell(out, e.Deflection.Value, ExtremeWidth, DeflectionDecimals, Spacing::KeepApart);
  AppendPosition(out, e.Deflection.X, ExtremePositionWidth);
  out += LineEnd;
}

void AppendSource(std::string& out, int32_t source) {
  std::string number = std::to_string(source);
  out.append(static_cast<std::size_t>(SourceWidth) > number.size() ? SourceWidth - number.size() : 1, ' ');
  out += number;
}

void AppendEnvelopeStation(std::string& out, const EnvelopeStation& s) {
  AppendPosition(out, s.X, PositionWidth);
  const std::pair<const EnvelopeExtreme*, double> cells[6] = {
      {&s.MaxMoment, s.MaxMoment.At.Moment}, {&s.MinMoment, s.MinMoment.At.Moment},
      {&s.MaxShear, s.MaxShear.At.Shear},    {&s.MinShear, s.MinShear.At.Shear},
      {&s.MaxTorsion, s.MaxTorsion.At.Torsion}, {&s.MinTorsion, s.MinTorsion.At.Torsion}};
  for (const auto& [extreme, value] : cells) {
    AppendCell(out, value, ExtremeWidth, ForceDecimals, Spacing::KeepApart);
    AppendSource(out, extreme->Source);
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

void AppendGoverningRow(std::string& out, int32_t b, const Governing& g) {
  const std::size_t start = out.size();
  AppendInteger(out, b);
  out.append(ExtremeBarWidth > static_cast<int>(out.size() - start) ? ExtremeBarWidth - (out.size() - start) : 0, ' ');
  const std::pair<const EnvelopeExtreme*, double> cells[4] = {{g.maxMoment, g.maxMoment->At.Moment},
                                                              {g.minMoment, g.minMoment->At.Moment},
                                                              {g.shear, g.shear->At.Shear},
                                                              {g.torsion, g.torsion->At.Torsion}};
  for (const auto& [extreme, value] : cells) {
    AppendCell(out, value, ExtremeWidth, ForceDecimals, Spacing::KeepApart);
    AppendPosition(out, extreme->At.X, ExtremePositionWidth);
    AppendSource(out, extreme->Source);
  }
  out += LineEnd;
}

// Two lines per node, its largest and its smallest values; where `shown`
// says no, the cells read "livre".
void AppendNodeEnvelope(std::string& out, int32_t n, const NodeEnvelope& e, const bool* shown, int decimals) {
  for (int row = 0; row < 2; ++row) {
    const std::size_t start = out.size();
    if (row == 0) AppendInteger(out, n);
    const std::size_t used = out.size() - start + MaximumRow.size();
    out.append(used < static_cast<std::size_t>(EnvelopeLabelWidth) ? EnvelopeLabelWidth - used : 1, ' ');
    out += row == 0 ? MaximumRow : MinimumRow;
    for (int k = 1; k <= 3; ++k) {
      if (shown && !shown[k]) {
        out.append(static_cast<std::size_t>(EnvelopeValueWidth + SourceWidth) - FreeDof.size(), ' ');
        out += FreeDof;
        continue;
      }
      const EnvelopeValue& v = row == 0 ? e.Max[k] : e.Min[k];
      AppendCell(out, v.Value, EnvelopeValueWidth, decimals, Spacing::KeepApart);
      AppendSource(out, v.Source);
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
    AppendLine(out, ExtremesHeading);
    AppendLine(out, "");
    for (int32_t b = 1; b <= store.BarCount; ++b) AppendExtremesRow(out, b, r.AlongBars[b].Extremes);
    AppendLine(out, "");
    return;
  }
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const BarResultsAlong& bar = r.AlongBars[b];
    AppendBarLine(out, store, b);
    AppendLine(out, StationHeading);
    for (const BarStation& s : bar.Stations) AppendStation(out, s);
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
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      AppendBarLine(out, store, b);
      AppendLine(out, EnvelopeStationHeading);
      for (const EnvelopeStation& s : e.Bars[b]) AppendEnvelopeStation(out, s);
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
    AppendLine(out, EnvelopeExtremesHeading);
    AppendLine(out, "");
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      const Governing g = GoverningOf(e.Bars[b]);
      if (g.maxMoment) AppendGoverningRow(out, b, g);
    }
    AppendLine(out, "");
  }

  AppendTitle(out, EnvelopeNodesTitle);
  AppendLine(out, EnvelopeNodesHeading);
  AppendLine(out, "");
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    AppendNodeEnvelope(out, n, e.Displacements[n], nullptr, DisplacementDecimals);
  }
  AppendLine(out, "");

  AppendTitle(out, EnvelopeSupportsTitle);
  AppendLine(out, EnvelopeSupportsHeading);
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
    AppendNodeEnvelope(out, n, e.Reactions[n], shown, ActionDecimals);
  }
  if (!anyNode) AppendLine(out, NoReactions);
  AppendLine(out, "");
}

bool ListsEveryStation(const ModelStore& store, StationLines lines) { return EveryStation(store, lines); }

}  // namespace lorvana
