// The report of a model with the extension: the echo of what the extension
// says, then the results of every load case and every combination.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "model/CodePage.h"
#include "model/Files.h"
#include "report/InfluenceReport.h"
#include "report/TrafficReport.h"
#include "report/RealFormat.h"
#include "report/Report.h"
#include "report/ReportSections.h"
#include "report/ReportText.h"

namespace lorvana {

using namespace report_text;

namespace {

// A value of the model file as the echo shows it: the shortest text that
// reads back to the same double, in fixed notation unless the value is so
// small or so large that scientific notation is the shorter to read.
std::string EchoNumber(double value) {
  // Fixed notation is used only from 1e-6 up to 1e16, where the shortest round-trip text stays
  // short. Outside that range scientific notation is used, e.g. 2.5 gives "2.5" and 1e-7 gives
  // "1e-07".
  char text[400];
  const double magnitude = std::fabs(value);
  // Zero is checked apart because it falls below 1e-6 but should read "0". The magnitude makes
  // -3e20 go scientific just as 3e20 does.
  const bool fixed = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e16);
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value,
                                               fixed ? std::chars_format::fixed : std::chars_format::scientific);
  // to_chars writes no terminator, so the string is taken from the buffer up to ptr.
  return std::string(text, written.ptr);
}

std::string Numbered(std::string_view word, int64_t number) {
  std::string text(word);
  AppendInteger(text, number);
  return text;
}

// "Barra 3", "Barras 1-6".
std::string Run(std::string_view one, std::string_view many, int64_t first, int64_t last) {
  // A single item uses the singular word, e.g. "Barra 3"; a range uses the plural word and a dash.
  if (first == last) return Numbered(one, first);
  return Numbered(many, first) + "-" + std::to_string(last);
}

// Lines "    Barras 1-6: what", one for each run of consecutive items with
// the same description; an empty description is not shown.
void AppendRuns(std::string& out, std::string_view one, std::string_view many, const std::vector<int64_t>& items,
                const std::vector<std::string>& descriptions) {
  std::size_t k = 0;
  while (k < items.size()) {
    std::size_t last = k;
    // A run grows while the next item is the next number and has the same description as the run's
    // first item. Items 1, 2, 3, 5 with descriptions a, a, b, b give runs 1-2, 3 and 5, because 3
    // and 5 are not consecutive.
    while (last + 1 < items.size() && items[last + 1] == items[last] + 1 && descriptions[last + 1] == descriptions[k]) {
      ++last;
    }
    // A run with an empty description is still consumed, so nodes or bars with nothing to report
    // are grouped and skipped together.
    if (!descriptions[k].empty()) {
      AppendLine(out, std::string(EchoIndent) + Run(one, many, items[k], items[last]) + std::string(NameSeparator) +
                          descriptions[k]);
    }
    k = last + 1;
  }
}

// A table of nodal actions: a label column wide enough for every node's
// number, then the three actions.
ColumnLayout ActionTable(const ModelStore& store, std::string_view label) {
  // The label column is LabelWidth wide, or one more than the digits of the node count if that is
  // wider.
  return ColumnLayout(label, std::max(LabelWidth, Digits(store.NodeCount) + 1), ActionColumns, UnitsOf(store.Extension));
}

// One row; where `shown` says no, the cell reads "livre".
void AppendActionRow(std::string& out, const ColumnLayout& table, std::string_view indent, std::string_view label,
                     const double* values, const bool* shown = nullptr) {
  out += indent;
  table.AppendLabel(out, label);
  // Values are read at indices 1 to 3 and written to columns 0 to 2, so callers pass arrays whose
  // element 0 is not used, like the matrix rows here.
  for (int k = 1; k <= 3; ++k) {
    // A null shown prints every value; a false entry prints FreeDof instead of the number.
    if (shown && !shown[k]) table.AppendWord(out, k - 1, FreeDof);
    else table.AppendValue(out, k - 1, values[k], ActionDecimals);
  }
}

// E.g. factor 1.4 and case 2 give "1.4", then TermTimesCase, then "2".
std::string Term(const CombinationTerm& term) { return EchoNumber(term.Factor) + std::string(TermTimesCase) + std::to_string(term.Case); }

std::string CombinationText(const Combination& c) {
  std::string text = Numbered(CombinationBanner, c.Number);
  if (!c.Name.empty()) text += std::string(NameSeparator) + Windows1252Text(c.Name);
  text += CombinationEquals;
  for (std::size_t k = 0; k < c.Terms.size(); ++k) {
    if (k > 0) text += TermPlus;
    text += Term(c.Terms[k]);
  }
  return text;
}

std::string CaseText(const LoadCase& c) {
  std::string text = Numbered(CaseBanner, c.Number);
  if (!c.Name.empty()) text += std::string(NameSeparator) + Windows1252Text(c.Name);
  return text;
}

// "RX = 1000, W = 12000" for the nonzero entries of node n's row.
std::string DofValues(const Matrix& table, int32_t n) {
  std::string text;
  for (int k = 1; k <= 3; ++k) {
    // Zero entries are skipped, so a row of zeros gives an empty string, which AppendRuns then
    // hides.
    if (table(n, k) == 0) continue;
    if (!text.empty()) text += FactorSeparator;
    text += std::string(DofWords[k]) + "= " + EchoNumber(table(n, k));
  }
  return text;
}

// "(2.5, 3)": a point of the deck.
std::string PointEcho(PlanePoint p) { return "(" + EchoNumber(p.x) + ", " + EchoNumber(p.y) + ")"; }

std::string DeckLoadText(const DeckLoad& load) {
  switch (load.Kind) {
    // Point and Line return at once; Area breaks out to the code below, which builds its longer
    // text.
    case DeckLoadKind::Point: return std::string(DeckPointLoad) + EchoNumber(load.Value) + std::string(DeckAt) + PointEcho(load.A);
    case DeckLoadKind::Line:
      return std::string(DeckLineLoad) + EchoNumber(load.Value) + std::string(DeckFrom) + PointEcho(load.A) +
             std::string(DeckTo) + PointEcho(load.B);
    case DeckLoadKind::Area: break;
  }
  std::string text = std::string(DeckAreaLoad) + EchoNumber(load.Value);
  // An area load with no polygon covers the whole deck.
  if (load.Polygon.empty()) return text + std::string(DeckWholeArea);
  text += DeckPolygon;
  for (std::size_t k = 0; k < load.Polygon.size(); ++k) text += (k ? ", " : "") + PointEcho(load.Polygon[k]);
  return text;
}

void AppendCaseEcho(std::string& out, const ModelStore& store, const LoadCase& c, const LoadCaseResults& results) {
  AppendLine(out, CaseText(c));
  bool any = false;

  if (!c.DeckLoads.empty()) {
    any = true;
    AppendLine(out, DeckLoadsEcho);
    for (const DeckLoad& load : c.DeckLoads) AppendLine(out, std::string(EchoIndent) + DeckLoadText(load));
  }

  bool nodal = false;
  // The scan stops at the first node with a nonzero load, because that alone decides whether the
  // table is printed.
  for (int32_t n = 1; n <= store.NodeCount && !nodal; ++n) {
    for (int k = 1; k <= 3; ++k) nodal = nodal || c.NodalLoads(n, k) != 0;
  }
  if (nodal) {
    any = true;
    AppendLine(out, NodalLoadsEcho);
    const ColumnLayout table = ActionTable(store, NodeHeading);
    table.AppendHeadings(out, EchoIndent);
    for (int32_t n = 1; n <= store.NodeCount; ++n) {
      const double* row = c.NodalLoads.Row(n);
      // Only loaded nodes get a row.
      if (row[1] == 0 && row[2] == 0 && row[3] == 0) continue;
      AppendActionRow(out, table, EchoIndent, std::to_string(n), row);
      out += LineEnd;
    }
  }

  if (!c.BarLoads.empty()) {
    any = true;
    AppendLine(out, BarLoadsEcho);
    std::vector<int64_t> bars;
    std::vector<std::string> descriptions;
    for (const BarLoad& load : c.BarLoads) {
      bars.push_back(load.Bar);
      // BarLoadText is given EchoNumber, so the values are echoed as the shortest text that reads
      // back to the same double.
      descriptions.push_back(BarLoadText(store, load, EchoNumber));
    }
    AppendRuns(out, BarWord, BarsWord, bars, descriptions);
  }

  if (c.HasSettlements) {
    any = true;
    AppendLine(out, SettlementsEcho);
    std::vector<int64_t> nodes;
    std::vector<std::string> descriptions;
    // Every node goes in, so consecutive nodes with equal settlements share one line and nodes
    // without any fall in hidden runs.
    for (int32_t n = 1; n <= store.NodeCount; ++n) {
      nodes.push_back(n);
      descriptions.push_back(DofValues(c.Settlements, n));
    }
    AppendRuns(out, NodeWord, NodesWord, nodes, descriptions);
  }

  // NoLoadsEcho appears only when none of the four kinds of load was echoed. The resultant of the
  // applied loads is printed in every case.
  if (!any) AppendLine(out, NoLoadsEcho);
  AppendLine(out, ResultantEcho);
  const ColumnLayout table = ActionTable(store, "");
  table.AppendHeadings(out, EchoIndent);
  AppendActionRow(out, table, EchoIndent, ResultantRow, results.Equilibrium.Applied);
  out += LineEnd;
  AppendLine(out, "");
}

std::string ReleaseText(const BarRelease& r) {
  std::string text;
  const std::string_view ends[2] = {StartEnd, FinalEnd};
  for (int end = 0; end < 2; ++end) {
    // Released holds each end's flags as a triple: indices 1 and 2 for the start end, 4 and 5 for
    // the final end, read as torsion and bending.
    const bool torsion = r.Released[3 * end + 1], bending = r.Released[3 * end + 2];
    if (!torsion && !bending) continue;
    if (!text.empty()) text += ReleaseSeparator;
    text += ends[end];
    // Both released gives ReleasedBoth; otherwise the one that is released is named.
    text += torsion && bending ? ReleasedBoth : torsion ? ReleasedTorsion : ReleasedBending;
  }
  return text;
}

std::string ModifierText(const BarModifier& m) {
  std::string text;
  // Factors equal to 1 are left out, so an unmodified bar gives an empty text and no line.
  if (m.EI != 1) text += std::string(EIFactor) + EchoNumber(m.EI);
  if (m.GJ != 1) text += (text.empty() ? "" : std::string(FactorSeparator)) + std::string(GJFactor) + EchoNumber(m.GJ);
  return text;
}

void AppendEcho(std::string& out, const ModelStore& store) {
  const ModelExtension& x = store.Extension;
  AppendLine(out, "");
  AppendRule(out, RuleCharacter);
  AppendLine(out, ExtensionTitle);
  AppendLine(out, "");
  // A slab's grid has its extension from the description, not from a line
  // of a model file.
  if (x.FirstLine > 0) AppendLine(out, Numbered(ExtensionStartsAt, x.FirstLine) + std::string(ExtensionStartsAfter));
  AppendLine(out, UnitsText(x));
  AppendLine(out, "");
  for (std::string_view line : SignLegend) AppendLine(out, line);
  AppendLine(out, "");

  // Each case is echoed with its own results, read at the same index c.
  for (int32_t c = 1; c <= x.CaseCount(); ++c) AppendCaseEcho(out, store, x.Cases[c], store.CaseResults[c]);

  if (x.HasSprings) {
    AppendLine(out, SpringsEcho);
    std::vector<int64_t> nodes;
    std::vector<std::string> descriptions;
    for (int32_t n = 1; n <= store.NodeCount; ++n) {
      nodes.push_back(n);
      descriptions.push_back(DofValues(x.Springs, n));
    }
    AppendRuns(out, NodeWord, NodesWord, nodes, descriptions);
    AppendLine(out, "");
  }
  if (x.HasReleases()) {
    AppendLine(out, ReleasesEcho);
    std::vector<int64_t> bars;
    std::vector<std::string> descriptions;
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      bars.push_back(b);
      descriptions.push_back(ReleaseText(x.Releases[b]));
    }
    AppendRuns(out, BarWord, BarsWord, bars, descriptions);
    AppendLine(out, "");
  }
  if (x.HasModifiers()) {
    AppendLine(out, ModifiersEcho);
    std::vector<int64_t> bars;
    std::vector<std::string> descriptions;
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      bars.push_back(b);
      descriptions.push_back(ModifierText(x.Modifiers[b]));
    }
    AppendRuns(out, BarWord, BarsWord, bars, descriptions);
    AppendLine(out, "");
  }
  if (x.CombinationCount() > 0) {
    AppendLine(out, CombinationsEcho);
    for (int32_t c = 1; c <= x.CombinationCount(); ++c) {
      AppendLine(out, std::string(EchoIndent) + CombinationText(x.Combinations[c]));
    }
    AppendLine(out, "");
  }
}

// The text sits between two rules of BannerCharacter, after an empty line.
void AppendBanner(std::string& out, const std::string& text) {
  AppendLine(out, "");
  AppendRule(out, BannerCharacter);
  AppendLine(out, text);
  AppendRule(out, BannerCharacter);
}

// A node is listed when one of its degrees of freedom is fixed or sprung;
// its other ones read "livre". The end-force section before it closes with
// the empty line that the other sections open with.
void AppendReactionSection(std::string& out, const ModelStore& store, const LoadCaseResults& r) {
  const ModelExtension& x = store.Extension;
  AppendRule(out, RuleCharacter);
  AppendLine(out, ReactionTitle);
  AppendLine(out, "");
  const ColumnLayout table = ActionTable(store, NodeHeading);
  table.AppendHeadings(out);
  AppendLine(out, "");
  bool anyNode = false;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    bool shown[4] = {}, any = false, sprung = false;
    for (int k = 1; k <= 3; ++k) {
      // A spring counts only on a degree of freedom that is not fixed, so a fixed one is never
      // marked as sprung.
      const bool spring = x.HasSprings && x.Springs(n, k) != 0 && !IsFixed(store.NodalRestraints(n, k));
      shown[k] = IsFixed(store.NodalRestraints(n, k)) || spring;
      sprung = sprung || spring;
      any = any || shown[k];
    }
    if (!any) continue;
    anyNode = true;
    AppendActionRow(out, table, "", std::to_string(n), r.Reactions.Row(n), shown);
    // One SpringMark after the row when any of the node's listed components is a spring.
    if (sprung) out += SpringMark;
    out += LineEnd;
  }
  // NoReactions replaces the rows when no node is fixed or sprung.
  if (!anyNode) AppendLine(out, NoReactions);
}

void AppendEquilibriumSection(std::string& out, const ModelStore& store, const EquilibriumCheck& check) {
  AppendLine(out, "");
  AppendRule(out, RuleCharacter);
  AppendLine(out, EquilibriumTitle);
  AppendLine(out, "");
  const ColumnLayout table = ActionTable(store, "");
  table.AppendHeadings(out);
  AppendLine(out, "");
  // Rows in a fixed order: applied, reactions, then the residual between them.
  const std::pair<std::string_view, const double*> rows[3] = {
      {AppliedRow, check.Applied}, {ReactionsRow, check.Reactions}, {ResidualRow, check.Residual}};
  for (const auto& [label, values] : rows) {
    AppendActionRow(out, table, "", label, values);
    out += LineEnd;
  }
  AppendLine(out, "");
}

// Sections go in this order for each case or combination; the reaction section depends on the
// end-force section before it closing with an empty line.
void AppendResults(std::string& out, const ModelStore& store, const std::string& banner, const LoadCaseResults& r,
                   StationLines lines) {
  AppendBanner(out, banner);
  AppendDisplacementSection(out, store.NodeCount, r.Displacements, Spacing::KeepApart);
  AppendEndForceSection(out, store, r.EndForces, Spacing::KeepApart);
  AppendReactionSection(out, store, r);
  AppendEquilibriumSection(out, store, r.Equilibrium);
  AppendAlongBarsSection(out, store, r, lines);
}

}  // namespace

std::string BarLoadText(const ModelStore& store, const BarLoad& load, std::string (*number)(double)) {
  std::string text;
  auto stretch = [&] {
    // The whole-bar text needs From exactly 0 and To exactly equal to the bar's stored Length;
    // otherwise the stretch is given by its two ends.
    if (load.From == 0 && load.To == store.BarRecord[load.Bar].Length) text += WholeBar;
    else text += std::string(StretchFrom) + number(load.From) + std::string(StretchTo) + number(load.To);
  };
  auto at = [&] { text += std::string(PositionAt) + number(load.From); };
  switch (load.Kind) {
    case BarLoadKind::Uniform:
      text = std::string(UniformLoad) + number(load.Value1);
      stretch();
      break;
    case BarLoadKind::Linear:
      text = std::string(LinearLoad) + number(load.Value1) + std::string(LinearLoadEnd) + number(load.Value2);
      stretch();
      break;
    case BarLoadKind::Point:
      text = std::string(PointLoad) + number(load.Value1);
      at();
      break;
    case BarLoadKind::Moment:
      text = std::string(MomentLoad) + number(load.Value1);
      at();
      break;
    case BarLoadKind::TorqueAlong:
      text = std::string(TorqueAlongLoad) + number(load.Value1);
      stretch();
      break;
    case BarLoadKind::Torque:
      text = std::string(TorqueLoad) + number(load.Value1);
      at();
      break;
    // A temperature load gives its depth and coefficient and no position on the bar.
    case BarLoadKind::Temperature:
      text = std::string(TemperatureLoad) + number(load.Value1) + std::string(TemperatureDepth) +
             number(load.Depth) + std::string(TemperatureAlpha) + number(load.Alpha);
      break;
  }
  return text;
}

std::string UnitsText(const ModelExtension& x) {
  // NoUnits is used only when both units are empty; if just one is set, both labels still print.
  if (x.ForceUnit.empty() && x.LengthUnit.empty()) return std::string(NoUnits);
  return std::string(UnitsLabel) + Windows1252Text(x.ForceUnit) + std::string(LengthUnitLabel) +
         Windows1252Text(x.LengthUnit);
}

// The whole report is built in one string, in the order echo, cases, combinations, envelope,
// influence and traffic, and then written with a single call.
void WriteLoadCaseReport(const ModelStore& store, OutputFile& report, StationLines lines) {
  const ModelExtension& x = store.Extension;
  std::string text;
  AppendEcho(text, store);
  for (int32_t c = 1; c <= x.CaseCount(); ++c) {
    AppendResults(text, store, CaseText(x.Cases[c]), store.CaseResults[c], lines);
  }
  for (int32_t c = 1; c <= x.CombinationCount(); ++c) {
    AppendResults(text, store, CombinationText(x.Combinations[c]), store.CombinationResults[c], lines);
  }
  AppendEnvelopeSections(text, store, lines);
  AppendInfluenceSections(text, store, lines);
  AppendTrafficSections(text, store);
  report.Write(text);
}

}  // namespace lorvana
