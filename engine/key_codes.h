// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key language between the window and the engine: one byte per key.
//
// A typed character below 256 is its own code, except that "o", "v" and "w"
// become InvalidKey: those three letters are the prefixes of the commands
// that the popup menu sends, each as the prefix and a code byte:
//   "v" and a function code 0..17 (one-value functions, menu ids 300..317),
//   "w" and a pair-function code 0..2 (menu ids 330..332),
//   "o" and an option code 1..12 (menu ids 351..362).
// Esc ends the calculator; the window puts it for Close as well.
//
// Commands is the one table of every command with its name and code: the
// engine's option switch, the popup menu, the batch companion and the tests
// read it, and nothing retypes these numbers.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tabulex {

constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyEsc = 27;
constexpr uint8_t InvalidKey = 0xFF;  // what a typed "o", "v" or "w" becomes

constexpr uint8_t FunctionPrefix = 'v';      // followed by a function code 0..17
constexpr uint8_t PairFunctionPrefix = 'w';  // followed by a pair code 0..2
constexpr uint8_t OptionPrefix = 'o';        // followed by an option code 1..12

enum class CommandKind : uint8_t { Function, PairFunction, Option };

// One-value functions, in the order of the function table.
enum FunctionCode : uint8_t {
  FunctionNegate,
  FunctionSqrt,
  FunctionExp,
  FunctionLn,
  FunctionLog10,
  FunctionSin,
  FunctionCos,
  FunctionTan,
  FunctionAsin,
  FunctionAcos,
  FunctionAtan,
  FunctionSinh,
  FunctionCosh,
  FunctionTanh,
  FunctionComplement,
  FunctionRound,
  FunctionTruncate,
  FunctionSwap,
};
constexpr int FunctionCount = FunctionSwap + 1;

enum PairFunctionCode : uint8_t { PairXor, PairPolar, PairRect };
constexpr int PairFunctionCount = PairRect + 1;

enum OptionCode : uint8_t {
  OptionAlgebraic = 1,
  OptionRpn,
  OptionBinary,
  OptionOctal,
  OptionDecimal,
  OptionHexadecimal,
  OptionReal,
  OptionComplex,
  OptionDegrees,
  OptionRadians,
  OptionClickOff,
  OptionClickOn,
};
constexpr int OptionCount = OptionClickOn;  // the codes run from 1 to OptionCount

struct Command {
  std::string_view name;
  CommandKind kind;
  uint8_t code;
};

inline constexpr auto Commands = std::to_array<Command>({
    {"negate", CommandKind::Function, FunctionNegate},
    {"sqrt", CommandKind::Function, FunctionSqrt},
    {"exp", CommandKind::Function, FunctionExp},
    {"ln", CommandKind::Function, FunctionLn},
    {"log10", CommandKind::Function, FunctionLog10},
    {"sin", CommandKind::Function, FunctionSin},
    {"cos", CommandKind::Function, FunctionCos},
    {"tan", CommandKind::Function, FunctionTan},
    {"asin", CommandKind::Function, FunctionAsin},
    {"acos", CommandKind::Function, FunctionAcos},
    {"atan", CommandKind::Function, FunctionAtan},
    {"sinh", CommandKind::Function, FunctionSinh},
    {"cosh", CommandKind::Function, FunctionCosh},
    {"tanh", CommandKind::Function, FunctionTanh},
    {"complement", CommandKind::Function, FunctionComplement},
    {"round", CommandKind::Function, FunctionRound},
    {"truncate", CommandKind::Function, FunctionTruncate},
    {"swap", CommandKind::Function, FunctionSwap},
    {"xor", CommandKind::PairFunction, PairXor},
    {"polar", CommandKind::PairFunction, PairPolar},
    {"rect", CommandKind::PairFunction, PairRect},
    {"algebraic", CommandKind::Option, OptionAlgebraic},
    {"rpn", CommandKind::Option, OptionRpn},
    {"binary", CommandKind::Option, OptionBinary},
    {"octal", CommandKind::Option, OptionOctal},
    {"decimal", CommandKind::Option, OptionDecimal},
    {"hexadecimal", CommandKind::Option, OptionHexadecimal},
    {"real", CommandKind::Option, OptionReal},
    {"complex", CommandKind::Option, OptionComplex},
    {"degrees", CommandKind::Option, OptionDegrees},
    {"radians", CommandKind::Option, OptionRadians},
    {"click-off", CommandKind::Option, OptionClickOff},
    {"click-on", CommandKind::Option, OptionClickOn},
});

constexpr uint8_t PrefixOf(CommandKind kind) {
  switch (kind) {
    case CommandKind::Function: return FunctionPrefix;
    case CommandKind::PairFunction: return PairFunctionPrefix;
    case CommandKind::Option: break;
  }
  return OptionPrefix;
}

constexpr bool IsCommandPrefix(uint8_t c) {
  return c == FunctionPrefix || c == PairFunctionPrefix || c == OptionPrefix;
}

// The popup menu's command ids: the code plus the base of its kind.
constexpr uint16_t FunctionMenuBase = 300;
constexpr uint16_t PairFunctionMenuBase = 330;
constexpr uint16_t OptionMenuBase = 350;

constexpr uint16_t MenuIdOf(CommandKind kind, uint8_t code) {
  switch (kind) {
    case CommandKind::Function: return FunctionMenuBase + code;
    case CommandKind::PairFunction: return PairFunctionMenuBase + code;
    case CommandKind::Option: break;
  }
  return OptionMenuBase + code;
}

// The two bytes a menu command puts: above 350 an option, from 330 a pair
// function, from 300 a function; below 300 nothing (a submenu's own id).
struct CommandKeys {
  uint8_t prefix;
  uint8_t code;
};
constexpr std::optional<CommandKeys> KeysForMenuId(uint16_t id) {
  if (id > OptionMenuBase)
    return CommandKeys{OptionPrefix, static_cast<uint8_t>(id - OptionMenuBase)};
  if (id >= PairFunctionMenuBase) {
    return CommandKeys{PairFunctionPrefix, static_cast<uint8_t>(id - PairFunctionMenuBase)};
  }
  if (id >= FunctionMenuBase) {
    return CommandKeys{FunctionPrefix, static_cast<uint8_t>(id - FunctionMenuBase)};
  }
  return std::nullopt;
}

// The code a typed character puts: itself below 256, with the three command
// prefixes made InvalidKey; nothing for a character of 256 or more.
constexpr std::optional<uint8_t> TypedKeyCode(uint32_t character) {
  if (character >= 256) return std::nullopt;
  const auto code = static_cast<uint8_t>(character);
  return IsCommandPrefix(code) ? InvalidKey : code;
}

constexpr const Command* FindCommand(std::string_view name) {
  for (const Command& c : Commands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace tabulex
