/*
 * Turns the text of a model file's number fields into values, checking each character by hand so
 * that only the header's grammar passes. ParseInteger reads decimal digits within the 32-bit range
 * or a hexadecimal bit pattern. ParseReal checks the form itself and leaves the rounding to
 * std::from_chars. It then sorts an out-of-range result into overflow, which it reports, or
 * underflow, which reads as zero.
 */
#include "model/Numbers.h"

#include <charconv>

namespace lorvana {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes an optional "+" or "-" at token[i]; true when it was "-".
bool TakeSign(std::string_view token, std::size_t& i) {
  // Leaves i unmoved when there is no sign, so a caller can tell a sign was taken by i having
  // advanced.
  if (i >= token.size() || (token[i] != '+' && token[i] != '-')) return false;
  return token[i++] == '-';
}

}  // namespace

bool ParseInteger(std::string_view token, int32_t& value) {
  std::size_t i = 0;
  const bool negative = TakeSign(token, i);
  std::string_view digits;
  bool hex = false;
  if (i < token.size() && (token[i] == '$' || token[i] == 'x' || token[i] == 'X')) {
    hex = true;
    digits = token.substr(i + 1);
  } else if (i + 1 < token.size() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
    hex = true;
    digits = token.substr(i + 2);
  } else {
    digits = token.substr(i);
  }
  if (digits.empty()) return false;

  if (hex) {
    uint32_t pattern = 0;
    int significant = 0;
    for (char c : digits) {
      int d = HexDigitValue(c);
      if (d < 0) return false;
      // Leading zeros do not count toward the eight: "$000000FF" is accepted, "$100000000" is not,
      // and no set bit is ever shifted out of the pattern.
      if (significant > 0 || d != 0) ++significant;
      if (significant > 8) return false;
      pattern = pattern << 4 | static_cast<uint32_t>(d);
    }
    // Two's complement throughout: "-$80000000" stays −2147483648.
    if (negative) pattern = 0u - pattern;
    value = static_cast<int32_t>(pattern);
    return true;
  }

  int64_t magnitude = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    magnitude = magnitude * 10 + (c - '0');
    // Stopping just past 2147483648 keeps the product from overflowing however many digits follow;
    // that one magnitude passes only with a minus sign.
    if (magnitude > int64_t{2147483648}) return false;
  }
  if (!negative && magnitude > int64_t{2147483647}) return false;
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

RealStatus ParseReal(std::string_view token, double& value) {
  std::size_t i = 0;
  const bool negative = TakeSign(token, i);
  if (i > 0 && i == token.size()) return RealStatus::Malformed;  // a lone sign
  const std::size_t mantissaStart = i;
  std::size_t integerDigits = 0;
  while (i < token.size() && IsDigit(token[i])) ++i, ++integerDigits;
  std::size_t fractionDigits = 0;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && IsDigit(token[i])) ++i, ++fractionDigits;
  }
  const std::size_t mantissaEnd = i;
  int64_t exponent = 0;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    const bool negativeExponent = TakeSign(token, i);
    std::size_t exponentDigits = 0;
    while (i < token.size() && IsDigit(token[i])) {
      // Digits past the cap are read but not added, so an exponent of any length stays in range.
      if (exponent < 1000000000) exponent = exponent * 10 + (token[i] - '0');
      ++i, ++exponentDigits;
    }
    if (exponentDigits == 0) return RealStatus::Malformed;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != token.size()) return RealStatus::Malformed;

  // With no mantissa digits, as in "." or "-e5", the result is a signed zero, which from_chars
  // would refuse.
  if (integerDigits + fractionDigits == 0) {
    value = negative ? -0.0 : 0.0;
    return RealStatus::Ok;
  }

  // from_chars takes the unsigned part, exponent included, and rounds to
  // nearest whatever the locale.
  const char* first = token.data() + mantissaStart;
  const char* last = token.data() + token.size();
  double magnitude = 0;
  auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Out of range either way: find the decimal exponent of the first
    // significant digit to tell an overflow from a value too small to hold.
    int64_t leading = 0;
    bool found = false;
    for (std::size_t k = mantissaStart, place = 0; k < mantissaEnd && !found; ++k) {
      if (token[k] == '.') continue;
      if (token[k] != '0') {
        // This is the power of ten of the first nonzero digit: 2 in "120", −3 in "0.005". With the
        // exponent added, 0 or more means too large.
        leading = place < integerDigits ? static_cast<int64_t>(integerDigits - place - 1)
                                        : -static_cast<int64_t>(place - integerDigits + 1);
        found = true;
      }
      ++place;
    }
    if (found && leading + exponent >= 0) return RealStatus::Overflow;
    magnitude = 0.0;
  } else if (error != std::errc() || end != last) {
    return RealStatus::Malformed;
  }
  value = negative ? -magnitude : magnitude;
  return RealStatus::Ok;
}

}  // namespace lorvana
