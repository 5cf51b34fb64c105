// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Operators: one pending operation reduced on the stack, the percent key, and
// the answer to a failed calculation.

#include <cstdint>

#include "engine/calc_engine.h"
#include "engine/evaluation.h"
#include "engine/math_core.h"
#include "engine/math_error.h"
#include "engine/mathlib.h"

namespace tabulex {

namespace {

constexpr int MathErrorBeeps = 3;

// What one reduction produced, applied to the state after the evaluation.
struct Reduction {
  ComplexValue result;
  bool unknownOperator = false;   // beep once; the upper value stays
  bool divisionByZero = false;    // beep once; the result is 0
  bool secondResultToM0 = false;  // polar or rect with two arguments, real field
  double secondResult = 0.0;
  int8_t functionPolar = -1;  // 0 or 1: the display form of the pair function's entry
};

ComplexValue BitwiseParts(uint8_t op, ComplexValue a, ComplexValue b) {
  auto combine = [op](double x, double y) {
    const uint32_t u = ToWord(x), v = ToWord(y);
    return static_cast<double>(op == '&' ? (u & v) : (u | v));
  };
  return {combine(a.re, b.re), combine(a.im, b.im)};
}

bool IsPairCode(int code) { return code >= 0 && code < PairFunctionCount; }

// A pair function reduced with its one argument b (no "," followed it, or the
// separator has been reduced already).
Reduction PairWithOneArgument(const CalcState& s, int code, ComplexValue b) {
  Reduction out;
  if (s.stack[0].argumentsCombined) {
    // The separator has computed the result already: applying the function
    // again would clamp an xor of 2^31 or more and could overflow a polar
    // magnitude. Only the display form is still to be chosen.
    out.result = s.complex ? b : ComplexValue{b.re, 0.0};
    if (s.complex && code != PairXor) out.functionPolar = code == PairPolar;
    return out;
  }
  if (s.complex) {
    out.result = b;
    if (code == PairXor) {
      ComplexValue none;
      EvaluatePairFunction(PairXor, out.result, none, true, s.degrees);
    } else {
      out.functionPolar = code == PairPolar;  // only the display form changes
    }
  } else {
    ComplexValue x{b.re, 0.0}, y;
    EvaluatePairFunction(code, x, y, false, s.degrees);
    out.result = {x.re, 0.0};
  }
  return out;
}

// The argument separator: entry 1 carries the pair function, entry 2 its code;
// a is the first argument, b the second.
Reduction Separator(const CalcState& s, ComplexValue a, ComplexValue b) {
  Reduction out;
  const StackEntry& function = s.stack[1];
  const int code = RoundToInteger(s.stack[2].value.re);
  if (function.op != PairFunctionPrefix || function.openParens > 0 || !IsPairCode(code)) {
    out.unknownOperator = true;
    out.result = s.complex ? b : ComplexValue{b.re, 0.0};
    return out;
  }
  if (s.complex) {
    EvaluatePairFunction(code, a, b, true, s.degrees);
    out.result = a;
  } else {
    ComplexValue x{a.re, 0.0}, y{b.re, 0.0};
    EvaluatePairFunction(code, x, y, false, s.degrees);
    out.result = {x.re, 0.0};
    if (code != PairXor) {
      out.secondResultToM0 = true;
      out.secondResult = y.re;
    }
  }
  return out;
}

// Every operation except the one-value functions: a is the left operand
// (entry 1), b the right one (the accumulator). A pure computation, so that
// it can be evaluated again (mathguard::Succeeds).
Reduction Combine(const CalcState& s, uint8_t op, ComplexValue a, ComplexValue b) {
  Reduction out;
  switch (op) {
    case '+': out.result = {a.re + b.re, a.im + b.im}; break;
    case '-': out.result = {a.re - b.re, a.im - b.im}; break;
    case '&':
    case '|': out.result = BitwiseParts(op, a, b); break;
    case '*':
      out.result = s.complex ? ComplexValue{b.re * a.re - b.im * a.im, b.im * a.re + b.re * a.im}
                             : ComplexValue{b.re * a.re, 0.0};
      break;
    case '/':
      // A zero divisor (either sign) is answered with one beep and 0.
      if (s.complex ? b.re == 0.0 && b.im == 0.0 : b.re == 0.0) {
        out.divisionByZero = true;
      } else {
        out.result = s.complex ? mathcore::ComplexQuotient(a, b) : ComplexValue{a.re / b.re, 0.0};
      }
      break;
    case '^':
      out.result = s.complex ? mathcore::ComplexPower(a, b)
                             : ComplexValue{mathcore::RealPower(a.re, b.re), 0.0};
      break;
    case PairFunctionPrefix: {
      const int code = RoundToInteger(a.re);
      if (IsPairCode(code)) return PairWithOneArgument(s, code, b);
      out.unknownOperator = true;
      out.result = s.complex ? b : ComplexValue{b.re, 0.0};
      break;
    }
    case OpSeparator: return Separator(s, a, b);
    default:  // e.g. a value left over from RPN mode
      out.unknownOperator = true;
      out.result = s.complex ? b : ComplexValue{b.re, 0.0};
      break;
  }
  return out;
}

}  // namespace

void AnswerMathError(CalcEngine& calc) {
  for (int i = 0; i < MathErrorBeeps; ++i) calc.ErrorBeep();
}

bool ApplyFunctionGuarded(CalcEngine& calc, int code, ComplexValue& value) {
  const CalcState& s = calc.State();
  if (code == FunctionSwap) {
    value = ApplyFunction(code, value, s.complex, s.degrees, [&calc] { return calc.SwapValues(); });
    return true;
  }
  const ComplexValue argument = value;
  return Evaluate(calc, [&] { value = EvaluateFunction(code, argument, s.complex, s.degrees); });
}

void CalcEngine::Reduce() {
  CalcState& s = state_;
  // Only in RPN mode, for an operator on the only value: the empty entry
  // below becomes the bottom, and its value 0 is the left operand.
  if (s.stack[1].op == OpUnused) s.stack[1].op = OpBottom;

  const uint8_t op = s.stack[0].op;
  const ComplexValue a = s.stack[1].value;
  const ComplexValue b = s.stack[0].value;
  Reduction out;
  bool ok = true;
  const int functionCode = op == FunctionPrefix ? RoundToInteger(a.re) : -1;
  if (op == FunctionPrefix && functionCode >= 0 && functionCode < FunctionCount) {
    out.result = b;  // a holds the function's code
    ok = ApplyFunctionGuarded(*this, functionCode, out.result);
  } else if (op == FunctionPrefix) {
    out.unknownOperator = true;
    out.result = s.complex ? b : ComplexValue{b.re, 0.0};
  } else {
    ok = Evaluate(*this, [&] { out = Combine(s, op, a, b); });
  }

  if (!ok) {
    s.stack[1].value = {};
    PopEntry();
    return;
  }
  if (out.functionPolar >= 0) s.stack[1].polar = out.functionPolar == 1;
  if (out.unknownOperator || out.divisionByZero) ErrorBeep();
  // The pair function below a reduced separator holds its result now.
  if (op == OpSeparator && !out.unknownOperator) s.stack[1].argumentsCombined = true;
  if (out.secondResultToM0) {
    s.memory[0] = {{out.secondResult, 0.0}, false};
    ShowMemoryLine(0);
  }
  s.stack[1].value = out.result;
  PopEntry();
}

void CalcEngine::Percent() {
  CalcState& s = state_;
  const ComplexValue x = s.stack[0].value;
  const ComplexValue y = s.stack[1].op != OpUnused ? s.stack[1].value : ComplexValue{};
  ComplexValue r;
  const bool ok = Evaluate(*this, [&] {
    if (s.complex) {
      const ComplexValue t{x.re * 0.01, x.im * 0.01};
      r = {y.re * t.re - y.im * t.im, y.im * t.re + y.re * t.im};
    } else {
      r = {(x.re * 0.01) * y.re, 0.0};
    }
  });
  s.stack[0].value = ok ? r : ComplexValue{};
}

}  // namespace tabulex
