// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/menu_choices.h"

#include <array>
#include <optional>

#include "engine/key_codes.h"

namespace tabulex {

namespace {

struct BaseChoice {
  uint32_t base;
  OptionCode code;
};

constexpr std::array<BaseChoice, 4> BaseChoices{{
    {2, OptionBinary},
    {8, OptionOctal},
    {10, OptionDecimal},
    {16, OptionHexadecimal},
}};

// Empty for a base outside the table, such as 12.
std::optional<OptionCode> BaseChoiceOf(uint32_t base) {
  for (const BaseChoice& choice : BaseChoices) {
    if (choice.base == base) return choice.code;
  }
  return std::nullopt;
}

platform::CommandId OptionCommand(OptionCode code) { return MenuIdOf(CommandKind::Option, code); }

}  // namespace

std::vector<platform::CommandId> HoldingChoices(const CalcOptions& options) {
  std::vector<platform::CommandId> ids;
  ids.push_back(OptionCommand(options.rpn ? OptionRpn : OptionAlgebraic));
  // With base 16 the hexadecimal command is added; with base 12 nothing is, and the list has four
  // entries instead of five. An entry's position therefore does not tell its submenu;
  // ShowPopupMenu relies on the ids alone and checks each one it is given.
  if (const auto base = BaseChoiceOf(options.base)) ids.push_back(OptionCommand(*base));
  ids.push_back(OptionCommand(options.complex ? OptionComplex : OptionReal));
  ids.push_back(OptionCommand(options.degrees ? OptionDegrees : OptionRadians));
  ids.push_back(OptionCommand(options.keyClick ? OptionClickOn : OptionClickOff));
  return ids;
}

}  // namespace tabulex
