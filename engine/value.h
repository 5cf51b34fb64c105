// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator's value: a pair of IEEE doubles. Real-field values carry im too.

namespace tabulex {

struct ComplexValue {
  double re = 0.0;
  double im = 0.0;
  friend bool operator==(const ComplexValue&, const ComplexValue&) = default;
};

}  // namespace tabulex
