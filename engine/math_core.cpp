// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/math_core.h"

#include <array>
#include <cfloat>
#include <cmath>

#include "engine/math_error.h"
#include "engine/mathlib.h"

namespace tabulex::mathcore {

namespace {

Extended Log(Extended x) { return std::log2(x) * Ln2; }

}  // namespace

// The C library's extended exponential reduces its argument with more than 64
// bits: a product x log2 e rounded to 64 bits would carry the error of its
// integer part into the fraction and cost the last bit of large results.
Extended ExpExtended(Extended x) { return std::exp(x); }

Extended Arg(Extended x, Extended y) {
  if (x > 0) return std::atan(y / x);
  if (x < 0) return y >= 0 ? std::atan(y / x) + PiExtended : std::atan(y / x) - PiExtended;
  if (y > 0) return PiExtended / 2;
  if (y < 0) return -PiExtended / 2;
  throw MathError{};  // the argument of zero
}

TwoPart TwoSum(Extended a, Extended b) {
  const Extended s = a + b;
  const Extended bRounded = s - a;
  return {s, (a - (s - bRounded)) + (b - bRounded)};
}

// The product of two doubles has at most 106 bits, so its rounding error
// fits the 64 bits of lo, and the fused multiply-add gives it exactly.
TwoPart ExactProduct(double x, double y) {
  const Extended hi = static_cast<Extended>(x) * y;
  return {hi, std::fma(static_cast<Extended>(x), static_cast<Extended>(y), -hi)};
}

Extended SumOfProducts(double a, double b, double c, double d) {
  const TwoPart p = ExactProduct(a, b);
  const TwoPart q = ExactProduct(c, d);
  const TwoPart s = AccurateSum(std::array<Extended, 4>{p.hi, q.hi, p.lo, q.lo});
  return s.hi + s.lo;
}

// Near the unit circle ln |z| = ln(1 + s) / 2 with s = x^2 + y^2 - 1 from the
// exact squares: s is as small as ln |z|, and a rounded x^2 + y^2 would have
// lost its digits. Elsewhere ln |z| is not small and the rounded sum serves.
Extended LogModulus(double x, double y) {
  const Extended square = static_cast<Extended>(x) * x + static_cast<Extended>(y) * y;
  if (square < 0.5L || square > 2) return Log(std::sqrt(square));
  const TwoPart xx = ExactProduct(x, x);
  const TwoPart yy = ExactProduct(y, y);
  const TwoPart s = AccurateSum(std::array<Extended, 5>{-1, xx.hi, yy.hi, xx.lo, yy.lo});
  return std::log1p(s.hi + s.lo) / 2;
}

Circular CircularOf(Extended radians) { return {std::cos(radians), std::sin(radians)}; }

double Negate(double x) { return -x; }

// The processor's double square root is correctly rounded; an extended root
// rounded to double would round twice.
double Sqrt(double x) {
  if (x < 0) throw MathError{};
  if (x == 0) return 0.0;
  return std::sqrt(x);
}

double Exp(double x) { return static_cast<double>(ExpExtended(x)); }

double Ln(double x) {
  if (x == 0) return -DBL_MAX;
  if (x < 0) throw MathError{};
  return static_cast<double>(Log(x));
}

double Log10(double x) {
  if (x <= 0) throw MathError{};  // zero divides by zero, a negative x is invalid
  return static_cast<double>(Log(x) / Ln10);
}

// sin, cos and tan reduce any argument, however large, exactly (the C
// library's reduction), so sin of 2^63 and beyond is the true sine of the double.
double Sin(double x) { return static_cast<double>(std::sin(static_cast<Extended>(x))); }
double Cos(double x) { return static_cast<double>(std::cos(static_cast<Extended>(x))); }
double Tan(double x) { return static_cast<double>(std::tan(static_cast<Extended>(x))); }

double Asin(double x) {
  if (!(x >= -1.0 && x <= 1.0)) throw MathError{};
  return static_cast<double>(std::asin(static_cast<Extended>(x)));
}

double Acos(double x) {
  if (!(x >= -1.0 && x <= 1.0)) throw MathError{};
  return static_cast<double>(std::acos(static_cast<Extended>(x)));
}

double Atan(double x) { return static_cast<double>(std::atan2(static_cast<Extended>(x), 1.0L)); }

// Beyond about 710.48 the result overflows in the rounding to double.
double Sinh(double x) {
  const Extended s = SinhOfExpm1(std::expm1(std::fabs(static_cast<Extended>(x))));
  return static_cast<double>(x < 0 ? -s : s);
}

double Cosh(double x) {
  const Extended e = ExpExtended(std::fabs(static_cast<Extended>(x)));
  return static_cast<double>((e + 1 / e) * 0.5L);
}

// Small arguments: tanh |x| = t / (t + 2) with t = e^2|x| - 1. From
// TanhUnity on, both exponentials are rounded to double first: the quotient
// is 1, and beyond about 709.78 that rounding overflows, so tanh of a large
// argument is a math error, not 1.
double Tanh(double x) {
  if (std::fabs(x) < TanhUnity) {
    const Extended t = std::expm1(2 * std::fabs(static_cast<Extended>(x)));
    const Extended r = t / (t + 2);
    return static_cast<double>(x < 0 ? -r : r);
  }
  const Extended plus = Exp(x);
  const Extended minus = Exp(-x);
  return static_cast<double>((plus - minus) / (plus + minus));
}

double ComplementReal(double x) { return Complement(x); }
double RoundReal(double x) { return RoundToInteger(x); }
double TruncReal(double x) { return TruncToInteger(x); }

double IntPower(double x, uint32_t n) {
  double result = 1.0;
  for (;;) {
    if (n % 2 == 1) {
      --n;
      result *= x;
    }
    if (n == 0) return result;
    n /= 2;
    x *= x;
  }
}

// The C library's extended power keeps y ln x to more than 64 bits, which
// e^(y ln x) from a rounded logarithm cannot: its error grows with y ln x.
double RealPower(double x, double y) {
  if (!(x > 0)) throw MathError{};  // negative or zero base
  return static_cast<double>(std::pow(static_cast<Extended>(x), static_cast<Extended>(y)));
}

namespace {

struct Polar {
  double r;
  Extended theta;  // in (-pi/2, 3pi/2]
};

// r from the exact sum of squares, rounded once: a sum rounded to double
// underflowed for small coordinates (polar(1e-200, 1e-200) was 0).
Polar PolarOf(double x, double y) {
  const TwoPart xx = ExactProduct(x, x);
  const TwoPart yy = ExactProduct(y, y);
  const TwoPart sum = AccurateSum(std::array<Extended, 4>{xx.hi, yy.hi, xx.lo, yy.lo});
  Extended theta = 0;
  if (x != 0) {
    theta = std::atan(static_cast<Extended>(y) / x);
    if (x < 0) theta += PiExtended;  // so theta lies in (-pi/2, 3pi/2]
  } else if (y > 0) {
    theta = PiExtended / 2;
  } else if (y < 0) {
    theta = -PiExtended / 2;
  }
  // The sum of squares is a double: from about 1.34e154 on it overflows, and
  // r is infinite.
  if (sum.hi > DBL_MAX) return {static_cast<double>(sum.hi), theta};
  Extended r = std::sqrt(sum.hi);
  if (r != 0) r += (std::fma(-r, r, sum.hi) + sum.lo) / (2 * r);  // one Newton step
  return {static_cast<double>(r), theta};
}

}  // namespace

void RectToPolar(double& a, double& b) {
  const Polar p = PolarOf(a, b);
  a = p.r;
  b = static_cast<double>(p.theta);
}

void RectToPolarDegrees(double& a, double& b) {
  const Polar p = PolarOf(a, b);
  a = p.r;
  b = static_cast<double>(DegreesOfRadians(p.theta));
}

void PolarToRect(double& a, double& b) {
  const Extended r = a;
  const Extended theta = b;
  a = static_cast<double>(r * std::cos(theta));
  b = static_cast<double>(r * std::sin(theta));
}

// The angle reduced exactly: a multiple of 90 gives exact zeros, and
// 9e20 degrees is 0 degrees.
void PolarToRectDegrees(double& a, double& b) {
  const Extended r = a;
  const Circular c = CircularOfDegrees(b);
  a = static_cast<double>(r * c.cos);
  b = static_cast<double>(r * c.sin);
}

}  // namespace tabulex::mathcore
