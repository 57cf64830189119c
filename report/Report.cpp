#include "report/Report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "model/Files.h"
#include "report/RealFormat.h"
#include "report/ReportSections.h"
#include "report/ReportText.h"

namespace lorvana {

using namespace report_text;

namespace {

// Generous room per line, so a section is built without growing its buffer.
constexpr std::size_t kHeadingBytes = 400;
constexpr std::size_t kNodeLineBytes = 12 + 3 * 48;
constexpr std::size_t kBarLinesBytes = 2 * (12 + 12 + 3 * 32);

void WriteSection(File& file, const std::string& text) {
  file.Write(text.data(), text.size());
  file.Close();
}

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
  out.reserve(out.size() + kHeadingBytes + kNodeLineBytes * static_cast<std::size_t>(std::max(nodeCount, 0)));
  AppendSectionHeading(out, DisplacementTitle, DisplacementHeading);
  // Numbers are written without padding, so columns shift where the number
  // gains a digit (node 10 one place right of node 9).
  for (int32_t n = 1; n <= nodeCount; ++n) {
    AppendInteger(out, n);
    out.append(NodeSeparator);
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
    for (int m = 1; m <= 3; ++m) AppendCell(out, endForces(b, m), EndForceWidth, EndForceDecimals, spacing);
    out.append(LineEnd);

    out.append(EndNodeIndent);
    AppendInteger(out, store.BarEndNode[b]);
    for (int m = 4; m <= 6; ++m) AppendCell(out, endForces(b, m), EndForceWidth, EndForceDecimals, spacing);
    out.append(LineEnd);
  }
  AppendLine(out, "");
}

void WriteDisplacementReport(const ModelStore& store, const std::string& outputName) {
  std::string text;
  AppendDisplacementSection(text, store.NodeCount, store.Displacements, Spacing::AsWidth);
  File file(outputName, File::Mode::Create);
  WriteSection(file, text);
}

void WriteEndForceReport(const ModelStore& store, const std::string& outputName) {
  std::string text;
  AppendEndForceSection(text, store, store.EndForces, Spacing::AsWidth);
  File file(outputName, File::Mode::Append);
  WriteSection(file, text);
}

}  // namespace lorvana
