// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The complex power z^w: z raised to the real exponent e = Re w, turned by
// Im w radians.
//
// e is split into its nearest integer n and a fraction f, |f| <= 1/2. z^n is
// taken by repeated squaring in pairs of extended numbers (about 128 bits)
// with a separate power of two: the error of e arg z, which a rounded arg z
// would multiply by e, stays far below a double's last bit for any exponent
// of a few million, and the powers of small Gaussian integers are exact
// ((1 + i)^100 is -2^50, with an imaginary part of 0). z^f is
// |z|^f (cos f arg z + i sin f arg z), where f keeps arg z's error small.
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/math_core.h"
#include "engine/math_error.h"

namespace tabulex::mathcore {

namespace {

// hi + lo with |lo| at most half an ulp of hi, given |a| >= |b| or a = 0.
TwoPart QuickSum(Extended a, Extended b) {
  const Extended s = a + b;
  return {s, b - (s - a)};
}

TwoPart Plus(TwoPart a, TwoPart b) {
  const TwoPart s = TwoSum(a.hi, b.hi);
  return QuickSum(s.hi, s.lo + a.lo + b.lo);
}

TwoPart Times(TwoPart a, TwoPart b) {
  const Extended p = a.hi * b.hi;
  const Extended error = std::fma(a.hi, b.hi, -p);
  return QuickSum(p, error + (a.hi * b.lo + a.lo * b.hi));
}

TwoPart Negated(TwoPart a) { return {-a.hi, -a.lo}; }
TwoPart Scaled(TwoPart a, int k) { return {std::ldexp(a.hi, k), std::ldexp(a.lo, k)}; }

// (re + i im) 2^exponent, the larger part kept near 1 so that no power of
// any double can leave the extended range.
struct ScaledComplex {
  TwoPart re;
  TwoPart im;
  int64_t exponent = 0;
};

// Beyond this many binary orders every power is outside the double range.
constexpr int64_t ExponentBound = int64_t{1} << 20;

ScaledComplex Rescaled(ScaledComplex z) {
  const Extended larger = std::fmax(std::fabs(z.re.hi), std::fabs(z.im.hi));
  if (larger == 0) return z;
  const int k = std::ilogb(larger);
  return {Scaled(z.re, -k), Scaled(z.im, -k), z.exponent + k};
}

ScaledComplex Product(const ScaledComplex& a, const ScaledComplex& b) {
  const TwoPart re = Plus(Times(a.re, b.re), Negated(Times(a.im, b.im)));
  const TwoPart im = Plus(Times(a.re, b.im), Times(a.im, b.re));
  return Rescaled({re, im, a.exponent + b.exponent});
}

bool OutOfRange(const ScaledComplex& z) {
  return z.exponent > ExponentBound || z.exponent < -ExponentBound;
}

// z^m for a whole m >= 0 below 2^53.
ScaledComplex WholePower(ScaledComplex z, uint64_t m) {
  ScaledComplex result{{1, 0}, {0, 0}, 0};
  while (m != 0 && !OutOfRange(result)) {
    if (m % 2 == 1) result = Product(result, z);
    m /= 2;
    if (m != 0) z = Product(z, z);
  }
  return result;
}

// z^|n| for a whole n: |n| = m 2^k with m below 2^53, so z^|n| = (z^m)^(2^k).
ScaledComplex IntegerPower(ComplexValue z, double n) {
  int k = 0;
  const double m = std::frexp(std::fabs(n), &k);  // |n| = m 2^k, m in [1/2, 1)
  const int shift = std::max(k - 53, 0);
  const auto whole = static_cast<uint64_t>(std::ldexp(m, k - shift));
  ScaledComplex p = WholePower(Rescaled({{z.re, 0}, {z.im, 0}, 0}), whole);
  for (int i = 0; i < shift && !OutOfRange(p); ++i) p = Product(p, p);
  return p;
}

// cos and sin of t pi, t reduced exactly to the nearest multiple of 1/2 and
// a remainder of at most 1/4.
Circular OfHalfTurns(Extended t) {
  const Extended r = std::fmod(t, 2.0L);
  const Extended quarters = std::nearbyint(2 * r);
  const Circular c = CircularOf(PiExtended * (r - quarters / 2));
  switch ((static_cast<int>(quarters) + 4) % 4) {
    case 1: return {-c.sin, c.cos};
    case 2: return {-c.cos, -c.sin};
    case 3: return {c.sin, -c.cos};
    default: return c;
  }
}

// cos and sin of f arg z. On an axis or a diagonal arg z is a whole number
// of eighth turns, and f arg z is taken in half turns and reduced exactly:
// (-4)^0.5 is 2i, not 2i plus the rounding error of pi/2 times |z|^0.5.
Circular FractionAngle(double x, double y, double f) {
  if (y == 0) return OfHalfTurns(x > 0 ? 0 : f);  // arg z is 0 or pi
  if (x == 0 || std::fabs(x) == std::fabs(y)) {
    const Extended quarterTurns = x == 0 ? 1 : x > 0 ? 0.5L : 1.5L;
    return OfHalfTurns(f * std::copysign(quarterTurns / 2, static_cast<Extended>(y)));
  }
  return CircularOf(f * Arg(x, y));
}

// |z|^f = (hi + lo)^(f/2) = hi^(f/2) e^((f/2) ln(1 + lo/hi)), from the exact
// |z|^2 = hi + lo.
Extended ModulusPower(ComplexValue z, double f) {
  const TwoPart xx = ExactProduct(z.re, z.re);
  const TwoPart yy = ExactProduct(z.im, z.im);
  const TwoPart square = AccurateSum(std::array<Extended, 4>{xx.hi, yy.hi, xx.lo, yy.lo});
  const Extended half = static_cast<Extended>(f) / 2;
  return std::pow(square.hi, half) * ExpExtended(half * std::log1p(square.lo / square.hi));
}

struct Ext {
  Extended re;
  Extended im;
};

// z^e for z != 0, in extended precision. Beyond the extended range a result
// is given as a value that overflows or underflows when it is rounded.
Ext RealPowerOf(ComplexValue z, double e) {
  const double n = std::nearbyint(e);
  const double f = e - n;
  const ScaledComplex whole = IntegerPower(z, n);
  if (OutOfRange(whole)) {
    const bool large = (whole.exponent > 0) == (n > 0);
    const Extended m = large ? std::ldexp(1.0L, 20000) : 0.0L;  // 2^20000 overflows
    return {m, m};
  }
  Ext p{whole.re.hi + whole.re.lo, whole.im.hi + whole.im.lo};
  if (n < 0) {  // 1 / z^|n|
    const Extended d = p.re * p.re + p.im * p.im;
    p = {p.re / d, -p.im / d};
  }
  if (f != 0) {
    const Extended m = ModulusPower(z, f);
    const Circular c = FractionAngle(z.re, z.im, f);
    p = {m * (p.re * c.cos - p.im * c.sin), m * (p.re * c.sin + p.im * c.cos)};
  }
  const auto exponent = static_cast<int>(n < 0 ? -whole.exponent : whole.exponent);
  return {std::ldexp(p.re, exponent), std::ldexp(p.im, exponent)};
}

}  // namespace

ComplexValue ComplexPower(ComplexValue z, ComplexValue w) {
  Ext p{0, 0};
  if (z.re == 0 && z.im == 0) {
    if (!(w.re > 0)) throw MathError{};  // zero base with an exponent <= 0
  } else {
    p = RealPowerOf(z, w.re);
  }
  // The imaginary part of the exponent turns the result by Im w radians.
  if (w.im == 0) return {static_cast<double>(p.re), static_cast<double>(p.im)};
  const Circular turn = CircularOf(static_cast<Extended>(w.im));
  return {static_cast<double>(p.re * turn.cos - p.im * turn.sin),
          static_cast<double>(p.im * turn.cos + p.re * turn.sin)};
}

}  // namespace tabulex::mathcore
