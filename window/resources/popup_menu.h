// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Popup menu 300: the functions and options, opened with Ctrl or mouse
// button 2. A command item's id is its command's menu id from the key-code
// table, so the menu and the engine cannot disagree; a submenu's own id is
// below 300 and sends nothing. "~" marks the mnemonic. The options are
// choices: each option submenu shows which of its settings holds.

#include <array>

#include "engine/key_codes.h"
#include "platform/window_system.h"

namespace tabulex::resources {

namespace menu_detail {

using platform::MenuItemTemplate;
using Kind = platform::MenuItemTemplate::Kind;

constexpr MenuItemTemplate Item(CommandKind kind, uint8_t code, std::string_view text) {
  return {Kind::Command, MenuIdOf(kind, code), text, {}};
}
constexpr MenuItemTemplate Choice(OptionCode code, std::string_view text) {
  return {Kind::Choice, MenuIdOf(CommandKind::Option, code), text, {}};
}
constexpr MenuItemTemplate Fn(FunctionCode code, std::string_view text) {
  return Item(CommandKind::Function, code, text);
}
constexpr MenuItemTemplate Pair(PairFunctionCode code, std::string_view text) {
  return Item(CommandKind::PairFunction, code, text);
}
constexpr MenuItemTemplate Submenu(platform::CommandId id, std::string_view text,
                                   std::span<const MenuItemTemplate> items) {
  return {Kind::Submenu, id, text, items};
}
constexpr MenuItemTemplate Separator() { return {Kind::Separator, 0, "", {}}; }

inline constexpr std::array<MenuItemTemplate, 3> Arc{{
    Fn(FunctionAsin, "a~sin"),
    Fn(FunctionAcos, "a~cos"),
    Fn(FunctionAtan, "a~tan"),
}};
inline constexpr std::array<MenuItemTemplate, 3> Hyper{{
    Fn(FunctionSinh, "~sinh"),
    Fn(FunctionCosh, "~cosh"),
    Fn(FunctionTanh, "~tanh"),
}};
inline constexpr std::array<MenuItemTemplate, 3> Integer{{
    Fn(FunctionComplement, "~complement"),
    Fn(FunctionRound, "~round"),
    Fn(FunctionTruncate, "~truncate"),
}};
inline constexpr std::array<MenuItemTemplate, 3> Convert{{
    Pair(PairPolar, "to ~Polar"),
    Pair(PairRect, "to ~Rectangular"),
    Fn(FunctionSwap, "~swap"),
}};
inline constexpr std::array<MenuItemTemplate, 2> Mode{{
    Choice(OptionAlgebraic, "~Algebraic"),
    Choice(OptionRpn, "~RPN"),
}};
inline constexpr std::array<MenuItemTemplate, 4> Base{{
    Choice(OptionBinary, "~binary"),
    Choice(OptionOctal, "~octal"),
    Choice(OptionDecimal, "~decimal"),
    Choice(OptionHexadecimal, "~hexadecimal"),
}};
inline constexpr std::array<MenuItemTemplate, 2> Field{{
    Choice(OptionReal, "~Real"),
    Choice(OptionComplex, "~Complex"),
}};
inline constexpr std::array<MenuItemTemplate, 2> Phase{{
    Choice(OptionDegrees, "~degrees"),
    Choice(OptionRadians, "~radians"),
}};
inline constexpr std::array<MenuItemTemplate, 2> Click{{
    Choice(OptionClickOff, "~disable"),
    Choice(OptionClickOn, "~enable"),
}};

inline constexpr std::array<MenuItemTemplate, 20> Items{{
    Fn(FunctionNegate, "~negate"), Fn(FunctionSqrt, "s~qrt"),       Fn(FunctionExp, "~exp"),
    Fn(FunctionLn, "~ln"),         Fn(FunctionLog10, "lo~g10"),     Fn(FunctionSin, "~sin"),
    Fn(FunctionCos, "~cos"),       Fn(FunctionTan, "~tan"),         Submenu(2, "~arc", Arc),
    Submenu(3, "~hyper", Hyper),   Submenu(4, "~integer", Integer), Separator(),
    Pair(PairXor, "~xor"),         Submenu(5, "con~vert", Convert), Separator(),
    Submenu(6, "~mode", Mode),     Submenu(7, "~base", Base),       Submenu(8, "~field", Field),
    Submenu(9, "~phase", Phase),   Submenu(10, "clic~k", Click),
}};

}  // namespace menu_detail

constexpr uint32_t PopupMenuId = 300;

inline constexpr platform::MenuTemplate PopupMenu{PopupMenuId, menu_detail::Items,
                                                  "Functions and options"};

// Where the menu opens, in the main window's coordinates (origin bottom left):
// always there, never at the pointer.
constexpr platform::Point PopupMenuPosition{20, 50};

}  // namespace tabulex::resources
