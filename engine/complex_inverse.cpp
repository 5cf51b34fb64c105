// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The complex arcsine, arccosine and arctangent.
//
// asin and acos are written with the two distances r = |z + 1| and
// s = |z - 1| of z = x + iy from the branch points (the method of Hull,
// Fairgrieve and Tang): A = (r + s) / 2 >= 1 and B = x / A give
// asin z = asin B + i ln(A + sqrt(A^2 - 1)) and acos z = acos B - i ln(...),
// and where B is near 1 or A near 1 the same values come from forms without a
// difference of nearly equal numbers. arctan z is
// (atan2(2x, 1 - x^2 - y^2) + i ln(1 + 4y / (x^2 + (1 - y)^2)) / 2) / 2, with
// 1 - x^2 - y^2 from the exact squares. All of it runs in extended
// precision, whose range holds the squares of every double: no scaling for
// large or small magnitudes is needed, and a result rounds to double once.
//
// The branch cuts (asin and acos: the real axis beyond -1 and 1; atan: the
// imaginary axis beyond -i and i) are taken from the side that the sign of
// the zero part names, +0 the side of the positive part: asin 2 is
// pi/2 + 1.3169578969248166i, the limit from above, and atan 2i is
// pi/2 + 0.5493061443340548i, the limit from the right.
#include <array>
#include <cmath>

#include "engine/math_core.h"
#include "engine/math_error.h"

namespace tabulex::mathcore {

namespace {

using Ext = ExtendedComplex;

Ext InDegrees(Ext z) { return {DegreesOfRadians(z.re), DegreesOfRadians(z.im)}; }

// Beyond these, asin B (acos B) and ln(A + sqrt(A^2 - 1)) lose digits; the
// other forms take over.
constexpr Extended BCross = 0.6417L;
constexpr Extended ACross = 1.5L;

// The parts of asin and acos for x >= 0, y >= 0.
struct ArcParts {
  Extended asinReal;
  Extended acosReal;
  Extended imag;  // ln(A + sqrt(A^2 - 1)) >= 0
};

// sqrt((A + x)/2 * (y^2 / (r + x + 1) + s + (1 - x))) for x <= 1, or
// y sqrt((A + x)/2 * (1 / (r + x + 1) + 1 / (s + (x - 1)))) for x > 1: the
// value of sqrt(A^2 - x^2) without its cancellation where B is near 1.
Extended RootOfASquareLessXSquare(Extended x, Extended y, Extended r, Extended s, Extended a) {
  if (x <= 1) return std::sqrt((a + x) / 2 * (y * y / (r + x + 1) + (s + (1 - x))));
  return y * std::sqrt((a + x) / 2 * (1 / (r + x + 1) + 1 / (s + (x - 1))));
}

// ln(A + sqrt(A^2 - 1)); near A = 1 as ln(1 + m + sqrt(m (A + 1))) with
// m = A - 1 from the same exact forms.
Extended ImaginaryOfArc(Extended x, Extended y, Extended r, Extended s, Extended a) {
  if (a > ACross) return std::log(a + std::sqrt(a * a - 1));
  const Extended plus = y * y / (r + x + 1);
  const Extended m = x < 1 ? (plus + y * y / (s + (1 - x))) / 2 : (plus + (s + (x - 1))) / 2;
  return std::log1p(m + std::sqrt(m * (a + 1)));
}

ArcParts ArcPartsOf(Extended x, Extended y) {
  const Extended r = std::sqrt((x + 1) * (x + 1) + y * y);
  const Extended s = std::sqrt((x - 1) * (x - 1) + y * y);
  const Extended a = (r + s) / 2;
  const Extended b = x / a;
  ArcParts p{};
  if (b <= BCross) {
    p.asinReal = std::asin(b);
    p.acosReal = std::acos(b);
  } else {
    const Extended root = RootOfASquareLessXSquare(x, y, r, s, a);
    p.asinReal = std::atan2(x, root);
    p.acosReal = std::atan2(root, x);
  }
  p.imag = ImaginaryOfArc(x, y, r, s, a);
  return p;
}

Ext AsinOf(ComplexValue z) {
  const ArcParts p = ArcPartsOf(std::fabs(static_cast<Extended>(z.re)),
                                std::fabs(static_cast<Extended>(z.im)));
  return {std::copysign(p.asinReal, static_cast<Extended>(z.re)),
          std::copysign(p.imag, static_cast<Extended>(z.im))};
}

// acos(-z) = pi - acos z; a zero imaginary part is +0.
Ext AcosOf(ComplexValue z) {
  const ArcParts p = ArcPartsOf(std::fabs(static_cast<Extended>(z.re)),
                                std::fabs(static_cast<Extended>(z.im)));
  const Extended re = std::signbit(z.re) ? PiExtended - p.acosReal : p.acosReal;
  const Extended im = p.imag == 0 ? 0 : std::copysign(p.imag, -static_cast<Extended>(z.im));
  return {re, im};
}

// z = i and z = -i are the poles: ln 0 and a division by zero.
Ext AtanOf(ComplexValue z) {
  if (z.re == 0 && std::fabs(z.im) == 1) throw MathError{};
  const TwoPart xx = ExactProduct(z.re, z.re);
  const TwoPart yy = ExactProduct(z.im, z.im);
  const TwoPart d = AccurateSum(std::array<Extended, 5>{1, -xx.hi, -yy.hi, -xx.lo, -yy.lo});
  const Extended re = std::atan2(2 * static_cast<Extended>(z.re), d.hi + d.lo) / 2;
  const Extended y = std::fabs(static_cast<Extended>(z.im));
  const Extended gap = 1 - y;
  const Extended im = std::log1p(4 * y / (xx.hi + gap * gap)) / 4;
  return {re, std::copysign(im, static_cast<Extended>(z.im))};
}

}  // namespace

ComplexValue ComplexAsin(ComplexValue z) { return Round(AsinOf(z)); }
ComplexValue ComplexAcos(ComplexValue z) { return Round(AcosOf(z)); }
ComplexValue ComplexAtan(ComplexValue z) { return Round(AtanOf(z)); }

ComplexValue ComplexAsinDegrees(ComplexValue z) { return Round(InDegrees(AsinOf(z))); }
ComplexValue ComplexAcosDegrees(ComplexValue z) { return Round(InDegrees(AcosOf(z))); }
ComplexValue ComplexAtanDegrees(ComplexValue z) { return Round(InDegrees(AtanOf(z))); }

}  // namespace tabulex::mathcore
