// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/window_placement.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "settings/ini.h"
#include "support/little_endian.h"

namespace tabulex {

namespace {

// Saves a dialog's position and font under its window name in an INI file and puts them back
// later. The overloads taking a file name open or create the file, pass the handle to the overload
// that does the work, and close it again. Position and font are handled independently, so a
// rejected position does not stop the font from being restored.
constexpr uint32_t PositionBytes = 8;
constexpr int32_t VisibleWidth = 32;
constexpr int32_t VisibleHeight = 16;

IniHandle OpenOrCreate(std::string_view fileName, bool isText) {
  IniHandle ini = IniOpen(fileName, isText);
  return ini != nullptr ? ini : IniCreate(fileName, isText);
}

// Going through uint32_t keeps the bit pattern, so negative coordinates survive: -8 is stored as
// F8 FF FF FF and read back as -8.
int32_t DecodeInt32(const uint8_t* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(DecodeLittleEndian(bytes, 4)));
}

void EncodeInt32(int32_t value, uint8_t* bytes) {
  EncodeLittleEndian(static_cast<uint32_t>(value), bytes, 4);
}

}  // namespace

bool PlacementVisible(const platform::Rect& rect, std::span<const platform::Rect> screens) {
  // A window smaller than the minimum needs only its own size in view, or it could never pass.
  const int32_t needX = std::min(rect.cx, VisibleWidth);
  const int32_t needY = std::min(rect.cy, VisibleHeight);
  return std::any_of(screens.begin(), screens.end(), [&](const platform::Rect& s) {
    // The sums are 64-bit because a position read from the file can be near the int32_t limit.
    // With a screen spanning x 0 to 1920, a 400 wide window at 1900 overlaps by 20 and fails; at
    // 1888 it overlaps by 32 and passes.
    const int64_t overlapX = std::min<int64_t>(int64_t{rect.x} + rect.cx, int64_t{s.x} + s.cx) -
                             std::max<int64_t>(rect.x, s.x);
    const int64_t overlapY = std::min<int64_t>(int64_t{rect.y} + rect.cy, int64_t{s.y} + s.cy) -
                             std::max<int64_t>(rect.y, s.y);
    // One screen must satisfy both minimums by itself; parts on different screens are not added
    // up. With no screens the result is false.
    return overlapX >= needX && overlapY >= needY;
  });
}

void RestoreWindowPlacement(platform::Dialog& window, std::span<const platform::Rect> screens,
                            std::string_view fileName, std::string_view windowName, bool isText) {
  IniHandle ini = OpenOrCreate(fileName, isText);
  RestoreWindowPlacement(window, screens, ini, windowName);
  IniClose(ini);
}

void RestoreWindowPlacement(platform::Dialog& window, std::span<const platform::Rect> screens,
                            IniHandle ini, std::string_view windowName) {
  std::array<uint8_t, PositionBytes> position{};
  if (IniQueryData(ini, WindowPosApp, windowName, position.data(), PositionBytes)) {
    const platform::Point at{DecodeInt32(position.data()), DecodeInt32(position.data() + 4)};
    // Only the position is stored, so the check uses the window's current size.
    const platform::Rect frame = window.Frame();
    // The stored value stays in the file either way; only a place where the
    // user could not find the window is not taken.
    if (PlacementVisible({at.x, at.y, frame.cx, frame.cy}, screens)) window.MoveTo(at);
  }
  // The extra zeroed element keeps the text terminated when all WindowFontChars characters are
  // used.
  std::array<char, WindowFontChars + 1> font{};
  std::string_view fontText = DefaultWindowFont;
  if (IniQueryString(ini, WindowFontApp, windowName, font.data(), WindowFontChars)) {
    const std::string_view stored(font.data(), std::char_traits<char>::length(font.data()));
    // Saving writes an empty string when the window reports no font, so empty means the default
    // here.
    if (!stored.empty()) fontText = stored;
  }
  window.SetFont(fontText);
}

void SaveWindowPlacement(const platform::Dialog& window, std::string_view fileName,
                         std::string_view windowName, bool isText) {
  IniHandle ini = OpenOrCreate(fileName, isText);
  SaveWindowPlacement(window, ini, windowName);
  IniClose(ini);
}

void SaveWindowPlacement(const platform::Dialog& window, IniHandle ini,
                         std::string_view windowName) {
  const platform::Rect frame = window.Frame();
  std::array<uint8_t, PositionBytes> position{};
  EncodeInt32(frame.x, position.data());
  EncodeInt32(frame.y, position.data() + 4);
  std::string font = window.QueryFont().value_or("");
  // Cut to the length that restoring asks for.
  if (font.size() > WindowFontChars) font.resize(WindowFontChars);
  IniWriteData(ini, WindowPosApp, windowName, position.data(), PositionBytes);
  IniWriteString(ini, WindowFontApp, windowName, font);
}

}  // namespace tabulex
