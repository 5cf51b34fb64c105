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
#include "engine/pair_arithmetic.h"

namespace tabulex::mathcore {

namespace {

using namespace pairs;

TwoPart Negated(TwoPart a) { return {-a.hi, -a.lo}; }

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
// a remainder of at most 1/4; exact at the multiples.
PairCircular OfHalfTurns(Extended t) {
  const Extended r = std::fmod(t, 2.0L);
  const Extended quarters = std::nearbyint(2 * r);
  const PairCircular c = PairCircularOf(Times(Of(r - quarters / 2), PiPair()));
  switch ((static_cast<int>(quarters) + 4) % 4) {
    case 1: return {Negated(c.sin), c.cos};
    case 2: return {Negated(c.cos), Negated(c.sin)};
    case 3: return {c.sin, Negated(c.cos)};
    default: return c;
  }
}

// cos and sin of f arg z. On an axis or a diagonal arg z is a whole number
// of eighth turns, and f arg z is taken in half turns and reduced exactly:
// (-4)^0.5 is 2i, not 2i plus the rounding error of pi/2 times |z|^0.5.
// Elsewhere arg z is taken to about 128 bits: a part of the power near an
// axis is the modulus times the sine of a small angle, and keeps only the
// digits that angle has.
PairCircular FractionAngle(double x, double y, double f) {
  if (y == 0) return OfHalfTurns(x > 0 ? 0 : f);  // arg z is 0 or pi
  if (x == 0 || std::fabs(x) == std::fabs(y)) {
    const Extended quarterTurns = x == 0 ? 1 : x > 0 ? 0.5L : 1.5L;
    return OfHalfTurns(f * std::copysign(quarterTurns / 2, static_cast<Extended>(y)));
  }
  return PairCircularOf(Times(Of(f), pairs::Arg(x, y)));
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

using Ext = ExtendedComplex;

// 1 / (re + i im) = (re - i im) / (re^2 + im^2).
ScaledComplex Reciprocal(const ScaledComplex& p) {
  const Pair d = Plus(Times(p.re, p.re), Times(p.im, p.im));
  return {Quotient(p.re, d), Negated(Quotient(p.im, d)), -p.exponent};
}

// z^e for z != 0, in extended precision. Beyond the extended range a result
// is given as a value that overflows or underflows when it is rounded.
Ext RealPowerOf(ComplexValue z, double e) {
  const double n = std::nearbyint(e);
  const double f = e - n;
  ScaledComplex p = IntegerPower(z, n);
  if (OutOfRange(p)) {
    const bool large = (p.exponent > 0) == (n > 0);
    const Extended m = large ? std::ldexp(1.0L, 20000) : 0.0L;  // 2^20000 overflows
    return {m, m};
  }
  if (n < 0) p = Reciprocal(p);
  Extended m = 1;
  if (f != 0) {
    m = ModulusPower(z, f);
    const PairCircular c = FractionAngle(z.re, z.im, f);
    p = {Minus(Times(p.re, c.cos), Times(p.im, c.sin)), Plus(Times(p.re, c.sin), Times(p.im, c.cos)),
         p.exponent};
  }
  const auto exponent = static_cast<int>(p.exponent);
  return {std::ldexp(m * (p.re.hi + p.re.lo), exponent), std::ldexp(m * (p.im.hi + p.im.lo), exponent)};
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
