// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator's options as the window shows them.

#include <cstdint>

namespace tabulex {

struct CalcOptions {
  uint32_t base = 10;
  bool rpn = false;
  bool complex = false;
  bool degrees = false;
  bool keyClick = true;
  friend bool operator==(const CalcOptions&, const CalcOptions&) = default;
};

}  // namespace tabulex
