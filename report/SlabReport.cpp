/*
 * Builds the slab's part of the report as one string. It starts with a summary of the grid that
 * stands for the slab. Then, for each load case and then each combination, it writes a node table
 * of coordinates, deflection and moments, the extremes with their nodes, the support reactions
 * with their total, and the beams' results along their axes. SlabReportText calls GridSummary once
 * and Results once per result set, and Results ends by calling BeamResults. All helpers append to
 * the same string and only read the model store.
 */
#include "report/SlabReport.h"

#include <algorithm>
#include <string_view>

#include "model/CodePage.h"
#include "model/Files.h"
#include "report/RealFormat.h"
#include "report/Report.h"
#include "report/ReportSections.h"
#include "report/SlabText.h"

namespace lorvana {

using namespace report_text;

namespace {

// Formats a real to `decimals` places, 4 unless given, as a string of its own, for numbers run
// into sentences and coordinate pairs.
std::string Real(double value, int decimals = 4) {
  std::string text;
  AppendReal(text, value, 0, decimals);
  return text;
}

// Left-aligned in `width`, with a blank after it at least.
std::string Padded(std::string text, std::size_t width) {
  // A text shorter than the width is filled out to it, so "  mx" in a width of 10 gets 6 blanks. A
  // text as long or longer still gets one blank, so it never runs into the next field.
  text.append(text.size() < width ? width - text.size() : 1, ' ');
  return text;
}

std::string Point(double x, double y) {
  std::string text(1, '(');
  text += Real(x);
  text += ", ";
  text += Real(y);
  text += ')';
  return text;
}

// Wraps a unit name in the shared unit brackets, for headings of the form name (unit).
std::string InParentheses(const std::string& unit) { return std::string(UnitOpen) + unit + std::string(UnitClose); }

void GridSummary(std::string& out, const ModelStore& store) {
  const SlabDescription& d = store.Slab.Description;
  const SlabGrid& g = store.Slab.Grid;
  int32_t underBeams = 0;
  // Bars are numbered 1 to BarCount. A bar with a nonzero beam index lies under a beam and is
  // counted for the bracketed note on the nodes line.
  for (int32_t b = 1; b <= store.BarCount; ++b) underBeams += g.Bars[b].beam > 0 ? 1 : 0;
  AppendLine(out, "");
  AppendRule(out, RuleCharacter);
  AppendLine(out, SlabGridTitle);
  AppendLine(out, "");
  // G uses the same formula as the section records built by the mesher, so the printed value
  // matches what the bars were given; E = 30000 and nu = 0.2 give 12500.
  AppendLine(out, std::string(ThicknessLabel) + Real(d.Thickness) + std::string(ModulusLabel) + Real(d.E) +
                      std::string(PoissonLabel) + Real(d.Nu) + std::string(ShearModulusLabel) +
                      Real(d.E / (2 * (1 + d.Nu))) + std::string(WeightLabel) + Real(d.Weight));
  AppendLine(out, std::string(OutlineLabel) + std::to_string(d.Outline.size()) + std::string(VerticesLabel) +
                      std::to_string(d.Openings.size()) + std::string(WallsLabel) + std::to_string(d.Walls.size()) +
                      std::string(ColumnsLabel) + std::to_string(d.Columns.size()) + std::string(BeamsLabel) +
                      std::to_string(d.Beams.size()));
  // The grid's X list holds lines at fixed X, which run parallel to Y, and the Y list those
  // parallel to X. The spacings are the description's largest allowed, not the actual divisions.
  AppendLine(out, std::string(GridLinesLabel) + std::to_string(g.X.size()) + std::string(ParallelToY) +
                      std::to_string(g.Y.size()) + std::string(ParallelToX) + Real(d.SpacingX) +
                      std::string(SpacingTimes) + Real(d.SpacingY) + std::string(SpacingEnd));
  AppendLine(out, std::string(NodesLabel) + std::to_string(store.NodeCount) + std::string(BarsLabel) +
                      std::to_string(store.BarCount) + " (" + std::to_string(underBeams) +
                      std::string(UnderBeamsLabel) + std::to_string(g.Cells) + std::string(SectionsLabel) +
                      std::to_string(store.PropertyCount));
  AppendLine(out, StripLegend);
  AppendLine(out, std::string(StripSection) + Real(d.Torsion) + std::string(StripSectionEnd));
}

// One line of the extremes, the value right-aligned; `name`, with its
// unit, on the first of a pair.
void Extreme(std::string& out, const ModelStore& store, const std::string& name, std::size_t nameWidth,
             std::string_view which, const SlabExtreme& e, int decimals) {
  // Nodes are numbered from 1, so an extreme left at node 0 names no node and writes no line.
  if (e.node == 0) return;
  // The second line of a pair gets an empty name, which Padded turns into blanks of the same
  // width, so both values line up.
  AppendLine(out, Padded("  " + name, nameWidth) + std::string(which) +
                      FormatReal(e.value, ExtremeValueWidth, decimals) + std::string(AtNode) +
                      std::to_string(e.node) + " " + Point(store.NodeX[e.node], store.NodeY[e.node]));
}

void BeamResults(std::string& out, const ModelStore& store, const SlabResults& r, const Units& units) {
  const SlabDescription& d = store.Slab.Description;
  // Without beam results there is no beam section at all, not even its title.
  if (r.Beams.empty()) return;
  AppendLine(out, "");
  AppendLine(out, SlabBeamsTitle);
  const ColumnLayout table("", 2, SlabBeamColumns, units);
  // Result k belongs to the description's beam k, so both lists must keep the same order.
  for (std::size_t k = 0; k < r.Beams.size(); ++k) {
    const SlabBeam& beam = d.Beams[k];
    const SlabBeamResults& b = r.Beams[k];
    AppendLine(out, std::string(BeamLabel) + std::to_string(k + 1) + " " + Point(beam.a.x, beam.a.y) +
                        std::string(PointsBetween) + Point(beam.b.x, beam.b.y));
    // Headings are repeated for every beam, indented like its station rows.
    table.AppendHeadings(out, "  ");
    for (const SlabBeamStation& at : b.Stations) {
      table.AppendLabel(out, "  ");
      table.AppendValue(out, 0, at.s, CoordinateDecimals);
      table.AppendValue(out, 1, at.Moment, SlabMomentDecimals);
      table.AppendValue(out, 2, at.BarMoment, SlabMomentDecimals);
      table.AppendValue(out, 3, at.Shear, SlabMomentDecimals);
      table.AppendValue(out, 4, at.Torsion, SlabMomentDecimals);
      out.append(LineEnd);
    }
    // Writes one extreme of the beam with its value in a fixed width and the position s where it
    // occurs.
    auto extreme = [&](std::string_view label, const StationExtreme& e) {
      AppendLine(out, std::string(label) + FormatReal(e.Value, ExtremeValueWidth, SlabMomentDecimals) +
                          std::string(AtPosition) + Real(e.X));
    };
    extreme(BeamMaxMoment, b.MaxMoment);
    extreme(BeamMinMoment, b.MinMoment);
    extreme(BeamShear, b.Shear);
    extreme(BeamTorsion, b.Torsion);
  }
  // The legend comes once, after the last beam.
  for (std::string_view legend : SlabBeamLegend) AppendLine(out, legend);
}

void Results(std::string& out, const ModelStore& store, std::string_view banner, const SlabResults& r) {
  const SlabDescription& d = store.Slab.Description;
  const Units units = UnitsOf(store.Extension);
  AppendLine(out, "");
  AppendRule(out, RuleCharacter);
  AppendLine(out, SlabResultsTitle);
  // The banner is followed by the set's number, then by its name converted to Windows-1252 when it
  // has one.
  std::string title = std::string(banner) + std::to_string(r.Number);
  if (!r.Name.empty()) title += std::string(NameSeparator) + Windows1252Text(r.Name);
  AppendLine(out, title);
  AppendLine(out, "");
  // The node column is at least SlabNodeWidth wide, or the digits of the largest node number plus
  // a blank. For example, 123456789 nodes need 10.
  const ColumnLayout table(NodeHeading, std::max(SlabNodeWidth, Digits(store.NodeCount) + 1), SlabNodeColumns, units);
  table.AppendHeadings(out);
  AppendLine(out, "");
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    table.AppendLabel(out, std::to_string(n));
    table.AppendValue(out, 0, store.NodeX[n], CoordinateDecimals);
    table.AppendValue(out, 1, store.NodeY[n], CoordinateDecimals);
    table.AppendValue(out, 2, r.W[n], SlabDeflectionDecimals);
    table.AppendValue(out, 3, r.Mx[n], SlabMomentDecimals);
    table.AppendValue(out, 4, r.My[n], SlabMomentDecimals);
    table.AppendValue(out, 5, r.Mxy[n], SlabMomentDecimals);
    out.append(LineEnd);
  }
  AppendLine(out, "");
  for (std::string_view legend : SlabLegend) AppendLine(out, legend);
  AppendLine(out, "");
  AppendLine(out, ExtremesTitle);
  const std::string names[3] = {std::string(DeflectionName) + " " + InParentheses(units.Of(Quantity::Length)),
                                std::string(MxName) + " " + InParentheses(units.Of(Quantity::MomentPerLength)),
                                std::string(MyName) + " " + InParentheses(units.Of(Quantity::MomentPerLength))};
  std::size_t nameWidth = ExtremeNameWidth;
  // The name column holds the longest name plus 4: the two blanks Extreme puts before it and at
  // least two after. An 18-character name makes it 22 instead of 20.
  for (const std::string& name : names) nameWidth = std::max(nameWidth, name.size() + 4);
  const std::pair<const SlabExtreme*, const SlabExtreme*> extremes[3] = {
      {&r.MaxW, &r.MinW}, {&r.MaxMx, &r.MinMx}, {&r.MaxMy, &r.MinMy}};
  for (int k = 0; k < 3; ++k) {
    // Index 0 is the deflection, printed to 7 decimals; the moments use 4.
    const int decimals = k == 0 ? SlabDeflectionDecimals : SlabMomentDecimals;
    Extreme(out, store, names[k], nameWidth, LargestLabel, *extremes[k].first, decimals);
    Extreme(out, store, "", nameWidth, LeastLabel, *extremes[k].second, decimals);
  }
  AppendLine(out, "");
  AppendLine(out, std::string(SupportReactionsTitle) + InParentheses(units.Of(Quantity::Force)));
  // The lambda adds each reaction it writes, whether edge, wall or column, so the total is their
  // sum.
  double total = 0;
  auto reaction = [&](const std::string& label, double force) {
    AppendLine(out, Padded(label, SupportLabelWidth) + FormatReal(force, SupportForceWidth, SlabMomentDecimals));
    total += force;
  };
  // Edge k runs from vertex k to the next, the last wrapping to the first. Free edges are skipped
  // but keep their number k + 1 in outline order, and EdgeForce is indexed over all edges.
  for (std::size_t k = 0; k < d.Outline.size(); ++k) {
    if (d.Edges[k] == EdgeSupport::Free) continue;
    const SlabPoint a = d.Outline[k], b = d.Outline[(k + 1) % d.Outline.size()];
    reaction(std::string(EdgeLabel) + std::to_string(k + 1) + " " + Point(a.x, a.y) + std::string(PointsBetween) +
                 Point(b.x, b.y),
             r.EdgeForce[k]);
  }
  for (std::size_t k = 0; k < d.Walls.size(); ++k) {
    const SlabWall& w = d.Walls[k];
    reaction(std::string(WallLabel) + std::to_string(k + 1) + " " + Point(w.a.x, w.a.y) + std::string(PointsBetween) +
                 Point(w.b.x, w.b.y),
             r.WallForce[k]);
  }
  for (std::size_t k = 0; k < d.Columns.size(); ++k) {
    const SlabColumn& c = d.Columns[k];
    reaction(std::string(ColumnLabel) + std::to_string(k + 1) + " " + Point(c.at.x, c.at.y), r.ColumnForce[k]);
  }
  AppendLine(out, Padded(std::string(TotalLabel), SupportLabelWidth) +
                      FormatReal(total, SupportForceWidth, SlabMomentDecimals));
  // Within each case or combination the beams come after the reactions.
  BeamResults(out, store, r, units);
}

}  // namespace

std::string SlabReportText(const ModelStore& store) {
  std::string out;
  // Without a slab the text is empty, so writing it adds nothing to the report.
  if (!store.Slab.Present) return out;
  // Reserves a capacity only, not a limit: 2000 bytes of fixed text plus 120 per node row per
  // result set. With 500 nodes, 3 cases and 2 combinations that is 2000 + 120·500·5 = 302000.
  const std::size_t perNode = 120;
  out.reserve(2000 + perNode * static_cast<std::size_t>(store.NodeCount) *
                         static_cast<std::size_t>(store.Slab.CaseResults.Size() + store.Slab.CombinationResults.Size()));
  GridSummary(out, store);
  // Cases come before combinations, each table numbered from 1.
  for (int64_t c = 1; c <= store.Slab.CaseResults.Size(); ++c) Results(out, store, CaseBanner, store.Slab.CaseResults[c]);
  for (int64_t c = 1; c <= store.Slab.CombinationResults.Size(); ++c) {
    Results(out, store, CombinationBanner, store.Slab.CombinationResults[c]);
  }
  AppendLine(out, "");
  return out;
}

void WriteSlabReport(const ModelStore& store, OutputFile& report) { report.Write(SlabReportText(store)); }

}  // namespace lorvana
