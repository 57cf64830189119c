// The grammar of the numbers in a model file. A token is a run of characters
// without blanks or control characters; these decide what it means.
#pragma once

#include <cstdint>
#include <string_view>

namespace lorvana {

// Longest token of each kind of field; a longer run of characters where a
// number belongs is a malformed number, never read as two.
inline constexpr std::size_t MaxIntegerToken = 32;
inline constexpr std::size_t MaxRealToken = 64;

// An optional sign, then decimal digits within the 32-bit range, or a
// hexadecimal prefix ("$", "x", "X", "0x", "0X") and at most eight
// significant hexadecimal digits taken as a 32-bit two's-complement pattern
// ($FFFFFFFF is −1; a leading "-" negates it). False when malformed.
bool ParseInteger(std::string_view token, int32_t& value);

enum class RealStatus { Ok, Malformed, Overflow };

// An optional sign, digits, an optional "." and digits, and an optional
// exponent ("E" or "e", an optional sign, at least one digit). Something must
// follow the sign; with no mantissa digits at all ("." or "e5") the value is
// 0. The value is the nearest double, the decimal point is always ".", and
// a value too small for a double becomes 0 or a subnormal.
RealStatus ParseReal(std::string_view token, double& value);

}  // namespace lorvana
