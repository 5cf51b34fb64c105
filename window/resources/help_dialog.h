// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialog template 500: the quick help that F1 opens, one more window each
// time. Positions in dialog units, origin bottom left. The runs of blanks
// inside the texts are part of them.

#include <array>

#include "platform/window_system.h"
#include "window/resources/main_dialog.h"

namespace tabulex::resources {

namespace help_detail {

using platform::ControlClass;
using platform::ControlTemplate;
using platform::TextAlignment;
namespace cs = platform::control_style;

constexpr uint32_t TextStyle = cs::Visible | cs::VerticalCentre;

constexpr ControlTemplate Text(platform::ControlId id, int16_t x, int16_t y, int16_t cx,
                               TextAlignment alignment, std::string_view text) {
  return {id, ControlClass::StaticText, x, y, cx, 10, alignment, TextStyle, text};
}

constexpr auto Left = TextAlignment::Left;
constexpr auto Centre = TextAlignment::Centre;

inline constexpr std::array<ControlTemplate, 8> Controls{{
    Text(502, 2, 81, 146, Centre, "Operators: + - * / ^ % ( ) & | ~"),
    Text(503, 23, 71, 102, Left, "S     store to memory"),
    Text(504, 23, 61, 105, Left, "M     load from memory"),
    Text(505, 23, 51, 123, Left, "Ctrl  function (from menu)"),
    Text(506, 23, 41, 71, Left, "P    3.14159..."),
    Text(507, 14, 29, 113, Left, "Backspace:    delete last"),
    Text(508, 14, 19, 126, Left, "= or Enter:    evaluate result"),
    Text(509, 2, 3, 143, Centre, "Esc:    exit from calculator"),
}};

}  // namespace help_detail

constexpr uint32_t HelpDialogId = 500;

inline constexpr platform::DialogTemplate HelpDialog{
    HelpDialogId, "Quick help for Tabulex", DialogFrame, 80, 87, 152, 95, help_detail::Controls,
};

}  // namespace tabulex::resources
