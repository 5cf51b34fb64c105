// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Results of the function library in ulps against the correctly rounded
// values (computed once with MPFR at 256 bits and written into the tables):
// arguments where a formula cancelled, overflowed or rounded twice, exact
// cases, and the results and math errors that must stay as they are.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/angles.h"
#include "engine/key_codes.h"
#include "engine/math_error.h"
#include "engine/mathlib.h"

namespace tabulex {
namespace {

const std::nullopt_t Error = std::nullopt;
constexpr double Deg = 1;  // marks a row in degrees
constexpr double Rad = 0;

// The number of doubles from a to b: 0 when they are equal (either zero).
uint64_t UlpDistance(double a, double b) {
  auto ordered = [](double x) {
    const int64_t bits = std::bit_cast<int64_t>(x);
    return bits < 0 ? -(bits & INT64_MAX) : bits;
  };
  const int64_t p = ordered(a);
  const int64_t q = ordered(b);
  return p >= q ? static_cast<uint64_t>(p) - static_cast<uint64_t>(q)
                : static_cast<uint64_t>(q) - static_cast<uint64_t>(p);
}

void ExpectWithin(double expected, double actual, uint64_t ulps, const char* part) {
  EXPECT_LE(UlpDistance(expected, actual), ulps)
      << part << ": expected " << std::hexfloat << expected << ", got " << actual;
}

std::optional<ComplexValue> Apply(int code, ComplexValue z, bool complexField, bool degrees) {
  try {
    return ApplyFunction(code, z, complexField, degrees, nullptr);
  } catch (const MathError&) {
    return std::nullopt;
  }
}

// --- real field -----------------------------------------------------------

struct RealCase {
  const char* name;
  FunctionCode code;
  double x;
  double degrees;
  std::optional<double> expected;  // correctly rounded; nullopt: a math error
  uint64_t ulps;                   // allowed distance from it
};

const RealCase RealCases[] = {
    // The difference of exponentials cancelled for small arguments.
    {"sinh_of_1e_minus20", FunctionSinh, 1e-20, Rad, 1e-20, 0},
    {"sinh_of_1e_minus10", FunctionSinh, 1e-10, Rad, 1e-10, 0},
    {"sinh_of_minus_1e_minus10", FunctionSinh, -1e-10, Rad, -1e-10, 0},
    {"sinh_of_the_least_subnormal", FunctionSinh, 0x1p-1074, Rad, 0x1p-1074, 0},
    {"sinh_of_one_half", FunctionSinh, 0.5, Rad, 0.52109530549374738, 0},
    {"tanh_of_1e_minus5", FunctionTanh, 1e-5, Rad, 9.9999999996666679e-06, 0},
    {"tanh_of_1e_minus17", FunctionTanh, 1e-17, Rad, 1e-17, 0},
    {"tanh_of_minus_1e_minus20", FunctionTanh, -1e-20, Rad, -1e-20, 0},
    {"tanh_of_one_half", FunctionTanh, 0.5, Rad, 0.46211715726000974, 0},
    // Rounded twice: the extended root, the exponential through log2, the
    // power through a rounded logarithm.
    {"sqrt_below_1", FunctionSqrt, 0.99999999999999989, Rad, 0.99999999999999989, 0},
    {"sqrt_below_4", FunctionSqrt, 3.9999999999999996, Rad, 1.9999999999999998, 0},
    {"sqrt_of_the_largest_double", FunctionSqrt, DBL_MAX, Rad, 1.3407807929942596e+154, 0},
    {"exp_of_519_6", FunctionExp, 519.63991246765499, Rad, 4.7505791835618223e+225, 0},
    {"cosh_of_432_5", FunctionCosh, 432.49706531703009, Rad, 3.3889012255054485e+187, 0},
    // Results and errors that stay.
    {"ln_of_0_is_the_most_negative_double", FunctionLn, 0.0, Rad, -DBL_MAX, 0},
    {"sinh_of_710", FunctionSinh, 710, Rad, 1.1169973830808555e+308, 0},
    {"sinh_of_minus_710", FunctionSinh, -710, Rad, -1.1169973830808555e+308, 0},
    {"sinh_of_711_overflows", FunctionSinh, 711, Rad, Error, 0},
    {"cosh_of_710", FunctionCosh, 710, Rad, 1.1169973830808555e+308, 0},
    {"tanh_of_709_78", FunctionTanh, 709.78, Rad, 1.0, 0},
    {"tanh_where_e_to_x_is_the_largest", FunctionTanh, 709.782712893384, Rad, 1.0, 0},
    {"tanh_where_e_to_x_overflows", FunctionTanh, 709.7827128933841, Rad, Error, 0},
    {"tanh_of_minus_800", FunctionTanh, -800, Rad, Error, 0},
    // Degrees: reduced exactly to [-45, 45] and quarter turns, exact at
    // multiples of 90 and where the value is 1/2 or 1.
    {"sin_of_180_degrees", FunctionSin, 180, Deg, 0.0, 0},
    {"sin_of_minus_180_degrees", FunctionSin, -180, Deg, 0.0, 0},
    {"sin_of_90_degrees", FunctionSin, 90, Deg, 1.0, 0},
    {"sin_of_270_degrees", FunctionSin, 270, Deg, -1.0, 0},
    {"sin_of_360_degrees", FunctionSin, 360, Deg, 0.0, 0},
    {"sin_of_minus_90_degrees", FunctionSin, -90, Deg, -1.0, 0},
    {"cos_of_90_degrees", FunctionCos, 90, Deg, 0.0, 0},
    {"cos_of_180_degrees", FunctionCos, 180, Deg, -1.0, 0},
    {"cos_of_270_degrees", FunctionCos, 270, Deg, 0.0, 0},
    {"cos_of_minus_720_degrees", FunctionCos, -720, Deg, 1.0, 0},
    {"tan_of_180_degrees", FunctionTan, 180, Deg, 0.0, 0},
    {"tan_of_90_degrees_is_a_pole", FunctionTan, 90, Deg, Error, 0},
    {"tan_of_minus_90_degrees_is_a_pole", FunctionTan, -90, Deg, Error, 0},
    {"tan_of_270_degrees_is_a_pole", FunctionTan, 270, Deg, Error, 0},
    {"tan_of_450_degrees_is_a_pole", FunctionTan, 450, Deg, Error, 0},
    {"sin_of_30_degrees", FunctionSin, 30, Deg, 0.5, 0},
    {"sin_of_150_degrees", FunctionSin, 150, Deg, 0.5, 0},
    {"sin_of_390_degrees", FunctionSin, 390, Deg, 0.5, 0},
    {"sin_of_minus_30_degrees", FunctionSin, -30, Deg, -0.5, 0},
    {"cos_of_60_degrees", FunctionCos, 60, Deg, 0.5, 0},
    {"cos_of_240_degrees", FunctionCos, 240, Deg, -0.5, 0},
    {"tan_of_45_degrees", FunctionTan, 45, Deg, 1.0, 0},
    {"tan_of_225_degrees", FunctionTan, 225, Deg, 1.0, 0},
    {"tan_of_135_degrees", FunctionTan, 135, Deg, -1.0, 0},
    // The rounded factor pi/180 times the whole angle: its error grew with
    // the angle and showed near the zeros and poles.
    {"tan_next_to_90_degrees", FunctionTan, 89.99999999, Deg, 5729581548.3530769, 0},
    {"cos_next_to_90_degrees", FunctionCos, 89.99999999, Deg, 1.7453281562724979e-10, 0},
    {"sin_next_to_180_degrees", FunctionSin, 179.99999999, Deg, 1.7453306365345408e-10, 0},
    {"sin_of_1e15_degrees", FunctionSin, 1e15, Deg, -0.98480775301220802, 0},
    {"cos_of_1e22_degrees", FunctionCos, 1e22, Deg, 0.17364817766693036, 0},
    {"tan_of_1e22_degrees", FunctionTan, 1e22, Deg, -5.6712818196177093, 0},
    {"sinh_of_1000_degrees", FunctionSinh, 1000, Deg, 19003720.607039802, 0},
    {"cosh_of_40000_degrees", FunctionCosh, 40000, Deg, 7.8291624146365603e+302, 0},
    {"tanh_of_30_degrees", FunctionTanh, 30, Deg, 0.48047277815645162, 0},
    {"sinh_of_90_degrees", FunctionSinh, 90, Deg, 2.3012989023072947, 0},
    // Arc functions in degrees rounded the radian result and then the product.
    {"asin_of_0_3_in_degrees", FunctionAsin, 0.3, Deg, 17.457603123722091, 0},
    {"acos_of_0_3_in_degrees", FunctionAcos, 0.3, Deg, 72.542396876277905, 0},
    {"atan_of_7_in_degrees", FunctionAtan, 7, Deg, 81.86989764584402, 0},
    {"acos_of_minus_1_in_degrees", FunctionAcos, -1, Deg, 180.0, 0},
    {"atan_of_1_in_degrees", FunctionAtan, 1, Deg, 45.0, 0},
    {"asin_of_2_in_degrees_is_an_error", FunctionAsin, 2, Deg, Error, 0},
};

class RealAccuracyTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealAccuracyTest, IsCorrectlyRoundedOrAnError) {
  const RealCase& c = GetParam();
  const auto result = Apply(c.code, {c.x, 0.0}, false, c.degrees == Deg);
  ASSERT_EQ(c.expected.has_value(), result.has_value());
  if (result) ExpectWithin(*c.expected, result->re, c.ulps, "value");
}

INSTANTIATE_TEST_SUITE_P(Functions, RealAccuracyTest, ::testing::ValuesIn(RealCases),
                         [](const ::testing::TestParamInfo<RealCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(RealPowerAccuracyTest, IsCorrectlyRoundedWhereTheLogarithmRoundTripWasNot) {
  ExpectWithin(2.7819892457637767e+162, RealPower(2.7270813471200802e-231, -0.70455119939708366), 0,
               "power");
  ExpectWithin(0.001, RealPower(10, -3), 0, "power");
}

// --- complex field --------------------------------------------------------

struct ComplexCase {
  const char* name;
  FunctionCode code;
  ComplexValue z;
  double degrees;
  std::optional<ComplexValue> expected;  // each part correctly rounded
  uint64_t ulps;
};

const ComplexCase ComplexCases[] = {
    // A small part of the argument lost to sinh through cancellation.
    {"sin_of_two_tiny_parts", FunctionSin, {1e-20, 1e-20}, Rad, ComplexValue{1e-20, 1e-20}, 1},
    {"cos_with_a_small_imaginary_part",
     FunctionCos,
     {1, 1e-10},
     Rad,
     ComplexValue{0.54030230586813977, -8.4147098480789651e-11},
     1},
    {"tan_with_a_tiny_imaginary_part",
     FunctionTan,
     {1, 1e-20},
     Rad,
     ComplexValue{1.5574077246549023, 3.4255188208147596e-20},
     1},
    {"sinh_with_a_tiny_real_part",
     FunctionSinh,
     {1e-20, 1},
     Rad,
     ComplexValue{5.4030230586813968e-21, 0.8414709848078965},
     1},
    {"cosh_with_a_tiny_real_part",
     FunctionCosh,
     {1e-20, 1},
     Rad,
     ComplexValue{0.54030230586813977, 8.4147098480789646e-21},
     1},
    {"tanh_with_a_tiny_real_part",
     FunctionTanh,
     {1e-20, 1},
     Rad,
     ComplexValue{3.4255188208147596e-20, 1.5574077246549023},
     1},
    {"tanh_with_a_large_real_part",
     FunctionTanh,
     {30, 1},
     Rad,
     ComplexValue{1, 1.5924545408982667e-26},
     1},
    // Cancellation in |z|^2 - 1 and near the negative real axis.
    {"ln_on_the_unit_circle",
     FunctionLn,
     {0.6, 0.8},
     Rad,
     ComplexValue{2.2204460492503132e-17, 0.9272952180016123},
     1},
    {"ln_next_to_minus_1",
     FunctionLn,
     {-1, 1e-20},
     Rad,
     ComplexValue{4.9999999999999996e-41, 3.1415926535897931},
     1},
    {"log10_on_the_unit_circle",
     FunctionLog10,
     {0.6, 0.8},
     Rad,
     ComplexValue{9.6432746655328709e-18, 0.40271919627337316},
     1},
    {"sqrt_next_to_the_negative_real_axis",
     FunctionSqrt,
     {-3.149e28, 5.105e-23},
     Rad,
     ComplexValue{1.4383991589131368e-37, 177454219448284.75},
     1},
    {"sqrt_of_minus_4", FunctionSqrt, {-4, 0}, Rad, ComplexValue{0, 2}, 0},
    // Degrees: the real part reduced exactly, the imaginary part converted.
    {"sin_of_180_degrees", FunctionSin, {180, 0}, Deg, ComplexValue{0, 0}, 0},
    {"cos_of_90_and_30_degrees",
     FunctionCos,
     {90, 30},
     Deg,
     ComplexValue{0, -0.54785347388803973},
     1},
    {"tan_of_90_and_10_degrees",
     FunctionTan,
     {90, 10},
     Deg,
     ComplexValue{0, 5.7876377886023596},
     1},
    {"tan_of_90_degrees_is_a_pole", FunctionTan, {90, 0}, Deg, Error, 0},
    {"tan_of_minus_270_degrees_is_a_pole", FunctionTan, {-270, 0}, Deg, Error, 0},
    // Arc functions: large and small magnitudes, the branch points and the
    // cuts, where the root and the logarithm of the textbook formulas
    // overflowed or cancelled.
    {"asin_of_a_large_value",
     FunctionAsin,
     {1e150, 1e150},
     Rad,
     ComplexValue{0.78539816339744828, 346.42748471994679},
     1},
    {"asin_where_the_square_overflowed",
     FunctionAsin,
     {1e10, 1e10},
     Rad,
     ComplexValue{0.78539816339744828, 24.065571700780374},
     1},
    {"asin_with_a_tiny_imaginary_part",
     FunctionAsin,
     {0.5, 1e-20},
     Rad,
     ComplexValue{0.52359877559829893, 1.1547005383792515e-20},
     1},
    {"asin_next_to_the_branch_point",
     FunctionAsin,
     {1, 1e-20},
     Rad,
     ComplexValue{1.5707963266948965, 1e-10},
     1},
    {"acos_with_a_huge_imaginary_part",
     FunctionAcos,
     {0.034, -2.5e13},
     Rad,
     ComplexValue{1.5707963267948952, 31.543044121356694},
     1},
    {"acos_above_the_cut_below_minus_1",
     FunctionAcos,
     {-2, 1e-20},
     Rad,
     ComplexValue{3.1415926535897931, -1.3169578969248168},
     1},
    {"acos_below_the_cut_below_minus_1",
     FunctionAcos,
     {-2, -1e-20},
     Rad,
     ComplexValue{3.1415926535897931, 1.3169578969248168},
     1},
    {"atan_of_two_tiny_parts",
     FunctionAtan,
     {1e-300, 1e-300},
     Rad,
     ComplexValue{1e-300, 1e-300},
     1},
    // On a cut the sign of the zero part names the side: +0 the limit from
    // above (asin, acos) or from the right (atan), -0 the other one.
    {"asin_on_the_cut_beyond_1",
     FunctionAsin,
     {2, 0},
     Rad,
     ComplexValue{1.5707963267948966, 1.3169578969248168},
     1},
    {"asin_under_the_cut_beyond_1",
     FunctionAsin,
     {2, -0.0},
     Rad,
     ComplexValue{1.5707963267948966, -1.3169578969248168},
     1},
    {"asin_on_the_cut_below_minus_1",
     FunctionAsin,
     {-2, 0},
     Rad,
     ComplexValue{-1.5707963267948966, 1.3169578969248168},
     1},
    {"acos_on_the_cut_beyond_1", FunctionAcos, {2, 0}, Rad, ComplexValue{0, -1.3169578969248168}, 0},
    {"acos_on_the_cut_below_minus_1",
     FunctionAcos,
     {-2, 0},
     Rad,
     ComplexValue{3.1415926535897931, -1.3169578969248168},
     1},
    {"atan_left_of_the_cut",
     FunctionAtan,
     {-0.0, 2},
     Rad,
     ComplexValue{-1.5707963267948966, 0.54930614433405489},
     1},
    {"atan_on_the_cut",
     FunctionAtan,
     {0, 2},
     Rad,
     ComplexValue{1.5707963267948966, 0.54930614433405489},
     1},
    {"atan_of_i_is_a_pole", FunctionAtan, {0, 1}, Rad, Error, 0},
    {"atan_of_minus_i_is_a_pole", FunctionAtan, {0, -1}, Rad, Error, 0},
    // In degrees both parts are converted from the unrounded result.
    {"asin_in_degrees",
     FunctionAsin,
     {0.3, 0.4},
     Deg,
     ComplexValue{16.078889525924108, 23.211227148981919},
     0},
    {"atan_in_degrees", FunctionAtan, {0, 0.5}, Deg, ComplexValue{0, 31.472923730945379}, 0},
    // e^re rounded to double before the product added a rounding of its own.
    {"exp_rounded_once",
     FunctionExp,
     {183.06330523655834, 3.5713315921360156},
     Rad,
     ComplexValue{-2.8972288535904382e+79, -1.3278147303462519e+79},
     0},
    // Degrees: sin 30 is 1/2 in the complex field too.
    {"sin_of_30_degrees", FunctionSin, {30, 0}, Deg, ComplexValue{0.5, 0}, 0},
    {"sinh_of_90i_degrees", FunctionSinh, {0, 90}, Deg, ComplexValue{0, 1}, 0},
    // Errors that stay: e^b rounded to double overflows, or is 0 and its
    // reciprocal divides by zero; e^z overflows for a large real part.
    {"sin_with_imaginary_part_710", FunctionSin, {0, 710}, Rad, Error, 0},
    {"sin_with_imaginary_part_minus_800", FunctionSin, {0, -800}, Rad, Error, 0},
    {"cosh_of_710", FunctionCosh, {710, 0}, Rad, Error, 0},
    {"tanh_of_800", FunctionTanh, {800, 0}, Rad, Error, 0},
};

class ComplexAccuracyTest : public ::testing::TestWithParam<ComplexCase> {};

TEST_P(ComplexAccuracyTest, EachPartIsWithinItsUlpsOrAnError) {
  const ComplexCase& c = GetParam();
  const auto result = Apply(c.code, c.z, true, c.degrees == Deg);
  ASSERT_EQ(c.expected.has_value(), result.has_value());
  if (!result) return;
  ExpectWithin(c.expected->re, result->re, c.ulps, "re");
  ExpectWithin(c.expected->im, result->im, c.ulps, "im");
}

INSTANTIATE_TEST_SUITE_P(Functions, ComplexAccuracyTest, ::testing::ValuesIn(ComplexCases),
                         [](const ::testing::TestParamInfo<ComplexCase>& info) {
                           return std::string(info.param.name);
                         });

// --- division and powers ----------------------------------------------------

enum class Operation { Divide, Power };

struct BinaryCase {
  const char* name;
  Operation op;
  ComplexValue a, b;
  std::optional<ComplexValue> expected;
  uint64_t ulps;
};

const BinaryCase BinaryCases[] = {
    // |b|^2 under- or overflowed a double: a wrong quotient or a false error.
    {"quotient_by_a_divisor_whose_square_is_subnormal",
     Operation::Divide,
     {1, 0},
     {3e-162, 0},
     ComplexValue{3.3333333333333333e+161, 0},
     0},
    {"quotient_by_a_divisor_whose_square_overflows",
     Operation::Divide,
     {1, 1},
     {1e200, 1e200},
     ComplexValue{1e-200, 0},
     0},
    {"quotient_by_a_divisor_whose_square_underflows",
     Operation::Divide,
     {1, 0},
     {1e-200, 1e-200},
     ComplexValue{5e+199, -5e+199},
     0},
    {"quotient_by_a_subnormal_divisor",
     Operation::Divide,
     {1e-300, 3e-300},
     {2e-310, 1e-311},
     ComplexValue{5735660847.8802814, 14713216957.606047},
     0},
    // The numerator's products cancel: a and b nearly parallel.
    {"quotient_of_nearly_parallel_values",
     Operation::Divide,
     {0.1, 0.7},
     {0.1000000001, 0.7},
     ComplexValue{0.99999999998, 1.3999999214914902e-10},
     0},
    {"quotient_of_small_integers", Operation::Divide, {1, 2}, {3, 4}, ComplexValue{0.44, 0.08}, 0},
    {"quotient_that_overflows", Operation::Divide, {1e300, 1e300}, {1e-300, 1e-300}, Error, 0},
    {"quotient_just_beyond_the_range", Operation::Divide, {1e308, 0}, {0.5, 0}, Error, 0},
    // A base on an axis: e arg z in half turns, reduced exactly.
    {"square_root_of_minus_4", Operation::Power, {-4, 0}, {0.5, 0}, ComplexValue{0, 2}, 0},
    {"square_of_i", Operation::Power, {0, 1}, {2, 0}, ComplexValue{-1, 0}, 0},
    {"cube_of_minus_2i", Operation::Power, {0, -2}, {3, 0}, ComplexValue{0, 8}, 0},
    {"cube_root_of_minus_8",
     Operation::Power,
     {-8, 0},
     {1.0 / 3, 0},
     ComplexValue{1, 1.7320508075688772},
     1},
    {"root_of_3_4i", Operation::Power, {3, 4}, {0.5, 0}, ComplexValue{2, 1}, 1},
    // e arg z with a large e: the rounding of arg z grew e times.
    {"power_100_of_1_plus_i", Operation::Power, {1, 1}, {100, 0}, ComplexValue{-0x1p50, 0}, 0},
    {"power_minus_100_of_1_plus_i",
     Operation::Power,
     {1, 1},
     {-100, 0},
     ComplexValue{-0x1p-50, 0},
     0},
    {"power_20_of_3_4i",
     Operation::Power,
     {3, 4},
     {20, 0},
     ComplexValue{91004468168113, -28515500892816},
     0},
    {"power_1e6_on_the_unit_circle",
     Operation::Power,
     {0.6, 0.8},
     {1e6, 0},
     ComplexValue{-0.73899463314476221, -0.67371131223072633},
     1},
    {"power_272_22",
     Operation::Power,
     {-0.61013719978526126, -1.4559130455404781},
     {272.22676460154662, 0},
     ComplexValue{-2.0588649021306178e+51, -9.4256715119282726e+53},
     1},
    // A part near an axis keeps only the digits of the small angle: arg z to
    // about 128 bits.
    {"power_with_a_part_near_an_axis",
     Operation::Power,
     {-1.5567673611747372, 1.1011484503656419},
     {-1.8655347236911741, 0},
     ComplexValue{-3.45869425090671e-05, 0.29995941130484277},
     1},
    // The imaginary part of the exponent turns the result by that many radians.
    {"power_with_an_imaginary_exponent_turns",
     Operation::Power,
     {1, 0},
     {0, Pi},
     ComplexValue{-1, 1.2246467991473532e-16},
     0},
};

class BinaryAccuracyTest : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryAccuracyTest, EachPartIsWithinItsUlpsOrAnError) {
  const BinaryCase& c = GetParam();
  std::optional<ComplexValue> result;
  try {
    result = c.op == Operation::Divide ? ComplexQuotient(c.a, c.b) : ComplexPower(c.a, c.b);
  } catch (const MathError&) {
  }
  ASSERT_EQ(c.expected.has_value(), result.has_value());
  if (!result) return;
  ExpectWithin(c.expected->re, result->re, c.ulps, "re");
  ExpectWithin(c.expected->im, result->im, c.ulps, "im");
}

INSTANTIATE_TEST_SUITE_P(Operations, BinaryAccuracyTest, ::testing::ValuesIn(BinaryCases),
                         [](const ::testing::TestParamInfo<BinaryCase>& info) {
                           return std::string(info.param.name);
                         });

// --- pair functions ---------------------------------------------------------

struct PairCase {
  const char* name;
  PairFunctionCode code;
  double a, b;
  double degrees;
  std::optional<ComplexValue> expected;  // the results (a, b)
  uint64_t ulps;
};

const PairCase PairCases[] = {
    // The angle reduced exactly: zero parts at multiples of 90 degrees, and
    // a large angle reduced without the rounded factor's error.
    {"rect_of_2_and_90_degrees", PairRect, 2, 90, Deg, ComplexValue{0, 2}, 0},
    {"rect_of_2_and_180_degrees", PairRect, 2, 180, Deg, ComplexValue{-2, 0}, 0},
    {"rect_of_2_and_270_degrees", PairRect, 2, 270, Deg, ComplexValue{0, -2}, 0},
    {"rect_of_2_and_9e20_degrees", PairRect, 2, 9e20, Deg, ComplexValue{2, 0}, 0},
    {"rect_of_2_and_30_degrees", PairRect, 2, 30, Deg, ComplexValue{1.7320508075688772, 1}, 0},
    // The sum of squares underflowed; its overflow stays a math error.
    {"polar_of_two_tiny_coordinates",
     PairPolar,
     1e-200,
     1e-200,
     Rad,
     ComplexValue{1.4142135623730951e-200, 0.78539816339744828},
     0},
    {"polar_of_minus_1_and_minus_1_in_degrees",
     PairPolar,
     -1,
     -1,
     Deg,
     ComplexValue{1.4142135623730951, 225},
     0},
    {"polar_of_0_and_minus_2_in_degrees", PairPolar, 0, -2, Deg, ComplexValue{2, -90}, 0},
    {"polar_where_the_sum_of_squares_overflows", PairPolar, 1e154, 1e154, Rad, Error, 0},
};

class PairAccuracyTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairAccuracyTest, EachResultIsWithinItsUlpsOrAnError) {
  const PairCase& c = GetParam();
  ComplexValue a{c.a, 0};
  ComplexValue b{c.b, 0};
  bool failed = false;
  try {
    ApplyPairFunction(c.code, a, b, false, c.degrees == Deg);
  } catch (const MathError&) {
    failed = true;
  }
  ASSERT_EQ(c.expected.has_value(), !failed);
  if (failed) return;
  ExpectWithin(c.expected->re, a.re, c.ulps, "a");
  ExpectWithin(c.expected->im, b.re, c.ulps, "b");
}

INSTANTIATE_TEST_SUITE_P(PairFunctions, PairAccuracyTest, ::testing::ValuesIn(PairCases),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tabulex
