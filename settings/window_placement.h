// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's remembered position and font in a settings file:
//   "WindowPos"/<window name>: 8 bytes, x then y, signed 32-bit little-endian:
//       the frame's lower-left corner, y counted up from the bottom of the
//       desktop;
//   "Font"/<window name>: the font text ("8.Helv"), without NUL, at most 256
//       characters.
// Given a file name, both operations open the file with IniOpen and, where
// that gives null, IniCreate: the first restore creates a missing settings
// file. Given a handle, they read or write it and leave it open.

#include <span>
#include <string>
#include <string_view>

#include "platform/window_system.h"
#include "settings/ini.h"

namespace tabulex {

constexpr std::string_view WindowPosApp = "WindowPos";
constexpr std::string_view WindowFontApp = "Font";
constexpr std::string_view DefaultWindowFont = "8.Helv";
constexpr uint32_t WindowFontChars = 256;

// Moves the window to its stored position, unless that would put it outside
// every screen (then the window manager places it), and gives it its stored
// font, or "8.Helv" when none or an empty one is stored. The window's size is
// not touched.
void RestoreWindowPlacement(platform::Dialog& window, std::span<const platform::Rect> screens,
                            std::string_view fileName, std::string_view windowName, bool isText);
void RestoreWindowPlacement(platform::Dialog& window, std::span<const platform::Rect> screens,
                            IniHandle ini, std::string_view windowName);

// Stores the window's position and its own font (empty when it has none).
void SaveWindowPlacement(const platform::Dialog& window, std::string_view fileName,
                         std::string_view windowName, bool isText);
void SaveWindowPlacement(const platform::Dialog& window, IniHandle ini,
                         std::string_view windowName);

// True when enough of a window at rect lies on one of the screens to be seen
// and dragged: a piece of 32 by 16 pixels, or all of a smaller window.
bool PlacementVisible(const platform::Rect& rect, std::span<const platform::Rect> screens);

}  // namespace tabulex
