// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Arithmetic on pairs of extended numbers: a value hi + lo with |lo| at most
// half an ulp of hi, about 128 bits. For the few results whose parts cancel
// so far that the 64 bits of one extended number are not enough (the parts
// of a complex power near an axis).

#include "engine/math_core.h"

namespace tabulex::mathcore::pairs {

using Pair = TwoPart;

// hi + lo normalised, given |a| >= |b| or a = 0.
Pair QuickSum(Extended a, Extended b);
Pair Plus(Pair a, Pair b);
Pair Minus(Pair a, Pair b);
Pair Times(Pair a, Pair b);
Pair Quotient(Pair a, Pair b);  // b != 0
Pair Scaled(Pair a, int k);     // a 2^k
inline Pair Of(Extended x) { return {x, 0}; }

struct PairCircular {
  Pair cos;
  Pair sin;
};
// The cosine and sine of an angle of at most a few pi in magnitude.
PairCircular PairCircularOf(Pair radians);
// arg z in (-pi, pi] for z = x + iy != 0 (MathError for 0).
Pair Arg(double x, double y);
// pi as a pair.
Pair PiPair();

}  // namespace tabulex::mathcore::pairs
