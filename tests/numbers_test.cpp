// The grammar of a number token, case by case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "model/Numbers.h"

namespace lorvana {
namespace {

// One integer token and whether it parses; value is only compared when valid is true.
struct IntegerCase {
  const char* token;
  bool valid;
  int32_t value;
};

// Decimal tokens must fit int32_t. Hex tokens, prefixed 0x, 0X, $, x or X, take up to eight
// significant digits as a 32-bit pattern, and the sign applies after. So $FFFFFFFF is −1,
// −$FFFFFFFF is 1, and −$80000000 wraps back to the minimum.
TEST(NumberGrammar, Integers) {
  const IntegerCase cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"+7", true, 7},
      {"-7", true, -7},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"0x1F", true, 31},
      {"0X1f", true, 31},
      {"$1F", true, 31},
      {"x1F", true, 31},
      {"X1F", true, 31},
      {"$FFFFFFFF", true, -1},
      {"-$FFFFFFFF", true, 1},
      {"$80000000", true, -2147483647 - 1},
      {"-$80000000", true, -2147483647 - 1},
      {"-$10", true, -16},
      {"+$10", true, 16},
      {"$000000001", true, 1},        // leading zeros are not significant
      {"$100000000", false, 0},       // nine significant digits
      {"$", false, 0},
      {"0x", false, 0},
      {"$G", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"3.0", false, 0},
      {"1e3", false, 0},
      {"1,5", false, 0},
      {"12a", false, 0},
      {"--1", false, 0},
      {"one", false, 0},
  };
  for (const IntegerCase& c : cases) {
    // The preset is a value no case expects, so a parse that left value untouched would fail the
    // comparison.
    int32_t value = 12345;
    EXPECT_EQ(ParseInteger(c.token, value), c.valid) << c.token;
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.token;
    }
  }
}

struct RealCase {
  const char* token;
  RealStatus status;
  double value;
};

// Both a lone '.' and an exponent with no mantissa digits read as 0. Results below the smallest
// double become 0 with Ok, while results above the largest double report Overflow. Hex, inf, nan
// and a 'd' exponent are malformed.
TEST(NumberGrammar, Reals) {
  const double huge = std::numeric_limits<double>::max();
  const RealCase cases[] = {
      {"0", RealStatus::Ok, 0.0},
      {"1.", RealStatus::Ok, 1.0},
      {".5", RealStatus::Ok, 0.5},
      {"-.5", RealStatus::Ok, -0.5},
      {"+2.5", RealStatus::Ok, 2.5},
      {"2.0E7", RealStatus::Ok, 2.0e7},
      {"8.0e+6", RealStatus::Ok, 8.0e6},
      {"1E-3", RealStatus::Ok, 0.001},
      {"1.e2", RealStatus::Ok, 100.0},
      {"0.1", RealStatus::Ok, 0.1},
      {"10", RealStatus::Ok, 10.0},
      {".", RealStatus::Ok, 0.0},
      {"e5", RealStatus::Ok, 0.0},
      {"E-5", RealStatus::Ok, 0.0},
      {".e5", RealStatus::Ok, 0.0},
      {"1.7976931348623157e308", RealStatus::Ok, huge},
      {"1e-400", RealStatus::Ok, 0.0},
      {"0.0000001e-400", RealStatus::Ok, 0.0},
      {"0e99999999999", RealStatus::Ok, 0.0},
      {"4.9406564584124654e-324", RealStatus::Ok, 4.9406564584124654e-324},
      {"1e309", RealStatus::Overflow, 0},
      {"-1e309", RealStatus::Overflow, 0},
      {"0.001e312", RealStatus::Overflow, 0},
      {"1000e306", RealStatus::Overflow, 0},
      {"1e99999999999999999999", RealStatus::Overflow, 0},
      {"+", RealStatus::Malformed, 0},
      {"-", RealStatus::Malformed, 0},
      {"1E", RealStatus::Malformed, 0},
      {"1e+", RealStatus::Malformed, 0},
      {"1,5", RealStatus::Malformed, 0},
      {"1.5.2", RealStatus::Malformed, 0},
      {"0x10", RealStatus::Malformed, 0},
      {"inf", RealStatus::Malformed, 0},
      {"nan", RealStatus::Malformed, 0},
      {"1d5", RealStatus::Malformed, 0},
      {"--1", RealStatus::Malformed, 0},
      {"12abc", RealStatus::Malformed, 0},
  };
  for (const RealCase& c : cases) {
    double value = 12345;
    EXPECT_EQ(ParseReal(c.token, value), c.status) << c.token;
    if (c.status == RealStatus::Ok) {
      // The comparison is exact, because every token must give the nearest double.
      EXPECT_EQ(value, c.value) << c.token;
    }
  }
}

// 1 + 2⁻⁵³ written out in full lies exactly halfway between 1 and 1 + 2⁻⁵². Any digit beyond it
// must round up, while the exact tie goes to the even mantissa.
TEST(NumberGrammar, RealsAreTheNearestDouble) {
  double value = 0;
  // Halfway between 1 and the next double, plus a tiny bit: rounds up.
  ASSERT_EQ(ParseReal("1.00000000000000011102230246251565404236316680908203125000000001", value), RealStatus::Ok);
  EXPECT_EQ(value, 0x1.0000000000001p0);
  // Exactly halfway: ties to even, which is 1.
  ASSERT_EQ(ParseReal("1.00000000000000011102230246251565404236316680908203125", value), RealStatus::Ok);
  EXPECT_EQ(value, 1.0);
}

// −0.0 compares equal to 0.0, so only signbit shows whether the sign survived.
TEST(NumberGrammar, NegativeZeroKeepsItsSign) {
  // Each token has a minus sign but zero mantissa digits, or none at all.
  for (const char* token : {"-0", "-0.0", "-.", "-e5"}) {
    double value = 1;
    ASSERT_EQ(ParseReal(token, value), RealStatus::Ok) << token;
    EXPECT_EQ(value, 0.0) << token;
    EXPECT_TRUE(std::signbit(value)) << token;
  }
}

}  // namespace
}  // namespace lorvana
