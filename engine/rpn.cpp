// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// RPN mode: the stack is a plain stack of values. Enter lifts a finished
// operand; operators and functions act at once on the accumulator and, for two
// operands, the entry below it.

#include <cstdint>
#include <string_view>

#include "engine/calc_engine.h"
#include "engine/evaluation.h"
#include "engine/mathlib.h"
#include "support/text.h"

namespace tabulex {

namespace {

constexpr std::string_view TwoOperandKeys = "&*+-/^|";

bool LiftsOperand(const CalcEngine& calc, uint8_t c) {
  const uint8_t u = AsciiUpper(c);
  return calc.IsDigit(c) || c == KeyEnter || c == '.' || u == 'M' || u == 'P';
}

// With only one value on the stack, the empty entry below it (which counts 0)
// becomes the bottom, so that a pair function has a second operand to write
// instead of writing into an entry that is not in use.
void ProvideEntryBelow(CalcEngine& calc) {
  CalcState& s = calc.State();
  if (s.stack[1].op != OpUnused) return;
  s.stack[1].op = OpBottom;
  s.stack[0].op = OpStacked;
  calc.ShowStack();
}

}  // namespace

void CalcEngine::RpnStep(uint8_t& c) {
  CalcState& s = state_;
  if (s.operandReady && LiftsOperand(*this, c)) PushOperator(OpStacked);

  const uint8_t upper = AsciiUpper(c);
  if (IsDigit(c) || c == '.') {
    EnterNumber(c);
  } else if (!s.operandReady && (c == '+' || c == '-')) {
    EnterNumber(c);  // the sign of a new number
  } else if (upper == 'M') {
    RecallMemory();
  } else if (upper == 'P') {
    PiKey();
  } else if (c == KeyEnter) {
    // the lift above did the work
  } else if (c == KeyBackspace) {
    if (s.operandReady) {
      s.stack[0].value = {};
      s.operandReady = false;
      ShowStackLine(0);
    } else {
      PopEntry();  // the value below becomes the finished accumulator
    }
  } else if (TwoOperandKeys.find(static_cast<char>(c)) != std::string_view::npos) {
    s.stack[0].op = c;
    Reduce();
  } else if (c == FunctionPrefix || c == PairFunctionPrefix) {
    // A code byte that names no function: beep, and it is the next key.
    const uint8_t code = NextKey();
    const bool pair = c == PairFunctionPrefix;
    if (code >= (pair ? PairFunctionCount : FunctionCount)) {
      ErrorBeep();
      c = code;
      return;
    }
    if (pair)
      RpnApplyPairFunction(code);
    else
      RpnApplyFunction(code);
  } else if (c == '~') {
    // The complement is a finished operand; marked before it is shown.
    s.operandReady = true;
    RpnApplyFunction(FunctionComplement);
  } else if (c == '%' || upper == 'S') {
    PostfixKey(c);
  } else {
    ErrorBeep();
  }
  c = NextKey();
}

void CalcEngine::RpnApplyFunction(int code) {
  CalcState& s = state_;
  ComplexValue v = s.stack[0].value;
  if (!ApplyFunctionGuarded(*this, code, v)) v = {};
  s.stack[0].value = v;
  // The value swapped in is an operand like any other: left unfinished, the
  // next number would silently replace it.
  if (code == FunctionSwap) s.operandReady = true;
  ShowStackLine(0);
}

void CalcEngine::RpnApplyPairFunction(int code) {
  CalcState& s = state_;
  if (s.complex && code != PairXor) {
    s.stack[0].polar = code == PairPolar;  // only the display form changes
    ShowStackLine(0);
    return;
  }
  ProvideEntryBelow(*this);
  StackEntry& below = s.stack[1];
  StackEntry& acc = s.stack[0];
  if (s.complex) {
    const ComplexValue first = below.value, second = acc.value;
    ComplexValue a;
    const bool ok = Evaluate(*this, [&] {
      a = first;
      ComplexValue b = second;
      EvaluatePairFunction(PairXor, a, b, true, s.degrees);
    });
    below.value = ok ? a : ComplexValue{};
  } else {
    const double first = below.value.re, second = acc.value.re;
    ComplexValue x, y;
    if (!Evaluate(*this, [&] {
          x = {first, 0.0};
          y = {second, 0.0};
          EvaluatePairFunction(code, x, y, false, s.degrees);
        }))
      x = y = {};
    below.value = {x.re, 0.0};
    acc.value = {y.re, 0.0};
    ShowStackLine(1);
  }
  if (code == PairXor) {
    PopEntry();  // the result is the accumulator
  } else {
    // The accumulator holds the second result now; left unfinished, it would
    // show as an empty line and the next number would silently replace it.
    s.operandReady = true;
  }
  ShowStackLine(0);
}

}  // namespace tabulex
