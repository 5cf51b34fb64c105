// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/format.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/mathlib.h"
#include "support/text.h"
#include "tests/support/param_names.h"

namespace tabulex {
namespace {

// Expected texts are right-aligned, so the count of leading blanks is part of what the tests
// check: Blanks(9) + "0" is exactly the ten characters of the field.
std::string Blanks(size_t n) { return std::string(n, ' '); }

struct RealCase {
  double x;
  uint32_t base;
  std::string text;
};
const RealCase RealCases[] = {
    {0, 10, Blanks(9) + "0"},
    {-0.0, 10, Blanks(9) + "0"},
    {1.5, 10, Blanks(7) + "1.5"},
    {-1.5, 10, Blanks(6) + "-1.5"},
    {1.0 / 3, 10, "0.33333333"},
    {2.0 / 3, 10, "0.66666667"},
    {4294967295.0, 10, "4294967295"},
    {4294967296.0, 10, "4.294967E9"},
    {-4294967296.0, 10, "-4.29497E9"},
    {1e10, 10, Blanks(6) + "1E10"},
    {255, 16, Blanks(8) + "ff"},
    {-255, 16, Blanks(7) + "-ff"},
    {0.5, 16, Blanks(7) + "0.8"},
    {5, 2, Blanks(7) + "101"},
    {1023, 2, "1111111111"},
    {1024, 2, Blanks(4) + "1G1010"},
    {1e300, 2, std::string(10, '*')},  // the exponent leaves no room for a mantissa
    {1.5e-9, 10, Blanks(3) + "0.15E-8"},
    // A mantissa that shows as 1/base moves into the exponent, as a carry
    // to base moves out of it.
    {-1e-300, 10, Blanks(3) + "-1E-300"},
    {1e-100, 10, Blanks(4) + "1E-100"},
    {1e-9, 10, Blanks(6) + "1E-9"},
    {1e-22, 10, Blanks(5) + "1E-22"},
    {0x1p-200, 16, Blanks(5) + "1G-32"},
    // Whole digits with no room for a point round, into the exponent when
    // they carry.
    {3.99 * 0x1p100, 2, " 1G1100110"},
    {3.4 * 0x1p100, 2, "11G1100100"},
    // Whole digits that do not fit at all move into the exponent and round.
    {-3.9 * 0x1p100, 2, "-1G1100110"},
    {-3.4 * 0x1p100, 2, "-1G1100110"},
    {1023.7, 2, Blanks(4) + "1G1010"},
    {1023.4, 2, "1111111111"},
    {4294967294.7, 10, "4294967295"},
    {1e-8, 10, "0.00000001"},
    {99.999999999, 10, Blanks(7) + "100"},
    {0.1, 8, "0.06314632"},
    {0.1, 16, "0.1999999a"},  // rounding a 9 in base 16 gives a
    {10 - 0x1p-36, 16, Blanks(9) + "a"},
    {1e300, 16, "17.e43dGf8"},
    {0.75, 2, Blanks(6) + "0.11"},
    {123456.789, 8, "361100.624"},
};
class FormatRealWidthTest : public ::testing::TestWithParam<RealCase> {};

// Values in the program's field of ten.
TEST_P(FormatRealWidthTest, FillsTheProgramsField) {
  EXPECT_EQ(GetParam().text, FormatRealText(GetParam().x, GetParam().base, 10));
}

INSTANTIATE_TEST_SUITE_P(FormatReal, FormatRealWidthTest, ::testing::ValuesIn(RealCases),
                         [](const ::testing::TestParamInfo<RealCase>& info) {
                           // The base belongs in the name because 0.1 and 1e300 appear in two
                           // bases, and gtest does not accept two cases with the same name.
                           return testkit::NumberName(info.param.x) + "_base_" +
                                  std::to_string(info.param.base);
                         });

TEST(FormatRealTest, NarrowFields) {
  EXPECT_EQ("*", FormatRealText(-1, 10, 1));
  EXPECT_EQ("0", FormatRealText(0, 10, 1));
  EXPECT_EQ("-1", FormatRealText(-1, 10, 2));
  EXPECT_EQ(" 100", FormatRealText(99.99, 10, 4));
  EXPECT_EQ("1.5", FormatRealText(1.5, 10, 3));
}

// Rounding that carries the point out of the field keeps the integer digits.
TEST(FormatRealTest, RoundingIntoAFullFieldKeepsItsZeros) {
  // Nine integer digits leave one place, enough for a point but not for a decimal. Rounding then
  // yields a tenth integer digit, whose zeros must not be stripped as if they were trailing zeros
  // of a fraction.
  EXPECT_EQ("1000000000", FormatRealText(999999999.7, 10, 10));
  EXPECT_EQ("100", FormatRealText(99.7, 10, 3));
}

// A mantissa left with one place that would show 0 is not shown as 0: it
// moves a digit into the exponent, and where that does not fit the field
// overflows.
TEST(FormatRealTest, MantissaWithoutSignificantDigitsMovesIntoTheExponent) {
  EXPECT_EQ("1G-1100101", FormatRealText(0x1p-101, 2, 10));
  EXPECT_EQ(std::string(10, '*'), FormatRealText(0x1p-129, 2, 10));
}

TEST(FormatRealTest, ValuesThatCannotBeShown) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(std::string(10, '*'), FormatRealText(inf, 10, 10));
  EXPECT_EQ(std::string(10, '*'), FormatRealText(-inf, 10, 10));
  EXPECT_EQ(std::string(10, '*'), FormatRealText(nan, 10, 10));
  // Bases run from 2 to 36, the number of digits in 0-9 and a-z. Bases 0, 1 and 37 give stars like
  // infinity and NaN do, while 35 in base 36 is the last digit, z.
  EXPECT_EQ(std::string(10, '*'), FormatRealText(5, 0, 10));
  EXPECT_EQ(std::string(10, '*'), FormatRealText(5, 1, 10));
  EXPECT_EQ(std::string(10, '*'), FormatRealText(5, 37, 10));
  EXPECT_EQ(Blanks(9) + "z", FormatRealText(35, 36, 10));
}

TEST(FormatRealTest, StaysInsideItsBuffer) {
  char text[8];
  // The '#' fill shows which bytes were written, so each comparison covers the whole array and not
  // just the text up to a NUL.
  std::memset(text, '#', sizeof text);
  FormatReal(1.5, 10, text, 4, 10);  // the width is cut to the capacity; no NUL fits
  EXPECT_EQ(" 1.5####", std::string(text, sizeof text));
  std::memset(text, '#', sizeof text);
  FormatReal(1e300, 2, text, 6, 5);  // the exponent spills past the field
  // Five stars and a NUL fill the capacity of six, and the last two bytes stay untouched. The
  // explicit length 8 keeps the string from ending at the embedded NUL.
  EXPECT_EQ(std::string("*****\0##", 8), std::string(text, sizeof text));
  std::memset(text, '#', sizeof text);
  // A width of 0 writes nothing at all, not even a NUL.
  FormatReal(1.5, 10, text, sizeof text, 0);
  EXPECT_EQ("########", std::string(text, sizeof text));
}

// Reads a shown real back: sign, digits, point, exponent letter and exponent.
struct Shown {
  double value = 0;
  double unit = 0;  // one unit in the last digit shown
};

// The text must hold a number; the caller sorts out a field of stars first. Traced for
// "-4.29497E9": mantissa 429497 with 5 fraction digits and exponent 9 gives scale 4, so the unit
// is 10^4 and the value -4294970000.
Shown ReadBack(const std::string& text, uint32_t base) {
  size_t p = text.find_first_not_of(' ');
  const bool negative = text[p] == '-';
  if (negative) ++p;
  long double mantissa = 0;
  // -1 means that no point has been seen yet, so integer digits are not counted as fraction
  // digits.
  int fractionDigits = -1;
  auto digit = [](char c) { return static_cast<int>(*DigitValue(c)); };
  // Capital letters alone end the mantissa: in "17.e43dGf8" the small e and d are digits.
  for (; p < text.size() && text[p] != 'E' && text[p] != 'G'; ++p) {
    if (text[p] == '.') {
      fractionDigits = 0;
      continue;
    }
    mantissa = mantissa * base + digit(text[p]);
    if (fractionDigits >= 0) ++fractionDigits;
  }
  int exponent = 0;
  if (p < text.size()) {
    ++p;
    const bool negativeExponent = text[p] == '-';
    if (negativeExponent) ++p;
    // The exponent is read in the number's own base, so "Gf8" in base 16 is 248.
    for (; p < text.size(); ++p) exponent = exponent * static_cast<int>(base) + digit(text[p]);
    if (negativeExponent) exponent = -exponent;
  }
  const int scale = exponent - std::max(fractionDigits, 0);
  const long double unit = std::pow(static_cast<long double>(base), scale);
  const long double value = mantissa * unit;
  return {static_cast<double>(negative ? -value : value), static_cast<double>(unit)};
}

// Across the whole double range every shown value is exactly width characters
// and reads back to within one unit of its last digit.
TEST(FormatRealTest, EveryMagnitudeReadsBack) {
  for (const uint32_t base : {2u, 8u, 10u, 16u}) {
    int stars = 0;
    // The steps run from -320, where doubles are subnormal, to 307, close to the largest double.
    for (int decade = -320; decade <= 308; decade += 3) {
      for (const double m : {1.0, 1.2345678901234, 3.3333333333333, 7.77777777777, 9.9999999999}) {
        for (const double sign : {1.0, -1.0}) {
          const double x = sign * m * std::pow(10.0, decade);
          if (!std::isfinite(x) || x == 0) continue;
          const std::string text = FormatRealText(x, base, 10);
          ASSERT_EQ(10u, text.size()) << x << " base " << base;
          // Stars cannot be read back, so they are counted here and judged after the loops.
          if (text == std::string(10, '*')) {
            ++stars;
            continue;
          }
          const Shown shown = ReadBack(text, base);
          // The small factor leaves room for rounding in the reading back itself.
          EXPECT_LE(std::fabs(shown.value - x), shown.unit * 1.0000001)
              << x << " base " << base << " shows " << text;
        }
      }
    }
    // Only base 2 runs out of room for its exponents.
    if (base != 2) {
      EXPECT_EQ(0, stars) << "base " << base;
    }
  }
}

TEST(FormatRealTest, LeavesTheFloatingPointFlagsAlone) {
  std::feclearexcept(FE_ALL_EXCEPT);
  // 10^400 is beyond the largest double, about 1.8e308, so bounds computed for this width overflow
  // on the way to a plain "1".
  FormatRealText(1, 10, 400);  // the field's bounds overflow a double
  FormatRealText(std::numeric_limits<double>::infinity(), 10, 10);
  EXPECT_EQ(0, std::fetestexcept(FE_ALL_EXCEPT));
  // A flag raised beforehand must survive, and the inexact digits of 1/3 must not add another one
  // to it.
  std::feraiseexcept(FE_DIVBYZERO);
  FormatRealText(1.0 / 3, 10, 10);
  EXPECT_EQ(FE_DIVBYZERO, std::fetestexcept(FE_ALL_EXCEPT));
  // Flags belong to the thread, so they are cleared to keep them from reaching the tests that run
  // after this one.
  std::feclearexcept(FE_ALL_EXCEPT);
}

struct ComplexCase {
  ComplexValue z;
  bool polar, degrees;
  uint32_t base;
  std::string text;
};
// The field is 23 wide: two parts of ten and a separator of three. An imaginary part or angle of
// zero is left out with its separator. The angle of -1-i is 225 degrees, not -135. A part that
// does not fit turns to stars alone and leaves the other readable.
const ComplexCase ComplexCases[] = {
    {{3, 4}, false, false, 10, Blanks(18) + "3 , 4"},
    {{1.0 / 3, 1.0 / 3}, false, false, 10, "0.33333333 , 0.33333333"},
    {{5, 0}, false, false, 10, Blanks(22) + "5"},
    {{0, 2}, true, true, 10, Blanks(17) + "2 < 90"},
    {{5, 0}, true, false, 10, Blanks(22) + "5"},
    {{1, -1}, false, false, 10, Blanks(17) + "1 , -1"},
    {{-1, -1}, true, false, 10, "1.41421356 < 3.92699082"},
    {{-1, -1}, true, true, 10, Blanks(3) + "1.414213562373 < 225"},
    {{0, 0}, false, false, 10, Blanks(22) + "0"},
    {{255, -255}, false, false, 16, Blanks(15) + "ff , -ff"},
    // The part that needs fewer places leaves them to the other one.
    {{1.0 / 3, 2}, false, false, 10, Blanks(4) + "0.3333333333333 , 2"},
    {{1, 1e300}, false, false, 2, Blanks(9) + "1 , **********"},
};
class FormatComplexWidthTest : public ::testing::TestWithParam<ComplexCase> {};

TEST_P(FormatComplexWidthTest, FillsTheProgramsField) {
  const ComplexCase& c = GetParam();
  EXPECT_EQ(c.text, FormatComplexText(c.z, c.polar, c.degrees, c.base, 10));
}

INSTANTIATE_TEST_SUITE_P(FormatComplex, FormatComplexWidthTest, ::testing::ValuesIn(ComplexCases),
                         [](const ::testing::TestParamInfo<ComplexCase>& info) {
                           const ComplexCase& c = info.param;
                           return testkit::NumberName(c.z.re) + "_and_" +
                                  testkit::NumberName(c.z.im) + (c.polar ? "_polar" : "") +
                                  (c.degrees ? "_degrees" : "") + "_base_" + std::to_string(c.base);
                         });

// The polar magnitude is shown although its sum of squares overflows a double.
TEST(FormatComplexTest, LargePolarMagnitudes) {
  std::feclearexcept(FE_ALL_EXCEPT);
  const double big = 0x1p600;  // 16^150
  // 150 is 96 in hexadecimal, hence the exponent.
  EXPECT_EQ(Blanks(19) + "1G96", FormatComplexText({big, 0}, true, false, 16, 10));
  EXPECT_EQ("1.6a09eG96 < 0.c90fdaa2", FormatComplexText({big, big}, true, false, 16, 10));
  // The magnitude itself, about 2.4e308, exceeds a double here, so it becomes stars while the
  // angle of pi/4 is still shown.
  EXPECT_EQ(std::string(10, '*') + " < 0.78539816",
            FormatComplexText({1.7e308, 1.7e308}, true, false, 10, 10));
  EXPECT_EQ(0, std::fetestexcept(FE_ALL_EXCEPT));
}

TEST(FormatComplexTest, StaysInsideItsBuffer) {
  char text[30];
  std::memset(text, '#', sizeof text);
  // The 23 characters and their NUL fill the capacity of 24 exactly, so text[24] must keep its
  // '#'.
  FormatComplex({3, 4}, false, false, 10, text, 24, 10);
  EXPECT_EQ(Blanks(18) + "3 , 4", std::string(text));
  EXPECT_EQ('#', text[24]);
  std::memset(text, '#', sizeof text);
  FormatComplex({3, 4}, false, false, 10, text, 12, 10);  // cut at the capacity
  // The twelve bytes hold the start of the padding and no NUL, so the array is compared by its
  // full length.
  EXPECT_EQ(Blanks(12) + std::string(18, '#'), std::string(text, sizeof text));
}

}  // namespace
}  // namespace tabulex
