// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The failure of a calculation: a domain error that a routine finds itself
// (a negative base, the argument of zero), or invalid operation, division by
// zero or overflow seen in the floating-point flags by the guard. The engine
// catches it wherever it evaluates; it never leaves CalcTask.

#include <exception>

namespace tabulex {

struct MathError : std::exception {
  const char* what() const noexcept override { return "math error"; }
};

}  // namespace tabulex
