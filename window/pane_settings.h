// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pane fonts and colours: what each pane carries, read from and written to the
// settings file, applied to the pane's controls as presentation parameters,
// and taken back from the controls when the user has dropped a font or a
// colour on one of them.
//
// Settings file ("Tabulex.INI", profile store): the application is the kind
// of setting and the key the pane name:
//   "Font"       Status, Memory, Acc, Stack, Menu   the font text, no NUL
//   "BackColour" Frame, Status, Memory, Acc, Stack, Menu   4 bytes LE
//   "ForeColour" Status, Memory, Acc, Stack, Menu   4 bytes LE
//   "Options"/"NumLock"   1 byte, 0 or 1
//
// Which controls take what: a pane's font and foreground go on its labels and
// values; its background on its values only, since the labels of the
// calculator lines and registers share the window's (Frame) background.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system.h"
#include "settings/ini.h"
#include "window/panes.h"

namespace tabulex {

using platform::Colour;

constexpr uint32_t PaneFontChars = 256;  // longest font text that is taken

// The panes that carry settings of their own, in the order of the file.
enum class StyledPane : uint8_t { Status, Memory, Acc, Stack, Menu };
constexpr std::array<StyledPane, 5> StyledPanes{
    StyledPane::Status, StyledPane::Memory, StyledPane::Acc, StyledPane::Stack, StyledPane::Menu};

struct PaneLook {
  std::string font;
  Colour background = 0;
  Colour foreground = 0;
  friend bool operator==(const PaneLook&, const PaneLook&) = default;
};

struct PaneSettings {
  // Status, Memory, Acc, Stack, Menu.
  std::array<PaneLook, 5> panes{{
      {"8.Helv", 0xFFFF00, 0x0000FF},
      {"8.Helv", 0xCCCCCC, 0x000000},
      {"12.Courier Bold", 0x00FFFF, 0x000000},
      {"10.Courier", 0xCCCCCC, 0x000000},
      {"9.WarpSans", 0xCCCCCC, 0x000000},
  }};
  Colour frameBackground = 0xCCCCCC;
  bool numLock = true;

  PaneLook& operator[](StyledPane p) { return panes[static_cast<size_t>(p)]; }
  const PaneLook& operator[](StyledPane p) const { return panes[static_cast<size_t>(p)]; }
  friend bool operator==(const PaneSettings&, const PaneSettings&) = default;
};

std::string_view PaneName(StyledPane pane);

// Every value missing or unfit (a colour not of 4 bytes, a font longer than
// 256 characters) keeps its default. An empty font is a value: it is taken.
PaneSettings LoadPaneSettings(std::string_view fileName);
PaneSettings LoadPaneSettings(IniHandle ini);
// NumLock, then the fonts, the background and the foreground colours.
void SavePaneSettings(const PaneSettings& settings, std::string_view fileName);
void SavePaneSettings(const PaneSettings& settings, IniHandle ini);

// On the window thread, after BindPanes.
void ApplyPaneFonts(const PaneSettings& settings, const PaneControls& panes);
void ApplyPaneColours(const PaneSettings& settings, const PaneControls& panes);
// The Menu pane's look on a popup menu just loaded.
void ApplyMenuLook(const PaneSettings& settings, platform::PopupMenu& menu);
// The popup menu's font and colours become the Menu settings; a colour the
// menu does not carry leaves its setting as it was.
void HarvestMenuLook(PaneSettings& settings, const platform::PopupMenu& menu);

struct HarvestResult {
  bool fontsChanged = false;
  bool coloursChanged = false;
};
// Takes over what the controls carry that differs from the settings, pane by
// pane: each setting from the first control, in a fixed order, whose value
// differs. The caller re-applies what changed and lays the panes out.
HarvestResult HarvestPresParams(PaneSettings& settings, const PaneControls& panes);

}  // namespace tabulex
