#include "report/Report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "report/RealFormat.h"

namespace lorvana {

namespace {

// The report is Windows-1252 text: the accented letters are single bytes
// (0xF3 "ó", 0xE7 "ç", 0xE3 "ã", 0xF5 "õ"), never UTF-8.
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kRuleLength = 107;
constexpr char kRuleCharacter = '*';

constexpr std::string_view kDisplacementTitle =
    "                                                Deslocamento nodal";
constexpr std::string_view kDisplacementHeading =
    "N\xF3            Rota\xE7\xE3o em torno do eixo X    Rota\xE7\xE3o em torno do eixo Y   "
    "Deslocamentos na dire\xE7\xE3o do eixo Z";
constexpr std::string_view kNodeSeparator = "   ";
constexpr int kDisplacementWidth = 30;
constexpr int kDisplacementDecimals = 7;

// "\xF5" "es" is split so that the "e" is not read as part of the escape.
constexpr std::string_view kEndForceTitle =
    "                              Rea\xE7\xF5" "es de extremidade";
constexpr std::string_view kEndForceHeading =
    "Barra      N\xF3   Momento tor\xE7or (x)   Momento fletor (y)  Esfor\xE7o cortante (z)";
constexpr std::string_view kBarSeparator = "          ";
constexpr std::string_view kEndNodeIndent = "           ";
constexpr int kEndForceWidth = 18;
constexpr int kEndForceDecimals = 4;

// Generous room per line, so a section is built without growing its buffer.
constexpr std::size_t kHeadingBytes = 400;
constexpr std::size_t kNodeLineBytes = 12 + 3 * 48;
constexpr std::size_t kBarLinesBytes = 2 * (12 + 12 + 3 * 32);

void AppendLine(std::string& out, std::string_view text) {
  out.append(text);
  out.append(kLineEnd);
}

void AppendInteger(std::string& out, int64_t value) {
  char text[24];
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  out.append(text, written.ptr);
}

// Both sections open alike: an empty line, the rule, the title, an empty
// line, the column heading and another empty line.
void AppendSectionHeading(std::string& out, std::string_view title, std::string_view heading) {
  AppendLine(out, "");
  out.append(kRuleLength, kRuleCharacter);
  out.append(kLineEnd);
  AppendLine(out, title);
  AppendLine(out, "");
  AppendLine(out, heading);
  AppendLine(out, "");
}

}  // namespace

void WriteDisplacementReport(const ModelStore& store, OutputFile& report) {
  std::string text;
  text.reserve(kHeadingBytes + kNodeLineBytes * static_cast<std::size_t>(std::max(store.NodeCount, 0)));
  AppendSectionHeading(text, kDisplacementTitle, kDisplacementHeading);
  // Numbers are written without padding, so columns shift where the number
  // gains a digit (node 10 one place right of node 9).
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    AppendInteger(text, n);
    text.append(kNodeSeparator);
    for (int64_t k = 3 * int64_t{n} - 2; k <= 3 * int64_t{n}; ++k) {
      AppendReal(text, store.Displacements[k], kDisplacementWidth, kDisplacementDecimals);
    }
    text.append(kLineEnd);
  }
  report.Write(text);
}

void WriteEndForceReport(const ModelStore& store, OutputFile& report) {
  std::string text;
  text.reserve(kHeadingBytes + kBarLinesBytes * static_cast<std::size_t>(std::max(store.BarCount, 0)));
  AppendSectionHeading(text, kEndForceTitle, kEndForceHeading);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    AppendInteger(text, b);
    text.append(kBarSeparator);
    AppendInteger(text, store.BarStartNode[b]);
    for (int m = 1; m <= 3; ++m) AppendReal(text, store.EndForces(b, m), kEndForceWidth, kEndForceDecimals);
    text.append(kLineEnd);

    text.append(kEndNodeIndent);
    AppendInteger(text, store.BarEndNode[b]);
    for (int m = 4; m <= 6; ++m) AppendReal(text, store.EndForces(b, m), kEndForceWidth, kEndForceDecimals);
    text.append(kLineEnd);
  }
  AppendLine(text, "");
  report.Write(text);
}

}  // namespace lorvana
