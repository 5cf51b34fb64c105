// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialog template 100: the main window and its 22 pane controls, in template
// order. Positions are dialog units with the origin at the bottom left; the
// pane layout replaces them in pixels as soon as the window is initialised.
// No control has the initial focus. Texts are plain ASCII.

#include <array>

#include "platform/window_system.h"

namespace tabulex::resources {

namespace detail {

using platform::ControlClass;
using platform::ControlTemplate;
using platform::TextAlignment;
namespace cs = platform::control_style;

constexpr uint32_t StaticStyle = cs::Visible | cs::VerticalCentre;
constexpr uint32_t AccumulatorStyle =
    cs::Visible | cs::Group | cs::AutoScroll | cs::Margin | cs::ReadOnly;

constexpr ControlTemplate Label(platform::ControlId id, int16_t x, int16_t y, int16_t cx,
                                int16_t cy, std::string_view text = "") {
  return {id, ControlClass::StaticText, x, y, cx, cy, TextAlignment::Centre, StaticStyle, text};
}

constexpr ControlTemplate RightText(platform::ControlId id, int16_t x, int16_t y, int16_t cx,
                                    int16_t cy) {
  return {id, ControlClass::StaticText, x, y, cx, cy, TextAlignment::Right, StaticStyle, ""};
}

}  // namespace detail

// The frame of the program's dialogs: visible, with a dialog border, a title
// bar, a system menu and a minimise button.
constexpr uint32_t DialogFrame =
    platform::frame_style::Visible | platform::frame_style::DialogBorder |
    platform::frame_style::TitleBar | platform::frame_style::SystemMenu |
    platform::frame_style::MinimiseButton;

constexpr uint32_t MainDialogId = 100;

inline constexpr std::array<platform::ControlTemplate, 22> MainDialogControls{{
    detail::Label(119, 3, 92, 40, 10),        // label of line 4
    detail::RightText(118, 43, 92, 123, 10),  // value of line 4
    detail::RightText(116, 40, 84, 126, 9),   // value of line 3
    detail::Label(117, 3, 82, 40, 10),        // label of line 3
    detail::Label(115, 4, 72, 40, 10),        // label of line 2
    detail::RightText(114, 44, 74, 122, 10),  // value of line 2
    detail::RightText(112, 44, 64, 122, 10),  // value of line 1
    detail::Label(113, 5, 64, 40, 10),        // label of line 1
    detail::Label(111, 3, 54, 40, 9),         // label of line 0, the accumulator
    {110, platform::ControlClass::EntryField, 44, 52, 121, 9, platform::TextAlignment::Right,
     detail::AccumulatorStyle, ""},                // value of line 0
    detail::Label(130, 42, 40, 122, 10),           // value of M0
    detail::Label(131, 3, 40, 40, 10, "M0"),       // label of M0
    detail::Label(134, 42, 22, 125, 10),           // value of M2
    detail::Label(132, 42, 30, 123, 10),           // value of M1
    detail::Label(133, 3, 32, 40, 9, "M1"),        // label of M1
    detail::Label(135, 3, 22, 40, 10, "M2"),       // label of M2
    detail::Label(137, 3, 12, 40, 10, "M3"),       // label of M3
    detail::Label(136, 43, 12, 123, 9),            // value of M3
    detail::Label(141, 3, 0, 40, 10, "Alg"),       // status: entry mode
    detail::Label(142, 41, 0, 40, 10, "Decimal"),  // status: number base
    detail::Label(143, 81, 0, 40, 10, "Real"),     // status: number field
    detail::Label(144, 123, 0, 40, 10, "rad"),     // status: angle unit
}};

inline constexpr platform::DialogTemplate MainDialog{
    MainDialogId, "Tabulex", DialogFrame, 176, 91, 167, 104, MainDialogControls,
};

}  // namespace tabulex::resources
