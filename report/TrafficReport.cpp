/*
 * Appends one section per traffic case to the report. Each section has a title centred over the
 * rule, a line with the vehicle, lanes, step, factor and optional lane load, and a fixed legend.
 * Then, for each influence surface, it gives the surface's title and the greatest and least effect
 * with where the vehicle stood for it. AppendTrafficSections loops over the cases that have
 * results, and AppendCase reads the case and its results by the same index. AppendEffect formats
 * each extreme.
 */
#include "report/TrafficReport.h"

#include <string_view>

#include "model/CodePage.h"
#include "report/AlongBarsText.h"
#include "report/InfluenceReport.h"
#include "report/Report.h"
#include "report/ReportSections.h"
#include "report/InfluenceText.h"
#include "report/TrafficText.h"

namespace lorvana {

using namespace report_text;

namespace {

std::string Number(double x) { return FormatReal(x, 0, PositionDecimals); }

std::string CaseTitle(const TrafficCase& c) {
  std::string title = std::string(TrafficTitle) + std::to_string(c.Number);
  if (!c.Name.empty()) title += std::string(NameOpen) + Windows1252Text(c.Name) + std::string(NameClose);
  return title;
}

// "Veículo TB-450 nas faixas 1, 2; passo 0.2500; fator 1.0000; carga uniforme da faixa 5.0000"
std::string CaseLine(const TrafficCase& c) {
  std::string text = std::string(VehicleLabel) + Windows1252Text(c.Chosen.Name);
  // The singular lane label is used for one lane and the plural otherwise.
  text += c.Lanes.size() == 1 ? InLane : InLanes;
  for (std::size_t k = 0; k < c.Lanes.size(); ++k) {
    if (k > 0) text += LaneSeparator;
    text += std::to_string(c.Lanes[k]);
  }
  text += std::string(StepLabel) + Number(c.Step) + std::string(FactorLabel) + Number(c.Factor);
  if (c.HasUdl) text += std::string(LaneLoadLabel) + Number(c.Udl);
  return text;
}

void AppendEffect(std::string& out, std::string_view label, const TrafficPosition& p, const Vehicle& v, int decimals) {
  out += label;
  AppendCell(out, p.Value, ForceWidth, decimals, Spacing::KeepApart);
  out += std::string(InLane) + std::to_string(p.Lane) + std::string(AtS) + Number(p.S) + std::string(OffsetLabel) +
         Number(p.Offset);
  // A positive direction means the vehicle travels with the lane; any other value means against
  // it.
  out += p.Direction > 0 ? WithLane : AgainstLane;
  // The layout index picks the vehicle's layout from 0. A layout without a name adds no
  // parentheses.
  const std::string& layout = v.Layouts[static_cast<std::size_t>(p.Layout)].Name;
  if (!layout.empty()) out += std::string(LayoutOpen) + Windows1252Text(layout) + std::string(LayoutClose);
  out += LineEnd;
}

void AppendCase(std::string& out, const ModelStore& store, int64_t n) {
  const TrafficCase& c = store.Traffic.Cases[n];
  const std::string title = CaseTitle(c);
  AppendRule(out, RuleCharacter);
  // Centres the title: one 20 characters shorter than the rule gets 10 blanks, and one as long or
  // longer gets none.
  out.append(title.size() < RuleLength ? (RuleLength - title.size()) / 2 : 0, ' ');
  AppendLine(out, title);
  AppendLine(out, "");
  AppendLine(out, CaseLine(c));
  for (std::string_view line : TrafficLegend) AppendLine(out, line);
  AppendLine(out, "");
  // Row s of the results belongs to influence surface s, paired with the request at the same
  // index.
  const Table<TrafficExtremes>& results = store.Traffic.Results[n];
  for (int32_t s = 1; s <= store.Influence.Size(); ++s) {
    const InfluenceRequest& request = store.Extension.Influences[s];
    AppendLine(out, InfluenceTitle(store, s) + std::string(NameSeparator) + InfluenceResultText(store, request));
    AppendEffect(out, MaxEffect, results[s].Max, c.Chosen, OrdinateDecimals(request));
    AppendEffect(out, MinEffect, results[s].Min, c.Chosen, OrdinateDecimals(request));
    AppendLine(out, "");
  }
}

}  // namespace

void AppendTrafficSections(std::string& out, const ModelStore& store) {
  // The number of results tables sets how many sections are written, and case n is read with
  // results n.
  for (int64_t n = 1; n <= store.Traffic.Results.Size(); ++n) AppendCase(out, store, n);
}

}  // namespace lorvana
