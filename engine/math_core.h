// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Internal routines of the function library. They compute with the 64-bit
// mantissa of long double and round to double where a value is stored.
// Domain errors raise MathError directly; overflow, invalid operations and
// divisions by zero show only in the floating-point flags, so run these under
// mathguard::Guarded (the public functions of mathlib.h do) or in an
// evaluation checked by mathguard::Succeeds (the engine's).

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/math_error.h"
#include "engine/value.h"

namespace tabulex::mathcore {

using Extended = long double;

constexpr Extended PiExtended = 3.14159265358979323846264338327950288L;
constexpr Extended Ln2 = 0.693147180559945309417232121458176568L;
constexpr Extended Ln10 = 2.30258509299404568401799145468436421L;

// A complex value in extended precision, for results that are rounded once
// at the end.
struct ExtendedComplex {
  Extended re;
  Extended im;
};
inline ComplexValue Round(ExtendedComplex z) {
  return {static_cast<double>(z.re), static_cast<double>(z.im)};
}

// The largest double x whose e^x is a double: beyond it e^x rounded to double
// overflows, which is where the hyperbolic functions become math errors.
constexpr double ExpLimit = 709.782712893384;
// Below this |x|, tanh x is computed from e^2|x| - 1; from here on it is 1 to
// double precision.
constexpr double TanhUnity = 20.0;

// e^x in extended precision (within about one unit of its last place).
Extended ExpExtended(Extended x);
// sinh |x| from t = e^|x| - 1 (expm1): (t + t / (t + 1)) / 2 has no
// difference of nearly equal exponentials, so a small x keeps every digit.
inline Extended SinhOfExpm1(Extended t) { return (t + t / (t + 1)) / 2; }
// arg z in (-pi, pi]; MathError for z = 0.
Extended Arg(Extended x, Extended y);
// ln |z|, to a few units of the 64-bit mantissa also near |z| = 1.
Extended LogModulus(double x, double y);

// Error-free steps: a sum or a product split into its rounded value hi and
// the exact rounding error lo.
struct TwoPart {
  Extended hi;
  Extended lo;
};
TwoPart TwoSum(Extended a, Extended b);
TwoPart ExactProduct(double x, double y);  // x * y: 106 bits in two 64-bit parts

// The sum of exact terms as hi + lo, with hi the sum rounded to nearly the
// nearest and lo what remains: hi + lo is the exact sum to about 128 bits,
// however much the terms cancel.
template <size_t N>
TwoPart AccurateSum(const std::array<Extended, N>& terms) {
  // The terms grow an expansion, components that do not overlap, smallest
  // first, with an exact sum.
  std::array<Extended, N> e{};
  size_t n = 0;
  for (const Extended t : terms) {
    Extended q = t;
    for (size_t i = 0; i < n; ++i) {
      const TwoPart s = TwoSum(q, e[i]);
      e[i] = s.lo;
      q = s.hi;
    }
    e[n++] = q;
  }
  Extended rest = 0;
  for (size_t i = 0; i + 1 < n; ++i) rest += e[i];
  return TwoSum(e[n - 1], rest);
}

// a * b + c * d for doubles, rounded once.
Extended SumOfProducts(double a, double b, double c, double d);

// The cosine and sine of an angle.
struct Circular {
  Extended cos;
  Extended sin;
};
Circular CircularOf(Extended radians);
Circular CircularOf(TwoPart radians);  // of hi + lo
// An angle in degrees, reduced exactly to [-45, 45] and its quarter turns;
// only the remainder is converted to radians. Exact at multiples of 90 and
// where the sine is 1/2.
Circular CircularOfDegrees(double degrees);

// The hyperbolic cosine and sine of hi + lo, in extended range (no overflow
// below about 11356).
struct Hyperbolic {
  Extended cosh;
  Extended sinh;
};
Hyperbolic HyperbolicOf(TwoPart radians);

// degrees * pi/180 as hi + lo, to about 128 bits.
TwoPart RadiansOfDegrees(double degrees);
// radians * 180/pi, rounded once in extended precision.
Extended DegreesOfRadians(Extended radians);

// Real routines of the function table.
double Negate(double x);
double Sqrt(double x);
double Exp(double x);
double Ln(double x);
double Log10(double x);
double Sin(double x);
double Cos(double x);
double Tan(double x);
double Asin(double x);
double Acos(double x);
double Atan(double x);
double Sinh(double x);
double Cosh(double x);
double Tanh(double x);
// The same in degrees: the argument, or the result, converted without a
// rounding of its own.
double SinDegrees(double x);
double CosDegrees(double x);
double TanDegrees(double x);  // MathError at odd multiples of 90
double AsinDegrees(double x);
double AcosDegrees(double x);
double AtanDegrees(double x);
double SinhDegrees(double x);
double CoshDegrees(double x);
double TanhDegrees(double x);
double ComplementReal(double x);
double RoundReal(double x);
double TruncReal(double x);

// Complex routines of the function table.
ComplexValue ComplexNegate(ComplexValue z);
ComplexValue ComplexSqrt(ComplexValue z);
ComplexValue ComplexExp(ComplexValue z);
ComplexValue ComplexLn(ComplexValue z);
ComplexValue ComplexLog10(ComplexValue z);
ComplexValue ComplexSin(ComplexValue z);
ComplexValue ComplexCos(ComplexValue z);
ComplexValue ComplexTan(ComplexValue z);
ComplexValue ComplexSinDegrees(ComplexValue z);
ComplexValue ComplexCosDegrees(ComplexValue z);
ComplexValue ComplexTanDegrees(ComplexValue z);
ComplexValue ComplexAsin(ComplexValue z);
ComplexValue ComplexAcos(ComplexValue z);
ComplexValue ComplexAtan(ComplexValue z);
ComplexValue ComplexAsinDegrees(ComplexValue z);
ComplexValue ComplexAcosDegrees(ComplexValue z);
ComplexValue ComplexAtanDegrees(ComplexValue z);
ComplexValue ComplexSinh(ComplexValue z);
ComplexValue ComplexCosh(ComplexValue z);
ComplexValue ComplexTanh(ComplexValue z);
ComplexValue ComplexSinhDegrees(ComplexValue z);
ComplexValue ComplexCoshDegrees(ComplexValue z);
ComplexValue ComplexTanhDegrees(ComplexValue z);
ComplexValue ComplexComplement(ComplexValue z);
ComplexValue ComplexRound(ComplexValue z);
ComplexValue ComplexTrunc(ComplexValue z);

// Powers and polar form, unguarded.
double IntPower(double x, uint32_t n);
double RealPower(double x, double y);
ComplexValue ComplexPower(ComplexValue z, ComplexValue w);
ComplexValue ComplexQuotient(ComplexValue a, ComplexValue b);
void RectToPolar(double& a, double& b);
void PolarToRect(double& a, double& b);
void RectToPolarDegrees(double& a, double& b);  // the angle in degrees
void PolarToRectDegrees(double& a, double& b);

}  // namespace tabulex::mathcore
