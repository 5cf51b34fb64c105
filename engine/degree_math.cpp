// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Angles in degrees. An angle is reduced exactly to a remainder in [-45, 45]
// and a number of quarter turns, and only the remainder is converted to
// radians, with a factor pi/180 of about 128 bits: the one rounded factor
// applied to a whole angle would carry its rounding error, times the angle,
// into every result (cos 89.99999999 degrees lost nine digits that way).
#include <cmath>

#include "engine/math_core.h"
#include "engine/math_error.h"

namespace tabulex::mathcore {

namespace {

// pi/180 and 180/pi, each as the sum of two extended numbers.
constexpr Extended RadiansPerDegreeHi = 0x8.efa351294e9c8aep-9L;
constexpr Extended RadiansPerDegreeLo = 0xe.c5f66e9485c4d9p-77L;
constexpr Extended DegreesPerRadianHi = 0xe.52ee0d31e0fbdc3p+2L;
constexpr Extended DegreesPerRadianLo = 0xa.97537f40d257d73p-66L;

// An angle in degrees as a remainder in [-45, 45] and its quarter turns 0..3.
struct QuarterTurns {
  double remainder;
  int quarter;
};

// Both steps are exact: fmod is, and the remainder of a double below 360 by
// a multiple of 90 has no more digits than the double had.
QuarterTurns ReduceToQuarterTurns(double degrees) {
  const double r = std::fmod(degrees, 360.0);
  const double quarters = std::nearbyint(r / 90);
  return {r - 90 * quarters, (static_cast<int>(quarters) + 4) % 4};
}

// The cosine and sine of the remainder; exact where they are representable
// (sin 0, cos 0, sin 30).
Circular CircularOfRemainder(double remainder) {
  if (remainder == 0) return {1, remainder};
  if (std::fabs(remainder) == 30) {
    return {CircularOf(RadiansOfDegrees(remainder)).cos, std::copysign(0.5L, remainder)};
  }
  return CircularOf(RadiansOfDegrees(remainder));
}

// The quarter turns applied to the cosine and sine of the remainder. A zero
// cosine is +0 (0 - x and x + 0 turn -0 into +0); a zero sine at a multiple
// of 180 keeps the sign of the angle, as the sine of an odd function should.
Circular TurnedByQuarters(Circular c, int quarter, double degrees) {
  const Extended signedZero = std::copysign(0.0L, degrees);
  switch (quarter) {
    case 1: return {0 - c.sin, c.cos};
    case 2: return {-c.cos, c.sin == 0 ? signedZero : -c.sin};
    case 3: return {c.sin + 0, -c.cos};
    default: return {c.cos, c.sin == 0 ? signedZero : c.sin};
  }
}

}  // namespace

TwoPart RadiansOfDegrees(double degrees) {
  const Extended x = degrees;
  const Extended hi = x * RadiansPerDegreeHi;
  return {hi, std::fma(x, RadiansPerDegreeHi, -hi) + x * RadiansPerDegreeLo};
}

Extended DegreesOfRadians(Extended radians) {
  const Extended hi = radians * DegreesPerRadianHi;
  return hi + (std::fma(radians, DegreesPerRadianHi, -hi) + radians * DegreesPerRadianLo);
}

Circular CircularOf(TwoPart radians) {
  const Circular c = CircularOf(radians.hi);
  return {c.cos - c.sin * radians.lo, c.sin + c.cos * radians.lo};
}

Circular CircularOfDegrees(double degrees) {
  const QuarterTurns q = ReduceToQuarterTurns(degrees);
  return TurnedByQuarters(CircularOfRemainder(q.remainder), q.quarter, degrees);
}

// sinh and cosh of hi + lo, lo below an ulp of hi: the first-order terms of
// lo are all that it adds. e^|hi| - 1 keeps every digit of a small sine.
Hyperbolic HyperbolicOf(TwoPart radians) {
  const Extended m = std::expm1(std::fabs(radians.hi));
  const Extended e = m + 1;
  const Extended s = std::copysign(SinhOfExpm1(m), radians.hi);
  const Extended c = (e + 1 / e) / 2;
  return {c + s * radians.lo, s + c * radians.lo};
}

double SinDegrees(double x) { return static_cast<double>(CircularOfDegrees(x).sin); }
double CosDegrees(double x) { return static_cast<double>(CircularOfDegrees(x).cos); }

// tan 45 is 1 exactly, and an odd multiple of 90 a pole.
double TanDegrees(double x) {
  const QuarterTurns q = ReduceToQuarterTurns(x);
  const bool odd = q.quarter % 2 != 0;
  if (q.remainder == 0) {
    if (odd) throw MathError{};
    return static_cast<double>(TurnedByQuarters({1, 0}, q.quarter, x).sin);
  }
  if (std::fabs(q.remainder) == 45) return odd ? -std::copysign(1.0, q.remainder)
                                                : std::copysign(1.0, q.remainder);
  const Circular c = CircularOfRemainder(q.remainder);
  return static_cast<double>(odd ? -c.cos / c.sin : c.sin / c.cos);
}

double SinhDegrees(double x) { return static_cast<double>(HyperbolicOf(RadiansOfDegrees(x)).sinh); }
double CoshDegrees(double x) { return static_cast<double>(HyperbolicOf(RadiansOfDegrees(x)).cosh); }

// From TanhUnity on, tanh is that of the converted angle, the large
// arguments' overflow included (see Tanh).
double TanhDegrees(double x) {
  const TwoPart t = RadiansOfDegrees(x);
  if (std::fabs(t.hi) >= TanhUnity) return Tanh(static_cast<double>(t.hi + t.lo));
  const Hyperbolic h = HyperbolicOf(t);
  return static_cast<double>(h.sinh / h.cosh);
}

double AsinDegrees(double x) {
  if (!(x >= -1.0 && x <= 1.0)) throw MathError{};
  return static_cast<double>(DegreesOfRadians(std::asin(static_cast<Extended>(x))));
}

double AcosDegrees(double x) {
  if (!(x >= -1.0 && x <= 1.0)) throw MathError{};
  return static_cast<double>(DegreesOfRadians(std::acos(static_cast<Extended>(x))));
}

double AtanDegrees(double x) {
  return static_cast<double>(DegreesOfRadians(std::atan(static_cast<Extended>(x))));
}

}  // namespace tabulex::mathcore
