// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The complex routines of the function table.
#include <cfloat>
#include <cmath>

#include "engine/angles.h"
#include "engine/math_core.h"
#include "engine/math_error.h"
#include "engine/mathlib.h"

namespace tabulex::mathcore {

namespace {

using Ext = ExtendedComplex;

Extended Modulus(Extended re, Extended im) { return std::sqrt(re * re + im * im); }

// a / b; a zero divisor is a math error (0/0 or x/0 on the processor).
Ext Divide(Ext a, Ext b) {
  const Extended d = b.re * b.re + b.im * b.im;
  if (d == 0) throw MathError{};
  return {(b.re * a.re + b.im * a.im) / d, (b.re * a.im - b.im * a.re) / d};
}

// cosh and sinh from e^|b| - 1, so that a small b keeps every digit of the
// sine. No overflow for |b| <= ExpLimit.
Hyperbolic AccurateHyperbolic(double b) { return HyperbolicOf(TwoPart{b, 0}); }

// The hyperbolic cosine and sine of the imaginary part b = hi + lo of a
// circular function's argument. Beyond ExpLimit on either side they come
// from e^b rounded to double and its reciprocal: e^b overflows above
// ExpLimit, and below about -745.13 it is 0 and its reciprocal divides by
// zero, so that those arguments are math errors.
Hyperbolic BoundedHyperbolic(TwoPart b) {
  const double rounded = static_cast<double>(b.hi + b.lo);
  if (std::fabs(rounded) <= ExpLimit) return HyperbolicOf(b);
  const Extended plus = Exp(rounded);
  const Extended minus = 1.0L / plus;
  return {(plus + minus) / 2, (plus - minus) / 2};
}

// sin z = sin a cosh b + i cos a sinh b, with the cosine and sine of a given.
ComplexValue SinOf(Circular a, TwoPart b) {
  const Hyperbolic h = BoundedHyperbolic(b);
  return Round({a.sin * h.cosh, a.cos * h.sinh});
}

ComplexValue CosOf(Circular a, TwoPart b) {
  const Hyperbolic h = BoundedHyperbolic(b);
  return Round({a.cos * h.cosh, -a.sin * h.sinh});
}

// tan z = (sin 2a + i sinh 2b) / (cos 2a + cosh 2b), written with the parts
// of a and b; the denominator is a sum of squares, 0 only at a pole.
ComplexValue TanOf(Circular a, TwoPart b) {
  const Hyperbolic h = BoundedHyperbolic(b);
  const Extended p = 2 * a.cos * h.cosh;
  const Extended q = 2 * a.sin * h.sinh;
  const Extended d = p * p + q * q;
  if (d == 0) throw MathError{};  // an odd multiple of 90 degrees
  return Round({4 * a.sin * a.cos / d, 4 * h.sinh * h.cosh / d});
}

// A zero part comes out as +0, whatever the sign of the zero it came from.
Extended Unsigned(Extended x) { return x == 0 ? 0 : x; }

}  // namespace

ComplexValue ComplexNegate(ComplexValue z) { return {-z.re, -z.im}; }

// The larger part is t = sqrt((|x| + |z|) / 2), a sum without cancellation;
// the smaller one is y / 2t. On the negative real axis the root is on the
// positive imaginary axis, for either sign of a zero y.
ComplexValue ComplexSqrt(ComplexValue z) {
  if (z.re == 0 && z.im == 0) return {0.0, 0.0};
  const Extended x = z.re;
  const Extended y = z.im;
  const Extended t = std::sqrt((std::fabs(x) + Modulus(x, y)) / 2);
  if (x >= 0) return Round({t, Unsigned(y / (2 * t))});
  return Round({std::fabs(y) / (2 * t), y >= 0 ? t : -t});
}

// e^re stays in extended precision: rounded to double first, it added a
// rounding of its own to each part. Beyond ExpLimit e^re is rounded to
// double, which overflows: the math error of a large real part.
ComplexValue ComplexExp(ComplexValue z) {
  const Extended scale = z.re > ExpLimit ? Exp(z.re) : ExpExtended(z.re);
  const Circular c = CircularOf(static_cast<Extended>(z.im));
  return Round({scale * c.cos, scale * c.sin});
}

ComplexValue ComplexLn(ComplexValue z) {
  if (z.re == 0 && z.im == 0) return {-DBL_MAX, -DBL_MAX};
  const Extended angle = Arg(z.re, z.im);
  return Round({LogModulus(z.re, z.im), angle});
}

ComplexValue ComplexLog10(ComplexValue z) {
  if (z.re == 0 && z.im == 0) throw MathError{};  // ln 0 / ln 10 divides by zero
  const Extended angle = Arg(z.re, z.im);
  return Round({LogModulus(z.re, z.im) / Ln10, angle / Ln10});
}

ComplexValue ComplexSin(ComplexValue z) { return SinOf(CircularOf(z.re), {z.im, 0}); }
ComplexValue ComplexCos(ComplexValue z) { return CosOf(CircularOf(z.re), {z.im, 0}); }

ComplexValue ComplexTan(ComplexValue z) {
  if (z.re == 0 && z.im == 0) return {0.0, 0.0};
  return TanOf(CircularOf(z.re), {z.im, 0});
}

// In degrees the real part is reduced exactly (see CircularOfDegrees) and
// the imaginary part converted without a rounding of its own.
ComplexValue ComplexSinDegrees(ComplexValue z) {
  return SinOf(CircularOfDegrees(z.re), RadiansOfDegrees(z.im));
}

ComplexValue ComplexCosDegrees(ComplexValue z) {
  return CosOf(CircularOfDegrees(z.re), RadiansOfDegrees(z.im));
}

ComplexValue ComplexTanDegrees(ComplexValue z) {
  if (z.re == 0 && z.im == 0) return {0.0, 0.0};
  return TanOf(CircularOfDegrees(z.re), RadiansOfDegrees(z.im));
}

namespace {

// Within ExpLimit, from the accurate hyperbolic functions of the real part x:
// sinh z = sinh x cos y + i cosh x sin y, cosh z = cosh x cos y + i sinh x sin y,
// tanh z = (sinh x cosh x + i sin y cos y) / (cos^2 y + sinh^2 x), whose
// denominator has no cancellation. Beyond it from e^z and e^-z, one of which
// overflows (a math error).
ComplexValue SinhOf(Hyperbolic h, Circular c) { return Round({h.sinh * c.cos, h.cosh * c.sin}); }
ComplexValue CoshOf(Hyperbolic h, Circular c) { return Round({h.cosh * c.cos, h.sinh * c.sin}); }

ComplexValue TanhOf(Hyperbolic h, Circular c) {
  const Extended d = c.cos * c.cos + h.sinh * h.sinh;
  return Round({h.sinh * h.cosh / d, c.sin * c.cos / d});
}

ComplexValue LargeSinh(ComplexValue z) {
  const ComplexValue plus = ComplexExp(z);
  const ComplexValue minus = ComplexExp({-z.re, -z.im});
  return Round({(static_cast<Extended>(plus.re) - minus.re) * 0.5L,
                (static_cast<Extended>(plus.im) - minus.im) * 0.5L});
}

ComplexValue LargeCosh(ComplexValue z) {
  const ComplexValue plus = ComplexExp(z);
  const ComplexValue minus = ComplexExp({-z.re, -z.im});
  return Round({(static_cast<Extended>(plus.re) + minus.re) * 0.5L,
                (static_cast<Extended>(plus.im) + minus.im) * 0.5L});
}

ComplexValue LargeTanh(ComplexValue z) {
  const ComplexValue plus = ComplexExp(z);
  const ComplexValue minus = ComplexExp({-z.re, -z.im});
  const Ext numerator{static_cast<Extended>(plus.re) - minus.re,
                      static_cast<Extended>(plus.im) - minus.im};
  const Ext denominator{static_cast<Extended>(plus.re) + minus.re,
                        static_cast<Extended>(plus.im) + minus.im};
  return Round(Divide(numerator, denominator));
}

using HyperbolicParts = ComplexValue (*)(Hyperbolic, Circular);

ComplexValue HyperbolicFunction(ComplexValue z, HyperbolicParts parts,
                                ComplexValue (*large)(ComplexValue)) {
  if (std::fabs(z.re) <= ExpLimit) return parts(AccurateHyperbolic(z.re), CircularOf(z.im));
  return large(z);
}

// In degrees: the real part converted without a rounding of its own, the
// imaginary part reduced exactly (CircularOfDegrees). Beyond ExpLimit, the
// function of the converted argument, which overflows.
ComplexValue HyperbolicFunctionDegrees(ComplexValue z, HyperbolicParts parts,
                                       ComplexValue (*large)(ComplexValue)) {
  const TwoPart x = RadiansOfDegrees(z.re);
  const double rounded = static_cast<double>(x.hi + x.lo);
  if (std::fabs(rounded) <= ExpLimit) return parts(HyperbolicOf(x), CircularOfDegrees(z.im));
  return large({rounded, DegreesToRadians(z.im)});
}

}  // namespace

ComplexValue ComplexSinh(ComplexValue z) { return HyperbolicFunction(z, SinhOf, LargeSinh); }
ComplexValue ComplexCosh(ComplexValue z) { return HyperbolicFunction(z, CoshOf, LargeCosh); }
ComplexValue ComplexTanh(ComplexValue z) { return HyperbolicFunction(z, TanhOf, LargeTanh); }

ComplexValue ComplexSinhDegrees(ComplexValue z) {
  return HyperbolicFunctionDegrees(z, SinhOf, LargeSinh);
}
ComplexValue ComplexCoshDegrees(ComplexValue z) {
  return HyperbolicFunctionDegrees(z, CoshOf, LargeCosh);
}
ComplexValue ComplexTanhDegrees(ComplexValue z) {
  return HyperbolicFunctionDegrees(z, TanhOf, LargeTanh);
}

// In extended precision neither |b|^2 nor a numerator can over- or underflow,
// so only a quotient beyond the double range overflows. Each numerator is a
// sum of two exact products rounded once: its parts may cancel when a and b
// are nearly parallel (or perpendicular), and the difference keeps its digits.
// A zero divisor gives 0/0, a math error.
ComplexValue ComplexQuotient(ComplexValue a, ComplexValue b) {
  const Extended d = static_cast<Extended>(b.re) * b.re + static_cast<Extended>(b.im) * b.im;
  const Extended re = SumOfProducts(b.re, a.re, b.im, a.im);
  const Extended im = SumOfProducts(b.re, a.im, -b.im, a.re);
  return Round({re / d, im / d});
}

ComplexValue ComplexComplement(ComplexValue z) { return {Complement(z.re), Complement(z.im)}; }
ComplexValue ComplexRound(ComplexValue z) { return {RoundReal(z.re), RoundReal(z.im)}; }
ComplexValue ComplexTrunc(ComplexValue z) { return {TruncReal(z.re), TruncReal(z.im)}; }

}  // namespace tabulex::mathcore
