// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The function library: the one-value and pair function tables, the integer
// views of a value, powers, polar conversion and the math-error guard.
//
// Math errors: a routine that cannot compute raises MathError, either itself
// (a domain error such as a negative base) or through the floating-point status
// flags: RunGuarded clears the flags, runs the computation and raises MathError
// when invalid-operation, division-by-zero or overflow was flagged. Underflow
// and inexact results are silent. The engine always catches MathError.
// RunGuarded nests: an inner guard keeps the flags raised before it, so it
// neither hides an outer computation's error nor adds a caught one to it.
// The functions below that can fail guard themselves; the routines in the
// tables report overflow only through the flags (run them under RunGuarded).
//
// sin, cos and tan reduce every argument exactly, 2^63 and beyond included;
// in degrees, to [-45, 45] and a number of quarter turns first, so that
// multiples of 90 give 0, 1 and -1 exactly, sin 30 is 1/2 and tan 45 is 1,
// and tan of an odd multiple of 90 is a math error. Degrees are converted to
// radians (and back) with about 128 bits of pi/180.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/angles.h"
#include "engine/key_codes.h"
#include "engine/math_error.h"
#include "engine/value.h"

namespace tabulex {

// Runs f with the floating-point flags cleared before and tested after;
// raises MathError on invalid operation, division by zero or overflow.
void RunGuarded(const std::function<void()>& f);

enum AngleKind : uint8_t { AngleNone = 0, AngleArgument = 1, AngleResult = 2 };

struct FunctionEntry {
  char name[6];                           // exactly 5 characters, blank-padded
  char symbol;                            // '-' negate, '~' complement, ' ' otherwise
  double (*real)(double);                 // null for swap
  ComplexValue (*complex)(ComplexValue);  // null for swap
  AngleKind angle;
  // The routines in degrees, on the unconverted argument, for every entry
  // with an angle: they convert the argument (AngleArgument) or the result
  // (AngleResult) without a rounding of its own, and the trigonometric ones
  // reduce the angle exactly first. Null for the entries without an angle.
  double (*realDegrees)(double) = nullptr;
  ComplexValue (*complexDegrees)(ComplexValue) = nullptr;
};
extern const std::array<FunctionEntry, FunctionCount> FunctionTable;

struct PairFunctionEntry {
  char name[6];  // "xor  ", "polar", "rect "
  char symbol;   // ' '
};
extern const std::array<PairFunctionEntry, PairFunctionCount> PairFunctionTable;

// code 0..17. In degrees an entry with an angle runs its degree routines;
// complex routine in the complex field, else the real routine on value.re
// with im 0. Code 17 (swap) calls swapValues and returns its result.
// May raise MathError (callers run it under RunGuarded).
ComplexValue ApplyFunction(int code, ComplexValue value, bool complexField, bool degrees,
                           const std::function<ComplexValue()>& swapValues);

// In place on a and b. Real field: xor, RectToPolar, PolarToRect on the real
// parts (degree conversion of the angle); complex field: only xor computes,
// part by part. May raise MathError.
void ApplyPairFunction(int code, ComplexValue& a, ComplexValue& b, bool complexField, bool degrees);

// ApplyFunction for codes 0..16 and ApplyPairFunction without a guard of
// their own, for an evaluation checked as a whole (mathguard::Succeeds):
// overflow, invalid operations and divisions by zero show only in the flags,
// domain errors raise MathError. On an error a and b hold what the
// computation reached.
ComplexValue EvaluateFunction(int code, ComplexValue value, bool complexField, bool degrees);
void EvaluatePairFunction(int code, ComplexValue& a, ComplexValue& b, bool complexField,
                          bool degrees);

int32_t TruncToInteger(double x);  // clamps to the 32-bit range
int32_t RoundToInteger(double x);  // halves away from zero, clamped
uint32_t ToWord(double x);         // two's-complement pattern of RoundToInteger
double Complement(double x);       // 4294967295 - ToWord(x)

double IntPower(double x, uint32_t n);
double RealPower(double x, double y);  // MathError for x <= 0
ComplexValue ComplexPower(ComplexValue z, ComplexValue w);
ComplexValue ComplexQuotient(ComplexValue a, ComplexValue b);  // b != 0
void RectToPolar(double& a, double& b);  // (x, y) -> (r, theta), theta in [-pi/2, 3pi/2]
void PolarToRect(double& a, double& b);  // (r, theta) -> (x, y)

}  // namespace tabulex
