// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Evaluation under the math-error guard, shared by the operators and RPN mode.
// A failed calculation is answered the same way everywhere: three error beeps,
// and the caller puts 0 where the result would have gone.

#include <functional>

#include "engine/value.h"

namespace tabulex {

class CalcEngine;

// Runs compute under RunGuarded. Returns false when it raised MathError, after
// sounding three error beeps; MathError never leaves this function.
bool EvaluateGuarded(CalcEngine& calc, const std::function<void()>& compute);

// Replaces value by the one-value function `code` (0..17) of it, in the
// calculator's field and angle unit. Returns false after a math error (three
// beeps given; value is then unspecified). Swap exchanges values instead of
// calculating, so it runs outside the guard: the redisplay it does must never
// count as a failed calculation.
bool ApplyFunctionGuarded(CalcEngine& calc, int code, ComplexValue& value);

}  // namespace tabulex
