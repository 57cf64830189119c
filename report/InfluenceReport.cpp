/*
 * Builds the report's sections on influence surfaces from the store's Influence surfaces and the
 * extension's Influences requests, both read at the same index starting from 1.
 * AppendInfluenceSections walks the surfaces in order and AppendSurface writes each one as: a
 * centred title, the result it is of, the legend, the overall largest and least ordinate, the
 * ordinate at every node, then the ordinates along the bars. Along the bars it shows either every
 * station or each bar's extremes, as ListsEveryStation decides for the other along-bar sections.
 * The public helpers name a surface and choose its quantity and decimals, and AppendSurface uses
 * them too. Names from the model are converted with Windows1252Text so that they match the fixed
 * Windows-1252 texts.
 */
#include "report/InfluenceReport.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "model/CodePage.h"
#include "report/AlongBarsText.h"
#include "report/InfluenceText.h"
#include "report/Report.h"
#include "report/ReportSections.h"

namespace lorvana {

using namespace report_text;

namespace {

// Four decimals, as in the examples in PlaceText, e.g. 2 gives 2.0000.
std::string Position(double x) { return FormatReal(x, 0, PositionDecimals); }

// Centred over the rule, as the other titles; the section before closes
// with an empty line.
void AppendTitle(std::string& out, std::string_view title) {
  AppendRule(out, RuleCharacter);
  // Pads by half the space left over, so a 40-character title under an 80-character rule gets 20
  // spaces. A title as long as the rule or longer gets none, which also keeps the subtraction from
  // going below zero.
  out.append(title.size() < RuleLength ? (RuleLength - title.size()) / 2 : 0, ' ');
  AppendLine(out, title);
  AppendLine(out, "");
}

// " na barra 3 em x = 2.0000 (ponto X = 2.0000, Y = 0.0000)", or " no nó 5 (...)".
std::string PlaceText(const InfluencePlace& p) {
  std::string text;
  // A positive Bar places the point along that bar at X. Otherwise the point is a node and X is
  // not shown. Both forms end with the point's plan coordinates.
  if (p.Bar > 0) {
    text = std::string(PlaceInBar) + std::to_string(p.Bar) + std::string(PlaceAtX) + Position(p.X);
  } else {
    text = std::string(PlaceAtNode) + std::to_string(p.Node);
  }
  return text + std::string(PointX) + Position(p.PointX) + std::string(PointY) + Position(p.PointY) +
         std::string(PointClose);
}

void AppendExtreme(std::string& out, std::string_view label, const InfluencePlace& p, int decimals) {
  out += label;
  // The value takes a ForceWidth cell with the surface's own decimals, so displacement ordinates
  // show seven.
  AppendCell(out, p.Value, ForceWidth, decimals, Spacing::KeepApart);
  out += PlaceText(p);
  out += LineEnd;
}

void AppendStations(std::string& out, const ModelStore& store, const InfluenceSurface& s, int decimals) {
  // With an empty label of width 0 the table has no label column, only x and the ordinate.
  const ColumnLayout table("", 0, StationOrdinateColumns, UnitsOf(store.Extension));
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const std::span<const InfluenceOrdinate> ordinates = s.OnBar(b);
    AppendBarLine(out, store, b);
    table.AppendHeadings(out);
    for (std::size_t i = 0; i < ordinates.size(); ++i) {
      table.AppendValue(out, 0, ordinates[i].X, PositionDecimals);
      table.AppendValue(out, 1, ordinates[i].Value, decimals);
      // Equal x at neighbouring stations marks the jump under the force. For x = 1.0, 2.0, 2.0,
      // 3.0 the first 2.0 gets ForceAtMark and the second ForcePastMark. The test compares
      // exactly, so the two stations must hold identical doubles.
      if (i + 1 < ordinates.size() && ordinates[i + 1].X == ordinates[i].X) out += ForceAtMark;
      else if (i > 0 && ordinates[i - 1].X == ordinates[i].X) out += ForcePastMark;
      out += LineEnd;
    }
    AppendLine(out, "");
  }
}

// A line per bar: its largest and least ordinate and where; the first wins a tie.
void AppendBarExtremes(std::string& out, const ModelStore& store, const InfluenceSurface& s, int decimals) {
  AppendLine(out, ExtremesOnlyInfluenceNote);
  AppendLine(out, "");
  // The label column is ExtremeBarWidth wide, or one more than the digits of the bar count if that
  // is wider.
  const ColumnLayout table(BarHeading, std::max(ExtremeBarWidth, Digits(store.BarCount) + 1), BarOrdinateColumns,
                           UnitsOf(store.Extension));
  table.AppendHeadings(out);
  AppendLine(out, "");
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const std::span<const InfluenceOrdinate> ordinates = s.OnBar(b);
    // A bar with no ordinates gets no line, and front() is never read on an empty span.
    if (ordinates.empty()) continue;
    // Both pointers start at the first ordinate. For values 1, 3, 3, -2 the strict tests leave
    // most at the first 3 and least at -2.
    const InfluenceOrdinate *most = &ordinates.front(), *least = &ordinates.front();
    for (const InfluenceOrdinate& o : ordinates) {
      if (o.Value > most->Value) most = &o;
      if (o.Value < least->Value) least = &o;
    }
    table.AppendLabel(out, std::to_string(b));
    table.AppendValue(out, 0, most->Value, decimals);
    table.AppendValue(out, 1, most->X, PositionDecimals);
    table.AppendValue(out, 2, least->Value, decimals);
    table.AppendValue(out, 3, least->X, PositionDecimals);
    out += LineEnd;
  }
  AppendLine(out, "");
}

void AppendSurface(std::string& out, const ModelStore& store, int32_t n, StationLines lines) {
  // The surface and its request are read with the same n, so the nth surface must come from the
  // nth request.
  const InfluenceSurface& s = store.Influence[n];
  const InfluenceRequest& request = store.Extension.Influences[n];
  // Decimals are chosen once per surface and used for the extremes, the nodes and the bars alike.
  const int decimals = OrdinateDecimals(request);
  AppendTitle(out, InfluenceTitle(store, n));
  AppendLine(out, std::string(ResultLabel) + InfluenceResultText(store, request) + ".");
  for (std::string_view line : InfluenceLegend) AppendLine(out, line);
  AppendLine(out, "");
  AppendExtreme(out, MaxOrdinate, s.Max, decimals);
  AppendExtreme(out, MinOrdinate, s.Min, decimals);
  AppendLine(out, "");

  AppendLine(out, AtNodesHeading);
  AppendLine(out, "");
  const ColumnLayout nodes(NodeHeading, std::max(LabelWidth, Digits(store.NodeCount) + 1), NodeOrdinateColumns,
                           UnitsOf(store.Extension));
  // Its line of units, empty, sets the numbers apart.
  nodes.AppendHeadings(out);
  for (int32_t node = 1; node <= store.NodeCount; ++node) {
    nodes.AppendLabel(out, std::to_string(node));
    // AtNodes is indexed by node number from 1 to NodeCount.
    nodes.AppendValue(out, 0, s.AtNodes[node], decimals);
    out += LineEnd;
  }
  AppendLine(out, "");

  AppendLine(out, AlongBarsHeading);
  AppendLine(out, "");
  // Uses the same test as the along-bars sections, so a report gives every station in all of them
  // or the extremes in all of them.
  if (ListsEveryStation(store, lines)) AppendStations(out, store, s, decimals);
  else AppendBarExtremes(out, store, s, decimals);
}

}  // namespace

// A surface counts as over cells only when the deck is built and has at least one cell; otherwise
// the title says influence line.
bool InfluenceOverCells(const ModelStore& store) { return store.Deck.Built && store.Deck.Cells.Size() > 0; }

std::string InfluenceTitle(const ModelStore& store, int32_t surface) {
  std::string text(InfluenceOverCells(store) ? InfluenceSurfaceTitle : InfluenceLineTitle);
  text += std::to_string(surface);
  const std::string& name = store.Influence[surface].Name;
  // An empty name adds nothing. Otherwise the name is quoted after the number.
  if (!name.empty()) text += std::string(NameOpen) + Windows1252Text(name) + std::string(NameClose);
  return text;
}

std::string InfluenceResultText(const ModelStore& store, const InfluenceRequest& r) {
  const std::string target = std::to_string(r.Target);
  switch (r.Kind) {
    case InfluenceKind::AlongBar:
      return std::string(AlongBarQuantity[static_cast<int>(r.Quantity)]) + std::string(InBar) + target +
             std::string(AtDistance) + Position(r.At) + std::string(FromStartNode);
    case InfluenceKind::BarEnd: {
      // Components 1 to 3 belong to the start node and 4 to 6 to the end node. Those at the end
      // are shifted back by 3 to index EndForceQuantity, e.g. component 5 reads entry 2 and the
      // end node's number.
      const bool start = r.Component <= 3;
      const int32_t node = start ? store.BarStartNode[r.Target] : store.BarEndNode[r.Target];
      return std::string(EndForceQuantity[start ? r.Component : r.Component - 3]) + std::string(OfBarEnd) + target +
             std::string(start ? AtStartNode : AtEndNode) + std::to_string(node) + std::string(NodeClose);
    }
    case InfluenceKind::Displacement:
      return std::string(DisplacementQuantity[r.Component]) + std::string(OfNode) + target;
    case InfluenceKind::Reaction:
      return std::string(ReactionQuantity[r.Component]) + std::string(AtNode) + target;
  }
  // Reached only when Kind holds none of the four enumerators handled above.
  return "";
}

Quantity InfluenceQuantity(const InfluenceRequest& r) {
  switch (r.Kind) {
    case InfluenceKind::AlongBar: return r.Quantity == AlongQuantity::Shear ? Quantity::Force : Quantity::Moment;
    // Component % 3 == 0 selects the third of each triple, 3 or 6, whose text in EndForceQuantity
    // is the shear; the first two are moments.
    case InfluenceKind::BarEnd: return r.Component % 3 == 0 ? Quantity::Force : Quantity::Moment;
    // Component 3 is the displacement along Z and takes a length; 1 and 2 are rotations.
    case InfluenceKind::Displacement: return r.Component == 3 ? Quantity::Length : Quantity::Rotation;
    case InfluenceKind::Reaction: return r.Component == 3 ? Quantity::Force : Quantity::Moment;
  }
  return Quantity::None;
}

int OrdinateDecimals(const InfluenceRequest& request) {
  // Only displacement requests use the small-value decimals; bar forces and reactions keep
  // InfluenceDecimals.
  return request.Kind == InfluenceKind::Displacement ? SmallInfluenceDecimals : InfluenceDecimals;
}

void AppendInfluenceSections(std::string& out, const ModelStore& store, StationLines lines) {
  // Surfaces run from 1 to Size() inclusive; with no surfaces nothing is appended.
  for (int32_t n = 1; n <= store.Influence.Size(); ++n) AppendSurface(out, store, n, lines);
}

}  // namespace lorvana
