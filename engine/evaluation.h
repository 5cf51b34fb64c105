// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Evaluation under the math-error check, shared by the operators and RPN mode.
// A failed calculation is answered the same way everywhere: three error beeps,
// and the caller puts 0 where the result would have gone.

#include "engine/math_guard.h"
#include "engine/value.h"

namespace tabulex {

class CalcEngine;

// The three error beeps of a failed evaluation.
void AnswerMathError(CalcEngine& calc);

// Runs compute under mathguard::Succeeds, which may run it twice: it computes
// its results from inputs it does not change, and does nothing else (no
// beep, no display). Returns false when it failed, after sounding three error
// beeps; MathError never leaves this function.
template <class F>
bool Evaluate(CalcEngine& calc, F&& compute) {
  if (mathguard::Succeeds(compute)) return true;
  AnswerMathError(calc);
  return false;
}

// Replaces value by the one-value function `code` (0..17) of it, in the
// calculator's field and angle unit. Returns false after a math error (three
// beeps given; value is then unspecified). Swap exchanges values instead of
// calculating, so it runs outside the check: the redisplay it does must never
// count as a failed calculation.
bool ApplyFunctionGuarded(CalcEngine& calc, int code, ComplexValue& value);

}  // namespace tabulex
