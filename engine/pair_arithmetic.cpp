// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pair_arithmetic.h"

#include <cmath>

namespace tabulex::mathcore::pairs {

namespace {

// pi/2 in three extended parts.
constexpr Extended HalfPi1 = 0xc.90fdaa22168c235p-3L;
constexpr Extended HalfPi2 = -0xe.ce675d1fc8f8cbbp-69L;
constexpr Extended HalfPi3 = -0xb.7ed8fbbacc19c6p-134L;

// Enough terms of the series for |r| <= pi/4: the next one is below 2^-130.
constexpr int SeriesTerms = 18;

// a / k for a small whole k.
Pair DividedBy(Pair a, Extended k) {
  const Extended q = a.hi / k;
  const Extended rest = std::fma(-q, k, a.hi) + a.lo;
  return QuickSum(q, rest / k);
}

// sin r = r (1 - r^2/(2 3) (1 - r^2/(4 5) (1 - ...))), cos r likewise with
// (1 2), (3 4), ...: nested, so that only divisions by whole numbers occur.
PairCircular SeriesOf(Pair r) {
  const Pair square = Times(r, r);
  Pair s = Of(1);
  Pair c = Of(1);
  for (int j = SeriesTerms; j >= 1; --j) {
    s = Minus(Of(1), DividedBy(Times(s, square), Extended{2.0L * j * (2 * j + 1)}));
    c = Minus(Of(1), DividedBy(Times(c, square), Extended{2.0L * j * (2 * j - 1)}));
  }
  return {c, Times(r, s)};
}

}  // namespace

Pair QuickSum(Extended a, Extended b) {
  const Extended s = a + b;
  return {s, b - (s - a)};
}

Pair Plus(Pair a, Pair b) {
  const TwoPart s = TwoSum(a.hi, b.hi);
  return QuickSum(s.hi, s.lo + a.lo + b.lo);
}

Pair Minus(Pair a, Pair b) { return Plus(a, {-b.hi, -b.lo}); }

Pair Times(Pair a, Pair b) {
  const Extended p = a.hi * b.hi;
  const Extended error = std::fma(a.hi, b.hi, -p);
  return QuickSum(p, error + (a.hi * b.lo + a.lo * b.hi));
}

Pair Quotient(Pair a, Pair b) {
  const Extended q = a.hi / b.hi;
  const Pair rest = Minus(a, Times(Of(q), b));
  return QuickSum(q, rest.hi / b.hi);
}

Pair Scaled(Pair a, int k) { return {std::ldexp(a.hi, k), std::ldexp(a.lo, k)}; }

Pair PiPair() { return QuickSum(2 * HalfPi1, 2 * HalfPi2); }

// Reduced by the nearest multiple of pi/2 (three parts of it: the remainder
// keeps its digits), then the series and the quarter turns.
PairCircular PairCircularOf(Pair radians) {
  const Extended k = std::nearbyint(radians.hi / HalfPi1);
  const Extended p1 = k * HalfPi1;
  const Extended p2 = k * HalfPi2;
  Pair r = Minus(radians, {p1, std::fma(k, HalfPi1, -p1)});
  r = Minus(r, {p2, std::fma(k, HalfPi2, -p2)});
  r = Minus(r, Of(k * HalfPi3));
  const PairCircular c = SeriesOf(r);
  switch ((static_cast<int>(std::fmod(k, 4.0L)) + 4) % 4) {
    case 1: return {{-c.sin.hi, -c.sin.lo}, c.cos};
    case 2: return {{-c.cos.hi, -c.cos.lo}, {-c.sin.hi, -c.sin.lo}};
    case 3: return {c.sin, {-c.cos.hi, -c.cos.lo}};
    default: return c;
  }
}

// The extended angle corrected by the angle between z and it, which is
// (y cos t - x sin t) / (x cos t + y sin t) to far below its last bit.
Pair Arg(double x, double y) {
  const Extended t = mathcore::Arg(x, y);
  const PairCircular c = PairCircularOf(Of(t));
  const Pair across = Minus(Times(Of(y), c.cos), Times(Of(x), c.sin));
  const Pair along = Plus(Times(Of(x), c.cos), Times(Of(y), c.sin));
  return QuickSum(t, across.hi / along.hi);
}

}  // namespace tabulex::mathcore::pairs
