// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mathlib.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>
#include <string>

#include "engine/key_codes.h"
#include "engine/math_error.h"
#include "engine/math_guard.h"
#include "tests/support/param_names.h"

namespace tabulex {
namespace {

// The logarithm rows expect this value for a zero argument. The real ln returns it as its result,
// and the complex ln returns it in both parts, while log10 of zero is an error.
constexpr double MostNegative = -DBL_MAX;
constexpr double Exact = 0.0;    // tolerance: the result must be this double
constexpr double Close = 1e-15;  // tolerance relative to max(1, |expected|)
// One constant serves both tables, because nullopt_t converts to an empty std::optional<double> as
// well as to an empty std::optional<ComplexValue>.
const std::nullopt_t Error = std::nullopt;

// Exact selects plain equality, under which 0.0 and -0.0 count as equal. Other tolerances are
// relative for large values and absolute near zero: with Close, an expected 30 allows 3e-14, while
// an expected 0 still allows 1e-15, where a purely relative bound would allow nothing.
void ExpectNear(double expected, double actual, double tolerance, const std::string& what) {
  if (tolerance == Exact) {
    EXPECT_EQ(expected, actual) << what;
  } else {
    EXPECT_NEAR(expected, actual, tolerance * std::max(1.0, std::fabs(expected))) << what;
  }
}

// A MathError becomes an empty optional, so a table row can state a value or a failure in one
// field. Another exception type passes through and fails the test. The swap callback is nullptr
// here, so FunctionSwap has no place in the tables that run through this helper; it has a test of
// its own.
std::optional<ComplexValue> Apply(int code, ComplexValue value, bool complexField, bool degrees) {
  try {
    return ApplyFunction(code, value, complexField, degrees, nullptr);
  } catch (const MathError&) {
    return std::nullopt;
  }
}

// A row's name: the command's name in the key table, its arguments and the
// angle unit where degrees are on ("sin_of_30_degrees").
std::string CaseName(CommandKind kind, int code, std::initializer_list<double> arguments,
                     bool degrees) {
  // This fallback stays when the key table has no command of that kind and code, so the row still
  // gets a usable test name. The kind is compared too, because the helper names rows of both the
  // function and the pair function tables.
  std::string name = "code_" + std::to_string(code);
  for (const Command& c : Commands) {
    if (c.kind == kind && c.code == code) name = std::string(c.name);
  }
  // The first argument is joined with "_of_" and later ones with "_and_", so an argument list of
  // two reads as one phrase.
  const char* joint = "_of_";
  for (const double x : arguments) {
    name += joint + testkit::NumberName(x);
    joint = "_and_";
  }
  // GoogleTest needs a different name for each row of a suite. Function, arguments and angle unit
  // make up the name here, so two rows that agree in all of these would clash. The ln rows for 0.0
  // and -0.0 rely on NumberName to tell the two zeros apart.
  return degrees ? name + "_degrees" : name;
}

// One call in the real field. An empty expected means that the call must end in a MathError; the
// tolerance is then not read, and those rows write 0 for it.
struct RealCase {
  FunctionCode code;
  double x;
  bool degrees;
  std::optional<double> expected;
  double tolerance;
};
// Several rows sit on both sides of a limit. The largest double is about 1.798e308 and its
// logarithm about 709.783, so exp passes at 709.78 and fails at 709.79. sinh is about half the
// exponential, so 710 still fits and 711 does not. -1.0000000000000002 is the next double below
// -1, already outside the range of asin. The complement of 4294967295 first clamps to 2147483647,
// and 4294967295 - 2147483647 gives 2147483648. Degrees apply to the hyperbolic functions too:
// sinh of 90 degrees is sinh(pi/2).
const RealCase RealCases[] = {
    {FunctionNegate, 2.5, false, -2.5, Exact},
    {FunctionSqrt, 0.0, false, 0.0, Exact},
    {FunctionSqrt, 2.0, false, 1.4142135623730951, Exact},
    {FunctionSqrt, 1e300, false, 1e150, Exact},
    {FunctionSqrt, -1.0, false, Error, 0},
    {FunctionExp, 1.0, false, 2.718281828459045, Exact},
    {FunctionExp, -1000.0, false, 0.0, Exact},  // underflow is silent
    {FunctionExp, 709.78, false, 1.7928227943945155e308, Close},
    {FunctionExp, 709.79, false, Error, 0},
    {FunctionLn, 0.0, false, MostNegative, Exact},
    {FunctionLn, -0.0, false, MostNegative, Exact},
    {FunctionLn, 1.0, false, 0.0, Exact},
    {FunctionLn, -1.0, false, Error, 0},
    {FunctionLog10, 0.0, false, Error, 0},
    {FunctionLog10, -10.0, false, Error, 0},
    {FunctionLog10, 1000.0, false, 3.0, Exact},
    {FunctionSin, 30.0, true, 0.5, Close},
    {FunctionCos, 60.0, true, 0.5, Close},
    {FunctionTan, 45.0, true, 1.0, Close},
    {FunctionSin, Pi / 6, false, 0.5, Close},
    {FunctionAsin, 0.5, true, 30.0, Close},
    {FunctionAsin, 2.0, true, Error, 0},
    {FunctionAsin, -1.0000000000000002, false, Error, 0},
    {FunctionAcos, 0.0, true, 90.0, Exact},
    {FunctionAcos, -1.0, false, Pi, Exact},
    {FunctionAcos, 1.5, false, Error, 0},
    {FunctionAtan, 1.0, true, 45.0, Exact},
    {FunctionAtan, -1e300, false, -Pi / 2, Exact},
    {FunctionSinh, 90.0, true, 2.3012989023072947, Exact},
    {FunctionSinh, 710.0, false, 1.1169973830808555e308,
     Close},  // the exponential exceeds a double
    {FunctionSinh, 711.0, false, Error, 0},
    {FunctionSinh, -710.0, false, -1.1169973830808555e308, Close},
    {FunctionCosh, 710.0, false, 1.1169973830808555e308, Close},
    {FunctionTanh, 1.0, false, 0.7615941559557649, Close},
    {FunctionTanh, 700.0, false, 1.0, Exact},
    {FunctionTanh, 800.0, false, Error, 0},  // e^800 rounded to double overflows
    {FunctionTanh, -800.0, false, Error, 0},
    {FunctionComplement, 0.0, false, 4294967295.0, Exact},
    {FunctionComplement, -1.0, false, 0.0, Exact},
    {FunctionComplement, 4294967295.0, false, 2147483648.0, Exact},  // clamped before the word view
    {FunctionRound, 2.5, false, 3.0, Exact},
    {FunctionRound, -2.5, false, -3.0, Exact},
    {FunctionRound, 3e9, false, 2147483647.0, Exact},
    {FunctionTruncate, -2.7, false, -2.0, Exact},
    {FunctionTruncate, -5e9, false, -2147483648.0, Exact},
};
class RealFieldTest : public ::testing::TestWithParam<RealCase> {};

// The real field computes on the real part and drops the imaginary part.
TEST_P(RealFieldTest, GivesTheResultOrAnError) {
  const RealCase& c = GetParam();
  // The imaginary part 7 is there to be lost: were it to reach the result, the check for an
  // imaginary part of 0 at the end would fail.
  const auto result = Apply(c.code, {c.x, 7.0}, false, c.degrees);
  // ASSERT leaves the test when only one side has a value. After the return for an error row, both
  // optionals are known to be filled and may be dereferenced.
  ASSERT_EQ(c.expected.has_value(), result.has_value());
  if (!result) return;
  ExpectNear(*c.expected, result->re, c.tolerance, "re");
  EXPECT_EQ(0.0, result->im);
}

INSTANTIATE_TEST_SUITE_P(ApplyFunction, RealFieldTest, ::testing::ValuesIn(RealCases),
                         [](const ::testing::TestParamInfo<RealCase>& info) {
                           return CaseName(CommandKind::Function, info.param.code, {info.param.x},
                                           info.param.degrees);
                         });

// As in RealCase, an empty expected asks for a MathError, but argument and result have two parts,
// and one tolerance covers both.
struct ComplexCase {
  FunctionCode code;
  ComplexValue z;
  bool degrees;
  std::optional<ComplexValue> expected;
  double tolerance;
};
// Values can be checked by hand: (2 + i)^2 is 3 + 4i, hence the root of {3, 4}. ln(-100) is ln 100
// + i*pi, and dividing by ln 10 gives {2, pi / ln 10}. Complement works on the parts separately:
// -1 is the word 4294967295 and leaves 0, while 4294967295 is clamped to 2147483647 and leaves
// 2147483648.
const ComplexCase ComplexCases[] = {
    {FunctionNegate, {1, -2}, false, ComplexValue{-1, 2}, Exact},
    {FunctionSqrt, {0, 0}, false, ComplexValue{0, 0}, Exact},
    {FunctionSqrt, {-1, 0}, false, ComplexValue{0, 1}, Close},
    {FunctionSqrt, {-4, 0}, false, ComplexValue{0, 2}, Close},
    {FunctionSqrt, {3, 4}, false, ComplexValue{2, 1}, Close},
    {FunctionLn, {0, 0}, false, ComplexValue{MostNegative, MostNegative}, Exact},
    {FunctionLn, {-1, 0}, false, ComplexValue{0, Pi}, Close},
    {FunctionLog10, {0, 0}, false, Error, 0},
    {FunctionLog10, {-100, 0}, false, ComplexValue{2, Pi / std::log(10.0)}, Close},
    {FunctionExp, {0, Pi}, false, ComplexValue{-1, 0}, Close},
    {FunctionExp, {800, 0}, false, Error, 0},
    {FunctionExp, {-1000, 1}, false, ComplexValue{0, 0}, Exact},
    {FunctionSin, {0, 800}, false, Error, 0},   // cosh of a large imaginary part overflows
    {FunctionSin, {0, -800}, false, Error, 0},  // e^-800 is 0, its reciprocal divides by zero
    {FunctionTan, {0, 0}, false, ComplexValue{0, 0}, Exact},
    {FunctionTan, {1, 400}, false, ComplexValue{0, 1}, Close},
    {FunctionTan, {1, 710}, false, Error, 0},
    {FunctionAtan, {0, 1}, false, Error, 0},   // arg of zero
    {FunctionAtan, {0, -1}, false, Error, 0},  // 0/0
    {FunctionCosh, {800, 0}, false, Error, 0},
    {FunctionTanh, {800, 0}, false, Error, 0},
    {FunctionTanh, {-1000, 0}, false, Error, 0},
    // Degrees convert both parts of the argument, or both parts of the result.
    {FunctionSin, {30, 0}, true, ComplexValue{0.5, 0}, Close},
    {FunctionSinh, {90, 0}, true, ComplexValue{2.3012989023072947, 0}, Close},
    {FunctionAsin, {0.5, 0}, true, ComplexValue{30, 0}, Close},
    {FunctionAtan, {1, 0}, true, ComplexValue{45, 0}, Close},
    {FunctionComplement, {-1, 4294967295.0}, false, ComplexValue{0, 2147483648.0}, Exact},
    {FunctionRound, {2.5, -2.5}, false, ComplexValue{3, -3}, Exact},
    {FunctionTruncate, {2.7, -2.7}, false, ComplexValue{2, -2}, Exact},
};
class ComplexFieldTest : public ::testing::TestWithParam<ComplexCase> {};

TEST_P(ComplexFieldTest, GivesTheResultOrAnErrorAtEdgeValues) {
  const ComplexCase& c = GetParam();
  const auto result = Apply(c.code, c.z, true, c.degrees);
  ASSERT_EQ(c.expected.has_value(), result.has_value());
  if (!result) return;
  // The parts are scaled separately. Where {30, 0} is expected, the real part may be off by 3e-14
  // but the imaginary part by just 1e-15.
  ExpectNear(c.expected->re, result->re, c.tolerance, "re");
  ExpectNear(c.expected->im, result->im, c.tolerance, "im");
}

INSTANTIATE_TEST_SUITE_P(ApplyFunction, ComplexFieldTest, ::testing::ValuesIn(ComplexCases),
                         [](const ::testing::TestParamInfo<ComplexCase>& info) {
                           // Both parts go into the name; without the imaginary one, the sin rows
                           // for {0, 800} and {0, -800} would get the same name.
                           return CaseName(CommandKind::Function, info.param.code,
                                           {info.param.z.re, info.param.z.im}, info.param.degrees);
                         });

// Off the branch cuts the library's principal values are the usual ones.
TEST(ApplyFunctionTest, AgreesWithStandardComplexFunctions) {
  using C = std::complex<long double>;
  // Both parts of these points are nonzero, which keeps them off the cuts on the real and
  // imaginary axes. {-2, -0.25} lies close below the cut of the logarithm and {2.5, 0.1} close
  // above that of asin, so a wrong choice of branch would show.
  const ComplexValue points[] = {{1, 1}, {-0.5, 2}, {0.3, -0.7}, {-2, -0.25}, {2.5, 0.1}};
  for (const ComplexValue& p : points) {
    const C z(p.re, p.im);
    // The order has to follow the function codes from FunctionSqrt to FunctionTanh, since the loop
    // finds an entry by code - FunctionSqrt. A function inserted between these codes needs its
    // entry here at the same place.
    const C expected[] = {std::sqrt(z), std::exp(z),  std::log(z),  std::log10(z), std::sin(z),
                          std::cos(z),  std::tan(z),  std::asin(z), std::acos(z),  std::atan(z),
                          std::sinh(z), std::cosh(z), std::tanh(z)};
    for (int code = FunctionSqrt; code <= FunctionTanh; ++code) {
      const ComplexValue r = ApplyFunction(code, p, true, false, nullptr);
      const C want = expected[code - FunctionSqrt];
      // The bound follows the modulus of the whole result, not the single part: a small part
      // beside a large one carries rounding errors of the large one's size. For a modulus of 3,
      // both parts may be off by 1.2e-15.
      const double scale = std::max(1.0L, std::abs(want));
      const std::string what = std::string(FunctionTable[code].name) + " (" + std::to_string(p.re) +
                               ", " + std::to_string(p.im) + ")";
      EXPECT_NEAR(static_cast<double>(want.real()), r.re, 4e-16 * scale) << what;
      EXPECT_NEAR(static_cast<double>(want.imag()), r.im, 4e-16 * scale) << what;
    }
  }
}

TEST(ApplyFunctionTest, RealRoutinesAgreeWithTheCLibrary) {
  // This table is indexed by the code itself, without an offset, so the slot at 0 only fills the
  // place before FunctionSqrt and is not called. The lambdas pick the double overload of the
  // library functions, whose overloaded names could not be put into an array of pointers without a
  // cast.
  double (*const reference[])(double) = {nullptr,
                                         [](double x) { return std::sqrt(x); },
                                         [](double x) { return std::exp(x); },
                                         [](double x) { return std::log(x); },
                                         [](double x) { return std::log10(x); },
                                         [](double x) { return std::sin(x); },
                                         [](double x) { return std::cos(x); },
                                         [](double x) { return std::tan(x); },
                                         [](double x) { return std::asin(x); },
                                         [](double x) { return std::acos(x); },
                                         [](double x) { return std::atan(x); },
                                         [](double x) { return std::sinh(x); },
                                         [](double x) { return std::cosh(x); },
                                         [](double x) { return std::tanh(x); }};
  // At 300 the exponential is about 1.9e130, so exp, sinh, cosh and tanh stay clear of overflow,
  // while 42 and 300 make the trigonometric functions reduce their argument over many periods.
  for (const double x : {0.001, 0.25, 0.7, 0.999, 1.5, 3.0, 42.0, 300.0}) {
    for (int code = FunctionSqrt; code <= FunctionTanh; ++code) {
      // Beyond 1 the C library's asin and acos return NaN, which no tolerance accepts; the tables
      // above cover the error there.
      if ((code == FunctionAsin || code == FunctionAcos) && x > 1) continue;
      const double want = reference[code](x);
      const double got = ApplyFunction(code, {x, 0}, false, false, nullptr).re;
      // 2.3e-16 lies just above DBL_EPSILON, about 2.22e-16, the spacing of doubles from 1 to 2. A
      // result of 1 may thus be one step too high, but not two.
      EXPECT_NEAR(want, got, 2.3e-16 * std::max(1.0, std::fabs(want)))
          << FunctionTable[code].name << " " << x;
      const bool odd = code == FunctionSin || code == FunctionTan || code == FunctionAsin ||
                       code == FunctionAtan || code == FunctionSinh || code == FunctionTanh;
      if (odd && (code != FunctionAsin || x <= 1)) {
        // The symmetry is checked without a tolerance: f(-x) must equal -f(x) to the last bit,
        // even where f(x) itself differs slightly from the C library.
        EXPECT_EQ(-got, ApplyFunction(code, {-x, 0}, false, false, nullptr).re)
            << FunctionTable[code].name << " is odd, at " << x;
      }
    }
  }
}

// In degrees an entry with an angle runs routines of its own; one without
// them would have nothing to run.
TEST(FunctionTableTest, EveryEntryWithAnAngleHasDegreeRoutines) {
  for (const FunctionEntry& e : FunctionTable) {
    // Entries without an angle have no unit to convert, so nothing is asked of their degree
    // routines.
    if (e.angle == AngleNone) continue;
    EXPECT_NE(nullptr, e.realDegrees) << e.name;
    EXPECT_NE(nullptr, e.complexDegrees) << e.name;
  }
}

// The callback's return value must become the result, and the argument {1, 2} must not show in it.
// In the real field the imaginary part is dropped as for other functions, so {4, 5} becomes {4,
// 0}. The count of 2 shows one callback per call.
TEST(ApplyFunctionTest, SwapCallsTheEngineAndReturnsTheAccumulator) {
  int calls = 0;
  const auto swap = [&calls] {
    ++calls;
    return ComplexValue{4, 5};
  };
  EXPECT_EQ((ComplexValue{4, 5}), ApplyFunction(FunctionSwap, {1, 2}, true, true, swap));
  EXPECT_EQ((ComplexValue{4, 0}), ApplyFunction(FunctionSwap, {1, 2}, false, true, swap));
  EXPECT_EQ(2, calls);
}

// a and b are the operands before the call, wantA and wantB what they must hold after it. Where
// wantA is empty, wantB is not read.
struct PairCase {
  PairFunctionCode code;
  bool complexField;
  bool degrees;
  ComplexValue a, b;
  std::optional<ComplexValue> wantA;  // nullopt: a math error, a and b unchanged
  ComplexValue wantB;
  double tolerance;
};

// Xor rounds, clamps and combines as 32-bit words: 2.5 and -2.5 become 3 and -3, and 3 xor
// 4294967293 is 4294967294. The polar angle of (-1, -1) is 225 degrees rather than -135, while
// straight down is -90. 1.2e154 squared is 1.44e308 and fits a double; 1e155 squared is 1e310 and
// does not. In the complex field, polar and rect leave the pair as it was.
const PairCase PairCases[] = {
    {PairXor, false, false, {5, 0}, {3, 0}, ComplexValue{6, 0}, {3, 0}, Exact},
    {PairXor, false, false, {-1, 0}, {0, 0}, ComplexValue{4294967295.0, 0}, {0, 0}, Exact},
    {PairXor, false, false, {3e9, 0}, {0, 0}, ComplexValue{2147483647.0, 0}, {0, 0}, Exact},
    {PairXor, false, false, {2.5, 0}, {-2.5, 0}, ComplexValue{4294967294.0, 0}, {-2.5, 0}, Exact},
    {PairXor, true, false, {5, -1}, {3, 1}, ComplexValue{6, 4294967294.0}, {3, 1}, Exact},
    {PairPolar,
     false,
     true,
     {-1, 0},
     {-1, 0},
     ComplexValue{1.4142135623730951, 0},
     {225, 0},
     Exact},
    {PairPolar, false, true, {0, 0}, {-2, 0}, ComplexValue{2, 0}, {-90, 0}, Exact},
    {PairPolar, false, true, {0, 0}, {0, 0}, ComplexValue{0, 0}, {0, 0}, Exact},
    {PairPolar, false, true, {-1, 0}, {0, 0}, ComplexValue{1, 0}, {180, 0}, Exact},
    {PairPolar, false, false, {3, 0}, {4, 0}, ComplexValue{5, 0}, {0.9272952180016122, 0}, Close},
    {PairPolar, false, false, {1.2e154, 0}, {0, 0}, ComplexValue{1.2e154, 0}, {0, 0}, Close},
    {PairPolar, false, false, {1e155, 0}, {1, 0}, std::nullopt, {}, 0},  // the sum of squares
                                                                         // overflows
    {PairRect, false, true, {2, 0}, {90, 0}, ComplexValue{0, 0}, {2, 0}, 1e-15},
    {PairRect, false, false, {2, 0}, {Pi, 0}, ComplexValue{-2, 0}, {0, 0}, 1e-15},
    {PairPolar, true, true, {-1, 2}, {3, 4}, ComplexValue{-1, 2}, {3, 4}, Exact},
    {PairRect, true, true, {-1, 2}, {3, 4}, ComplexValue{-1, 2}, {3, 4}, Exact},
};
class PairFunctionTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairFunctionTest, GivesBothResultsOrAnErrorThatChangesNothing) {
  const PairCase& c = GetParam();
  // ApplyPairFunction writes its results over its operands, so it works on copies and the row
  // keeps the originals for comparison.
  ComplexValue a = c.a;
  ComplexValue b = c.b;
  if (!c.wantA) {
    EXPECT_THROW(ApplyPairFunction(c.code, a, b, c.complexField, c.degrees), MathError);
    // The operands are compared exactly: a failure halfway must not leave one of them already
    // replaced.
    EXPECT_EQ(c.a, a);
    EXPECT_EQ(c.b, b);
    // Without this return the code below would dereference the empty wantA.
    return;
  }
  ApplyPairFunction(c.code, a, b, c.complexField, c.degrees);
  ExpectNear(c.wantA->re, a.re, c.tolerance, "a.re");
  ExpectNear(c.wantA->im, a.im, c.tolerance, "a.im");
  ExpectNear(c.wantB.re, b.re, c.tolerance, "b.re");
  ExpectNear(c.wantB.im, b.im, c.tolerance, "b.im");
}

INSTANTIATE_TEST_SUITE_P(ApplyPairFunction, PairFunctionTest, ::testing::ValuesIn(PairCases),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                           const PairCase& c = info.param;
                           const std::string name = CaseName(CommandKind::PairFunction, c.code,
                                                             {c.a.re, c.b.re}, c.degrees);
                           // The name holds just the real parts of a and b. The xor rows {5, 0},
                           // {3, 0} and {5, -1}, {3, 1} agree in these, so the suffix is what
                           // keeps their names apart.
                           return c.complexField ? name + "_complex" : name;
                         });

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The word is the rounded value, not the truncated one, taken modulo 2^32: -2.7 truncates to -2
// but rounds to -3, and 4294967296 - 3 is 4294967293. Halves round away from zero, as 2.5 to 3 and
// -0.5 to -1.
struct IntegerCase {
  double x;
  int32_t trunc, round;
  uint32_t word;
};
// Values beyond the 32-bit range end at its nearest limit and NaN becomes 0; a plain cast of such
// values would be undefined behaviour. The lowest integer is written as -2147483647 - 1 because
// 2147483648 does not fit an int, so a minus sign in front of it would act on a wider type.
const IntegerCase IntegerCases[] = {
    {0.0, 0, 0, 0},
    {0.49999999999999994, 0, 0, 0},  // x + 0.5 would round up in double arithmetic
    {-0.5, 0, -1, 4294967295u},
    {2.5, 2, 3, 3},
    {-2.7, -2, -3, 4294967293u},
    {2147483646.5, 2147483646, 2147483647, 2147483647u},
    {2147483647.0, 2147483647, 2147483647, 2147483647u},
    {1e300, 2147483647, 2147483647, 2147483647u},
    {-2147483647.5, -2147483647, -2147483647 - 1, 2147483648u},
    {-2147483648.0, -2147483647 - 1, -2147483647 - 1, 2147483648u},
    {-1e300, -2147483647 - 1, -2147483647 - 1, 2147483648u},
    {NaN, 0, 0, 0},
};
class IntegerViewTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerViewTest, ClampsBeforeConverting) {
  const IntegerCase& c = GetParam();
  EXPECT_EQ(c.trunc, TruncToInteger(c.x));
  EXPECT_EQ(c.round, RoundToInteger(c.x));
  EXPECT_EQ(c.word, ToWord(c.x));
  // Complement must agree with the word in each row, as flipping 32 bits is the same as
  // subtracting from 4294967295: for -2.7 that is 4294967295 - 4294967293, or 2.
  EXPECT_EQ(4294967295.0 - c.word, Complement(c.x));
}

INSTANTIATE_TEST_SUITE_P(Values, IntegerViewTest, ::testing::ValuesIn(IntegerCases),
                         [](const ::testing::TestParamInfo<IntegerCase>& info) {
                           return testkit::NumberName(info.param.x);
                         });

// The powers 0 and 1 of 1e300 must come out although its square would overflow, so no needless
// squaring may raise an error. 1e22 is the largest power of ten that a double holds exactly.
// 4294967295 is the largest 32-bit exponent: harmless for base 1, an overflow for base -2.
TEST(PowerTest, IntPower) {
  EXPECT_EQ(1024.0, IntPower(2, 10));
  EXPECT_EQ(1.0, IntPower(0, 0));
  EXPECT_EQ(1.0, IntPower(1e300, 0));
  EXPECT_EQ(-1e300, IntPower(-1e300, 1));
  EXPECT_EQ(1e22, IntPower(10, 22));
  EXPECT_EQ(1.0, IntPower(1, 4294967295u));
  EXPECT_EQ(0.0, IntPower(0.5, 2000));  // underflow is silent
  EXPECT_THROW(IntPower(10, 309), MathError);
  EXPECT_THROW(IntPower(-2, 4294967295u), MathError);
}

TEST(PowerTest, RealPower) {
  EXPECT_EQ(1.4142135623730951, RealPower(2, 0.5));
  EXPECT_EQ(1024.0, RealPower(2, 10));
  EXPECT_NEAR(0.001, RealPower(10, -3), 1e-18);
  // A base that is not above zero is an error here even for a whole exponent, where IntPower would
  // have a result; -0.0 counts as zero.
  EXPECT_THROW(RealPower(-2, 2), MathError);
  EXPECT_THROW(RealPower(0, 2), MathError);
  EXPECT_THROW(RealPower(-0.0, 1), MathError);
  EXPECT_THROW(RealPower(10, 309), MathError);
  EXPECT_EQ(0.0, RealPower(10, -400));
}

TEST(PowerTest, ComplexPower) {
  // A zero base gives 0 for the exponent 2, but an exponent that is imaginary or negative is an
  // error.
  EXPECT_EQ((ComplexValue{0, 0}), ComplexPower({0, 0}, {2, 0}));
  EXPECT_THROW(ComplexPower({0, 0}, {0, 1}), MathError);
  EXPECT_THROW(ComplexPower({0, 0}, {-1, 0}), MathError);
  // The imaginary part of the exponent turns the result; it does not enter through ln z.
  const ComplexValue turned = ComplexPower({1, 0}, {0, Pi});
  // ln 1 is 0, so the textbook e^(w ln z) would give 1 here. The exponent's imaginary part pi is
  // instead used as an angle, a half turn, which gives -1.
  EXPECT_NEAR(-1.0, turned.re, 1e-15);
  EXPECT_NEAR(0.0, turned.im, 1e-15);
  const ComplexValue square = ComplexPower({0, 1}, {2, 0});
  EXPECT_NEAR(-1.0, square.re, 1e-15);
  EXPECT_NEAR(0.0, square.im, 1e-15);
  // The same principal root as the sqrt row for -4: the angle pi is halved to pi/2 and the
  // magnitude 4 becomes 2.
  const ComplexValue root = ComplexPower({-4, 0}, {0.5, 0});
  EXPECT_NEAR(0.0, root.re, 1e-15);
  EXPECT_NEAR(2.0, root.im, 1e-15);
  EXPECT_THROW(ComplexPower({10, 0}, {400, 0}), MathError);
}

TEST(PolarTest, RoundTripAndRange) {
  // A point from each quadrant and one straight down, where x is 0 and y / x cannot be formed. The
  // first element names the pair type that the others convert to.
  for (const auto& [x, y] :
       {std::pair{3.0, 4.0}, {-3.0, 4.0}, {-3.0, -4.0}, {3.0, -4.0}, {0.0, -1.0}}) {
    double a = x;
    double b = y;
    RectToPolar(a, b);
    // The angle runs from -pi/2 to 3*pi/2, not from -pi to pi. For (-3, -4) it is about 0.927 + pi
    // = 4.069, where atan2 gives -2.214; for (3, -4) both give -0.927.
    EXPECT_GE(b, -Pi / 2) << x << "," << y;
    EXPECT_LE(b, 3 * Pi / 2) << x << "," << y;
    // Both routines work in place, so the magnitude and angle just found are the input of the way
    // back. The allowance of 5e-15 matches the magnitude 5 of the larger points.
    PolarToRect(a, b);
    EXPECT_NEAR(x, a, 1e-15 * 5) << x << "," << y;
    EXPECT_NEAR(y, b, 1e-15 * 5) << x << "," << y;
  }
}

// Operands the compiler cannot see, so the operations happen at run time.
volatile double Huge = 1e300;
// Its square, 1e-600, lies far below the smallest double and underflows to 0, while twice its
// value is an ordinary number that raises no error.
volatile double Tiny = 1e-300;
volatile double Zero = 0.0;

TEST(RunGuardedTest, ErrorFlagsRaiseMathErrorSilentOnesDoNot) {
  double r = 0;
  EXPECT_THROW(RunGuarded([&] { r = Huge * Huge; }), MathError);
  EXPECT_THROW(RunGuarded([&] { r = 1.0 / Zero; }), MathError);
  EXPECT_THROW(RunGuarded([&] { r = Zero / Zero; }), MathError);
  EXPECT_THROW(RunGuarded([&] { r = std::sqrt(-Huge); }), MathError);
  // With a long double wider than double, the product 1e310 still fits and the overflow comes from
  // the narrowing to double, which the guard must notice as well.
  EXPECT_THROW(RunGuarded([&] { r = static_cast<double>(static_cast<long double>(Huge) * 1e10L); }),
               MathError);
  // Underflow is accepted and its result kept: r must be 0 afterwards, not its earlier value. The
  // sum further down is merely inexact, which is no error either.
  EXPECT_NO_THROW(RunGuarded([&] { r = Tiny * Tiny; }));
  EXPECT_EQ(0.0, r);
  EXPECT_NO_THROW(RunGuarded([&] { r = 1.0 / 3.0 + Tiny; }));
  EXPECT_THROW(RunGuarded([] { throw MathError{}; }), MathError);
}

TEST(RunGuardedTest, NestedGuardsKeepTheOuterState) {
  double r = 0;
  // An inner guard that succeeds must not clear an overflow that came before it.
  EXPECT_THROW(RunGuarded([&] {
                 // The overflow flag is already up when IntPower enters a guard of its own. That
                 // guard has to put the flag back on leaving, or the outer one would find nothing
                 // to report.
                 r = Huge * Huge;
                 IntPower(2, 3);
               }),
               MathError);
  // An inner error that is caught does not fail the outer computation.
  EXPECT_NO_THROW(RunGuarded([&] {
    try {
      IntPower(10, 400);
    } catch (const MathError&) {
    }
    r = 2 * Tiny;
  }));
  // The caller's own flags come back after a guard.
  std::feclearexcept(FE_ALL_EXCEPT);
  // A flag raised by the caller must neither make the succeeding IntPower(1, 5) fail nor be lost
  // after the guard that threw and the one that succeeded.
  std::feraiseexcept(FE_OVERFLOW);
  EXPECT_THROW(IntPower(10, 400), MathError);
  EXPECT_EQ(1.0, IntPower(1, 5));
  EXPECT_NE(0, std::fetestexcept(FE_OVERFLOW));
  // The flags belong to the thread and outlive the test, so they are cleared for the tests that
  // run after it.
  std::feclearexcept(FE_ALL_EXCEPT);
}

// The engine's check of one evaluation reads the flags only after it: error
// flags raised before it, by code that leaves them raised, must not count.
TEST(SucceedsTest, CountsTheErrorsOfItsOwnComputationOnly) {
  constexpr int ErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  double r = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  // Unlike RunGuarded, Succeeds does not bring the caller's error flags back: those raised here
  // are gone after the call, whether the computation succeeds, as in this case, or fails, as in
  // the next one.
  std::feraiseexcept(ErrorFlags);
  EXPECT_TRUE(mathguard::Succeeds([&] { r = 2 * Tiny; }));
  EXPECT_EQ(2 * Tiny, r);
  EXPECT_EQ(0, std::fetestexcept(ErrorFlags));
  std::feraiseexcept(FE_DIVBYZERO);
  EXPECT_FALSE(mathguard::Succeeds([&] { r = Huge * Huge; }));
  EXPECT_EQ(0, std::fetestexcept(ErrorFlags));
  EXPECT_FALSE(mathguard::Succeeds([&] { r = Zero / Zero; }));
  EXPECT_FALSE(mathguard::Succeeds([&] { r = 1.0 / Zero; }));
  // A thrown MathError is reported as false, like a raised flag, and does not reach the caller.
  EXPECT_FALSE(mathguard::Succeeds([] { throw MathError{}; }));
  EXPECT_EQ(0, std::fetestexcept(ErrorFlags));
  EXPECT_TRUE(mathguard::Succeeds([&] { r = Tiny * Tiny; }));  // underflow and inexact are silent
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace tabulex
