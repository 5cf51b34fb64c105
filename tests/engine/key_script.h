// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of the engine tests' key scripts: menu commands as the window
// puts them (prefix and code byte, codes from the engine's key table), and
// the keys with no character of their own.

#include <cstdint>
#include <string>

#include "engine/key_codes.h"

namespace tabulex::test {

// A prefix and any code byte after it, known to the engine or not.
inline std::string MenuKeys(uint8_t prefix, int code) {
  return {static_cast<char>(prefix), static_cast<char>(code)};
}
inline std::string Function(FunctionCode code) { return MenuKeys(FunctionPrefix, code); }
inline std::string PairFunction(PairFunctionCode code) {
  return MenuKeys(PairFunctionPrefix, code);
}
inline std::string Option(OptionCode code) { return MenuKeys(OptionPrefix, code); }

inline const std::string Negate = Function(FunctionNegate), Sqrt = Function(FunctionSqrt),
                         Sin = Function(FunctionSin), Swap = Function(FunctionSwap);
inline const std::string Xor = PairFunction(PairXor), Polar = PairFunction(PairPolar),
                         Rect = PairFunction(PairRect);
inline const std::string Algebraic = Option(OptionAlgebraic), Rpn = Option(OptionRpn);
inline const std::string Binary = Option(OptionBinary), Octal = Option(OptionOctal),
                         Decimal = Option(OptionDecimal), Hex = Option(OptionHexadecimal);
inline const std::string Real = Option(OptionReal), Complex = Option(OptionComplex);
inline const std::string Degrees = Option(OptionDegrees), Radians = Option(OptionRadians);
inline const std::string ClickOff = Option(OptionClickOff), ClickOn = Option(OptionClickOn);
inline const std::string Enter(1, static_cast<char>(KeyEnter)),
    Bs(1, static_cast<char>(KeyBackspace));

}  // namespace tabulex::test
