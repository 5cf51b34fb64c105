// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Values shown with an exponent whose mantissa rounds up to the end of its
// range: the carry moves into the exponent ("1E100", not "10E99").
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/format.h"

namespace tabulex {
namespace {

std::string RightAligned(const std::string& text) {
  return std::string(ValueWidth - text.size(), ' ') + text;
}

// 10^k as 1 and its exponent, or as its digits where they fit the field
// (one place less for a negative number).
std::string PowerOfTen(int k, bool negative) {
  const std::string sign = negative ? "-" : "";
  const int places = negative ? ValueWidth - 1 : ValueWidth;
  if (k < places) return RightAligned(sign + "1" + std::string(k, '0'));
  return RightAligned(sign + "1E" + std::to_string(k));
}

// Every power of ten a double holds, each the nearest double to 10^k.
TEST(ExponentFormatTest, EveryPowerOfTenShowsAsOne) {
  for (int k = 0; k <= 308; ++k) {
    const double x = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
    EXPECT_EQ(PowerOfTen(k, false), FormatRealText(x, 10)) << "10^" << k;
    EXPECT_EQ(PowerOfTen(k, true), FormatRealText(-x, 10)) << "-10^" << k;
  }
}

struct CarryCase {
  const char* name;
  double x;
  uint32_t base;
  const char* text;
};

const CarryCase CarryCases[] = {
    // The mantissa's range is [1/16^2, 16^2) in base 16, [1/8, 8) in base 8
    // and [1/4, 4) in base 2: the carry reaches 100, 10 and 100.
    {"hexadecimal", std::ldexp(255.9999999999, 160), 16, "1G2a"},
    {"octal", std::ldexp(255.9999999999, 160), 8, "1G70"},
    {"binary", 1e15, 2, "1G110010"},
    {"negative_binary", -985, 2, "-1G1010"},
    // One exponent digit more leaves one mantissa digit less.
    {"just_below_1e100", 9.99999999999e99, 10, "1E100"},
    {"negative_just_below_1e100", -9.99999999999e99, 10, "-1E100"},
    // No carry: the mantissa keeps its digits.
    {"below_the_carry", 9.99999e99, 10, "9.99999E99"},
    {"one_and_a_half_1e100", 1.5e100, 10, "1.5E100"},
};

class ExponentCarryTest : public ::testing::TestWithParam<CarryCase> {};

TEST_P(ExponentCarryTest, ShowsOneWithTheNextExponent) {
  const CarryCase& c = GetParam();
  EXPECT_EQ(RightAligned(c.text), FormatRealText(c.x, c.base));
}

INSTANTIATE_TEST_SUITE_P(Values, ExponentCarryTest, ::testing::ValuesIn(CarryCases),
                         [](const ::testing::TestParamInfo<CarryCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tabulex
