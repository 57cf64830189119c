/*
 * Builds the report's text into one string buffer and hands it to the output file in a single
 * Write. Small appenders for lines, integers, rules and reals underlie two fixed sections: nodal
 * displacements, one line per node, and bar end forces, two lines per bar. ColumnLayout serves the
 * added tables: its constructor widens every column once from its heading and unit, and its append
 * methods then place labels, values, counts and words right-aligned in those widths. The units
 * come from UnitsOf, which reads the model extension.
 */
#include "report/Report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "model/CodePage.h"
#include "model/Files.h"
#include "report/RealFormat.h"
#include "report/ReportSections.h"
#include "report/ReportText.h"

namespace lorvana {

using namespace report_text;

namespace {

// Generous room per line, so a section is built without growing its buffer.
constexpr std::size_t kHeadingBytes = 400;
// Node number, separator and three cells of 30 or more characters, with a margin.
constexpr std::size_t kNodeLineBytes = 12 + 3 * 48;
// Two lines per bar: bar or indent, node number and three 18-character cells each.
constexpr std::size_t kBarLinesBytes = 2 * (12 + 12 + 3 * 32);

}  // namespace

void AppendLine(std::string& out, std::string_view text) {
  out.append(text);
  out.append(LineEnd);
}

void AppendInteger(std::string& out, int64_t value) {
  char text[24];
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  out.append(text, written.ptr);
}

void AppendRule(std::string& out, char character) {
  out.append(RuleLength, character);
  out.append(LineEnd);
}

// With KeepApart, a number that fills or overflows its width (no leading blank from the padding)
// gets one blank inserted before it, so it never runs into the previous cell.
void AppendCell(std::string& out, double value, int width, int decimals, Spacing spacing) {
  const std::size_t start = out.size();
  AppendReal(out, value, width, decimals);
  if (spacing == Spacing::KeepApart && out[start] != ' ') out.insert(start, 1, ' ');
}

void AppendSectionHeading(std::string& out, std::string_view title, std::string_view heading) {
  AppendLine(out, "");
  AppendRule(out, RuleCharacter);
  AppendLine(out, title);
  AppendLine(out, "");
  AppendLine(out, heading);
  AppendLine(out, "");
}

void AppendDisplacementSection(std::string& out, int32_t nodeCount, const Table<double>& displacements,
                               Spacing spacing) {
  // A negative node count reserves only the heading, and the loop below writes no lines.
  out.reserve(out.size() + kHeadingBytes + kNodeLineBytes * static_cast<std::size_t>(std::max(nodeCount, 0)));
  AppendSectionHeading(out, DisplacementTitle, DisplacementHeading);
  // Numbers are written without padding, so columns shift where the number
  // gains a digit (node 10 one place right of node 9).
  for (int32_t n = 1; n <= nodeCount; ++n) {
    AppendInteger(out, n);
    out.append(NodeSeparator);
    // Node n owns the three entries 3n-2 to 3n, so node 2 prints entries 4, 5 and 6; the product
    // is taken in 64 bits so it cannot overflow int32.
    for (int64_t k = 3 * int64_t{n} - 2; k <= 3 * int64_t{n}; ++k) {
      AppendCell(out, displacements[k], DisplacementWidth, DisplacementDecimals, spacing);
    }
    out.append(LineEnd);
  }
}

void AppendEndForceSection(std::string& out, const ModelStore& store, const Matrix& endForces, Spacing spacing) {
  out.reserve(out.size() + kHeadingBytes + kBarLinesBytes * static_cast<std::size_t>(std::max(store.BarCount, 0)));
  AppendSectionHeading(out, EndForceTitle, EndForceHeading);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    AppendInteger(out, b);
    out.append(BarSeparator);
    AppendInteger(out, store.BarStartNode[b]);
    // Columns 1 to 3 belong to the bar's start node and 4 to 6 to its end node.
    for (int m = 1; m <= 3; ++m) AppendCell(out, endForces(b, m), EndForceWidth, EndForceDecimals, spacing);
    out.append(LineEnd);

    out.append(EndNodeIndent);
    AppendInteger(out, store.BarEndNode[b]);
    for (int m = 4; m <= 6; ++m) AppendCell(out, endForces(b, m), EndForceWidth, EndForceDecimals, spacing);
    out.append(LineEnd);
  }
  AppendLine(out, "");
}

std::string Units::Of(Quantity quantity) const {
  const std::string moment = force + std::string(UnitProduct) + length;
  switch (quantity) {
    case Quantity::None: return "";
    case Quantity::Force: return force;
    case Quantity::Length: return length;
    case Quantity::Moment: return moment;
    // With force "kN" and length "m", MomentPerLength gives "kN·m/m".
    case Quantity::ForcePerLength: return force + std::string(UnitQuotient) + length;
    case Quantity::MomentPerLength: return moment + std::string(UnitQuotient) + length;
    case Quantity::Rotation: return std::string(RotationUnit);
  }
  return "";
}

Units UnitsOf(const ModelExtension& x) {
  // The fallback words are used only when both units are empty; one declared unit alone is printed
  // as given.
  if (x.ForceUnit.empty() && x.LengthUnit.empty()) return {std::string(ForceWord), std::string(LengthWord)};
  return {Windows1252Text(x.ForceUnit), Windows1252Text(x.LengthUnit)};
}

int Digits(int64_t number) {
  char text[24];
  return static_cast<int>(std::to_chars(text, text + sizeof text, number).ptr - text);
}

ColumnLayout::ColumnLayout(std::string_view label, int labelWidth, std::span<const Column> columns, const Units& units)
    : label_(label), labelWidth_(std::max(labelWidth, label.empty() ? 0 : static_cast<int>(label.size()) + 1)) {
  for (const Column& c : columns) {
    std::string unit = units.Of(c.quantity);
    if (!unit.empty()) unit = std::string(UnitOpen) + unit + std::string(UnitClose);
    Column widened = c;
    // A column is widened to hold its heading or its unit with two blanks before them: "Momento em
    // torno de X" has 21 characters and needs 23, so a width of 24 stays.
    widened.width = std::max({c.width, static_cast<int>(c.heading.size()) + 2, static_cast<int>(unit.size()) + 2});
    columns_.push_back(widened);
    units_.push_back(std::move(unit));
  }
}

void ColumnLayout::AppendHeadings(std::string& out, std::string_view indent) const {
  for (int line = 0; line < 2; ++line) {
    std::string text(indent);
    if (line == 0) text += label_;
    // The constructor keeps labelWidth_ above the label's length, so this count never goes below
    // zero.
    text.append(static_cast<std::size_t>(labelWidth_) + indent.size() - text.size(), ' ');
    for (std::size_t k = 0; k < columns_.size(); ++k) {
      const std::string_view cell = line == 0 ? columns_[k].heading : std::string_view(units_[k]);
      text.append(static_cast<std::size_t>(columns_[k].width) - cell.size(), ' ');
      text += cell;
    }
    // Trailing blanks are trimmed; a units line where no column has a unit is all blanks and so
    // becomes empty.
    text.erase(text.find_last_not_of(' ') + 1);
    AppendLine(out, text);
  }
}

void ColumnLayout::AppendLabel(std::string& out, std::string_view label) const {
  out += label;
  // A label as long as the column or longer gets no padding.
  out.append(labelWidth_ > static_cast<int>(label.size()) ? labelWidth_ - label.size() : 0, ' ');
}

void ColumnLayout::AppendValue(std::string& out, std::size_t column, double value, int decimals) const {
  AppendCell(out, value, columns_[column].width, decimals, Spacing::KeepApart);
}

void ColumnLayout::AppendCount(std::string& out, std::size_t column, int64_t count) const {
  const std::size_t width = static_cast<std::size_t>(columns_[column].width), digits = static_cast<std::size_t>(Digits(count));
  // A count wider than its column still gets one blank before it.
  out.append(width > digits ? width - digits : 1, ' ');
  AppendInteger(out, count);
}

void ColumnLayout::AppendWord(std::string& out, std::size_t column, std::string_view word, std::size_t span) const {
  std::size_t width = 0;
  // The word is right-aligned over the combined width of the spanned columns, with at least one
  // blank before it.
  for (std::size_t k = column; k < column + span; ++k) width += static_cast<std::size_t>(columns_[k].width);
  out.append(width > word.size() ? width - word.size() : 1, ' ');
  out += word;
}

void WriteDisplacementReport(const ModelStore& store, OutputFile& report) {
  std::string text;
  // The fixed sections use AsWidth, so a real as wide as its cell touches its neighbour.
  AppendDisplacementSection(text, store.NodeCount, store.Displacements, Spacing::AsWidth);
  report.Write(text);
}

void WriteEndForceReport(const ModelStore& store, OutputFile& report) {
  std::string text;
  AppendEndForceSection(text, store, store.EndForces, Spacing::AsWidth);
  report.Write(text);
}

}  // namespace lorvana
