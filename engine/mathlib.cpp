// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/mathlib.h"

#include <cmath>
#include <stdexcept>

#include "engine/math_core.h"
#include "engine/math_guard.h"

namespace tabulex {

using namespace mathcore;

// Maps integer function codes to numerical routines and wraps those routines in checks of the
// floating-point flags. The Evaluate functions pick a routine by code, field and angle unit and
// leave overflow in the flags; the Apply functions add a guard that turns such flags into
// MathError, except for swap, xor and the complex pair functions. A row's position in the table is
// its code, so the order of rows must match the code constants. The bitwise functions share one
// path to 32 bits, from RoundToInteger through ToWord.
constexpr std::array<FunctionEntry, FunctionCount> FunctionTable{{
    {"     ", '-', &Negate, &ComplexNegate, AngleNone},
    {"sqrt ", ' ', &Sqrt, &ComplexSqrt, AngleNone},
    {"exp  ", ' ', &Exp, &ComplexExp, AngleNone},
    {"ln   ", ' ', &Ln, &ComplexLn, AngleNone},
    {"log10", ' ', &Log10, &ComplexLog10, AngleNone},
    {"sin  ", ' ', &Sin, &ComplexSin, AngleArgument, &SinDegrees, &ComplexSinDegrees},
    {"cos  ", ' ', &Cos, &ComplexCos, AngleArgument, &CosDegrees, &ComplexCosDegrees},
    {"tan  ", ' ', &Tan, &ComplexTan, AngleArgument, &TanDegrees, &ComplexTanDegrees},
    {"asin ", ' ', &Asin, &ComplexAsin, AngleResult, &AsinDegrees, &ComplexAsinDegrees},
    {"acos ", ' ', &Acos, &ComplexAcos, AngleResult, &AcosDegrees, &ComplexAcosDegrees},
    {"atan ", ' ', &Atan, &ComplexAtan, AngleResult, &AtanDegrees, &ComplexAtanDegrees},
    {"sinh ", ' ', &Sinh, &ComplexSinh, AngleArgument, &SinhDegrees, &ComplexSinhDegrees},
    {"cosh ", ' ', &Cosh, &ComplexCosh, AngleArgument, &CoshDegrees, &ComplexCoshDegrees},
    {"tanh ", ' ', &Tanh, &ComplexTanh, AngleArgument, &TanhDegrees, &ComplexTanhDegrees},
    {"     ", '~', &ComplementReal, &ComplexComplement, AngleNone},
    {"round", ' ', &RoundReal, &ComplexRound, AngleNone},
    {"trunc", ' ', &TruncReal, &ComplexTrunc, AngleNone},
    {"swap ", ' ', nullptr, nullptr, AngleNone},
}};

// These rows carry no routines. EvaluatePairFunction chooses the computation from the code, so a
// new pair function needs a branch there as well as a row here.
constexpr std::array<PairFunctionEntry, PairFunctionCount> PairFunctionTable{{
    {"xor  ", ' '},
    {"polar", ' '},
    {"rect ", ' '},
}};

namespace {

// The result is the unsigned pattern: -1 xor 0 gives 4294967295. Fed back in, that value is
// clamped to 2147483647 by ToWord.
double Xor(double a, double b) { return static_cast<double>(ToWord(b) ^ ToWord(a)); }

ComplexValue Swap(ComplexValue value, bool complexField,
                  const std::function<ComplexValue()>& swapValues) {
  // With an empty callback the value is its own result, less its imaginary part in the real field.
  const ComplexValue accumulator = swapValues ? swapValues() : value;
  return complexField ? accumulator : ComplexValue{accumulator.re, 0.0};
}

}  // namespace

// Every entry with an angle has routines of its own for degrees (the
// function table's test checks it): a conversion by the one rounded factor
// would carry that factor's error into the result.
ComplexValue EvaluateFunction(int code, ComplexValue value, bool complexField, bool degrees) {
  // Swap is refused along with codes out of range, because its routine pointers are null.
  if (code < 0 || code >= FunctionSwap) throw std::out_of_range("function code");
  const FunctionEntry& entry = FunctionTable[code];
  // Entries without an angle have null degree pointers, so they must fall through to the ordinary
  // routines even in degree mode.
  if (degrees && entry.angle != AngleNone) {
    return complexField ? entry.complexDegrees(value)
                        : ComplexValue{entry.realDegrees(value.re), 0.0};
  }
  return complexField ? entry.complex(value) : ComplexValue{entry.real(value.re), 0.0};
}

ComplexValue ApplyFunction(int code, ComplexValue value, bool complexField, bool degrees,
                           const std::function<ComplexValue()>& swapValues) {
  if (code < 0 || code >= FunctionCount) throw std::out_of_range("function code");
  // Swap returns before the guard, so error flags raised by the callback do not become a MathError
  // here.
  if (code == FunctionSwap) return Swap(value, complexField, swapValues);
  return mathguard::Guarded([&] { return EvaluateFunction(code, value, complexField, degrees); });
}

void EvaluatePairFunction(int code, ComplexValue& a, ComplexValue& b, bool complexField,
                          bool degrees) {
  if (code < 0 || code >= PairFunctionCount) throw std::out_of_range("pair function code");
  if (complexField) {
    if (code == PairXor) a = {Xor(a.re, b.re), Xor(a.im, b.im)};
    return;  // polar and rect only choose the display form, which is the engine's business
  }
  if (code == PairXor) {
    // Xor leaves b alone, while the polar and rect routines below overwrite both real parts.
    a.re = Xor(a.re, b.re);
  } else if (code == PairPolar) {
    (degrees ? mathcore::RectToPolarDegrees : mathcore::RectToPolar)(a.re, b.re);
  } else {
    (degrees ? mathcore::PolarToRectDegrees : mathcore::PolarToRect)(a.re, b.re);
  }
}

void ApplyPairFunction(int code, ComplexValue& a, ComplexValue& b, bool complexField,
                       bool degrees) {
  if (code < 0 || code >= PairFunctionCount) throw std::out_of_range("pair function code");
  if (complexField || code == PairXor) {
    EvaluatePairFunction(code, a, b, complexField, degrees);
    return;
  }
  // Work on copies so that a math error leaves a and b as they were.
  ComplexValue x = a;
  ComplexValue y = b;
  mathguard::Guarded([&] { EvaluatePairFunction(code, x, y, false, degrees); });
  // Only the real parts are copied back; the imaginary parts of a and b keep their values.
  a.re = x.re;
  b.re = y.re;
}

// The bounds are compared first, so no conversion can overflow; NaN gives 0.
int32_t TruncToInteger(double x) {
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  if (std::isnan(x)) return 0;
  return static_cast<int32_t>(x);  // the conversion truncates toward zero
}

// Halves away from zero. The sum is formed in long double: x + 0.5 rounded to
// double would turn 0.49999999999999994 into 1.
int32_t RoundToInteger(double x) {
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  if (std::isnan(x)) return 0;
  // 2.5 becomes 3.0 and gives 3. The largest inputs that get here still fit, since 2147483646.5
  // gives 2147483647.
  if (x >= 0) return static_cast<int32_t>(std::trunc(x + 0.5L));
  // The mirror case: -2.5 becomes 0.5 + 2.5 = 3, negated to -3.
  return static_cast<int32_t>(-std::trunc(0.5L - x));
}

// The cast wraps modulo 2^32, so -1 gives 4294967295.
uint32_t ToWord(double x) { return static_cast<uint32_t>(RoundToInteger(x)); }

// Equals a bitwise NOT of the word, and the subtraction is exact in double: 0 gives 4294967295 and
// -1 gives 0.
double Complement(double x) { return 4294967295.0 - ToWord(x); }

// The mathcore qualifier is required: with the using directive above, a bare IntPower would be
// ambiguous between the two namespaces.
double IntPower(double x, uint32_t n) {
  return mathguard::Guarded([&] { return mathcore::IntPower(x, n); });
}

double RealPower(double x, double y) {
  return mathguard::Guarded([&] { return mathcore::RealPower(x, y); });
}

ComplexValue ComplexPower(ComplexValue z, ComplexValue w) {
  return mathguard::Guarded([&] { return mathcore::ComplexPower(z, w); });
}

ComplexValue ComplexQuotient(ComplexValue a, ComplexValue b) {
  return mathguard::Guarded([&] { return mathcore::ComplexQuotient(a, b); });
}

// The guard tests the flags only after the routine has written its results, so it works on copies
// and a MathError leaves a and b untouched.
void RectToPolar(double& a, double& b) {
  double x = a;
  double y = b;
  mathguard::Guarded([&] { mathcore::RectToPolar(x, y); });
  a = x;
  b = y;
}

void PolarToRect(double& a, double& b) {
  double x = a;
  double y = b;
  mathguard::Guarded([&] { mathcore::PolarToRect(x, y); });
  a = x;
  b = y;
}

}  // namespace tabulex
