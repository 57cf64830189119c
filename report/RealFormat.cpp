#include "report/RealFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "report/Report.h"

namespace lorvana {

namespace {

// The report rounds every real twice, on its exact decimal value: first to
// 18 significant digits (17 decimals below 10), ties to even, then to the
// printed digits with a 5 rounding up. Both roundings work on the digit
// string that std::to_chars gives, which is the double's exact expansion, so
// nothing depends on how the machine formats floating point.
//
// Below 10 the integer part is one digit, so 17 decimals are 18 digits too:
// either way the first rounding keeps the first 18 digits of the expansion.
constexpr int kSignificantDigits = 18;

// Enough for the exact value of the smallest double, which has 1074.
constexpr int kExactDecimals = 1100;

// From 2^120 up a real is printed in scientific notation.
const double kScientificFrom = std::ldexp(1.0, 120);
constexpr int kMaxScientificDecimals = 17;
constexpr int kExponentDigits = 4;

// Room for the integer digits of anything below 2^120 (37) and the exact
// decimals, or for the 309 digits of the largest double, plus a guard digit.
constexpr int kDigitCapacity = 1 + 40 + 1 + kExactDecimals;

enum class Tie { ToEven, Up };

// The digits of a magnitude with no decimal point: digits[0] is a guard '0'
// that takes a carry out of the leading digit (9.99 -> 10.00), the integer
// part is digits[0 .. integerLength), the decimals follow.
struct Digits {
  char digits[kDigitCapacity];
  int length = 0;
  int integerLength = 0;
};

// The exact expansion of `magnitude` (finite, not negative).
void ExactDigits(double magnitude, Digits& d) {
  d.digits[0] = '0';
  char* first = d.digits + 1;
  char* last = d.digits + kDigitCapacity;
  // magnitude = M·2^(exponent − 53) for an integer M, so its expansion ends
  // within 53 − exponent decimals (1074 at most, for the subnormals); asking
  // for no more spares writing a thousand zeros after every number.
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const int decimals = std::clamp(53 - exponent, 0, kExactDecimals);
  std::to_chars_result written = std::to_chars(first, last, magnitude, std::chars_format::fixed, decimals);
  char* point = std::find(first, written.ptr, '.');
  d.integerLength = static_cast<int>(point - d.digits);
  if (point != written.ptr) {
    std::memmove(point, point + 1, static_cast<std::size_t>(written.ptr - point - 1));
    --written.ptr;
  }
  d.length = static_cast<int>(written.ptr - d.digits);
}

// Keeps the first `keep` digits (keep >= 1), rounding on the ones dropped,
// which become zeros.
void RoundDigits(Digits& d, int keep, Tie tie) {
  if (keep >= d.length) return;
  char* digits = d.digits;
  char first = digits[keep];
  bool up;
  if (first != '5' || tie == Tie::Up) {
    up = first >= '5';
  } else {
    bool beyondHalf = std::any_of(digits + keep + 1, digits + d.length, [](char c) { return c != '0'; });
    up = beyondHalf || (digits[keep - 1] - '0') % 2 == 1;
  }
  std::fill(digits + keep, digits + d.length, '0');
  if (!up) return;
  // The guard digit is '0' before any carry, so this stops at index 0 at the latest.
  int i = keep - 1;
  while (digits[i] == '9') digits[i--] = '0';
  ++digits[i];
}

// The digit at `index`, or '0' past the end of the expansion.
char DigitAt(const Digits& d, int index) { return index < d.length ? d.digits[index] : '0'; }

void PadTo(std::string& out, std::size_t start, int width) {
  std::size_t written = out.size() - start;
  if (width > 0 && written < static_cast<std::size_t>(width)) {
    out.insert(start, static_cast<std::size_t>(width) - written, ' ');
  }
}

void AppendFixed(std::string& out, bool negative, const Digits& d, int decimals) {
  if (negative) out.push_back('-');
  int start = d.digits[0] == '0' ? 1 : 0;
  out.append(d.digits + start, static_cast<std::size_t>(d.integerLength - start));
  if (decimals == 0) return;
  out.push_back('.');
  for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(d, d.integerLength + i));
}

void AppendScientific(std::string& out, bool negative, const Digits& d, int decimals) {
  out.push_back(negative ? '-' : ' ');
  int lead = d.digits[0] == '0' ? 1 : 0;
  out.push_back(d.digits[lead]);
  out.push_back('.');
  for (int i = 1; i <= decimals; ++i) out.push_back(DigitAt(d, lead + i));
  int exponent = d.integerLength - lead - 1;
  out.push_back('E');
  out.push_back(exponent < 0 ? '-' : '+');
  char text[kExponentDigits + 8];
  std::to_chars_result written = std::to_chars(text, text + sizeof text, std::abs(exponent));
  int length = static_cast<int>(written.ptr - text);
  out.append(static_cast<std::size_t>(std::max(0, kExponentDigits - length)), '0');
  out.append(text, written.ptr);
}

}  // namespace

void AppendReal(std::string& out, double value, int width, int decimals) {
  std::size_t start = out.size();
  bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  // The analysis stops on overflow and invalid results, so these never reach
  // a report; they are still printed as something readable.
  if (std::isnan(magnitude) || std::isinf(magnitude)) {
    out.append(std::isnan(magnitude) ? "NaN" : negative ? "-Inf" : "Inf");
    PadTo(out, start, width);
    return;
  }
  decimals = std::clamp(decimals, 0, kExactDecimals);

  Digits d;
  ExactDigits(magnitude, d);
  // The guard digit comes first, so the first 18 digits end at index 18.
  RoundDigits(d, 1 + kSignificantDigits, Tie::ToEven);
  if (magnitude >= kScientificFrom) {
    int shown = std::clamp(width - 9, 1, kMaxScientificDecimals);
    int lead = d.digits[0] == '0' ? 1 : 0;
    RoundDigits(d, lead + 1 + shown, Tie::Up);
    AppendScientific(out, negative, d, shown);
  } else {
    RoundDigits(d, d.integerLength + decimals, Tie::Up);
    AppendFixed(out, negative, d, decimals);
  }
  PadTo(out, start, width);
}

std::string FormatReal(double value, int width, int decimals) {
  std::string text;
  AppendReal(text, value, width, decimals);
  return text;
}

}  // namespace lorvana
