// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Font texts as the settings file and the program carry them: "point
// size.face name", with style words after the face ("8.Helv", "12.Courier
// Bold", "10.Courier", "9.WarpSans"). Reading one is pure, so that it can be
// checked without a window system; qt_font.h turns the result into a QFont.

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulex::platform::qt {

// What kind of face a name stands for, so that a face that is not installed
// falls back to the closest family rather than to nothing.
enum class FaceKind : unsigned char {
  Sans,       // a proportional sans-serif face ("Helv", "WarpSans")
  Monospace,  // a monospaced face ("Courier")
  Serif,      // a proportional serif face ("Tms Rmn")
};

struct FontRequest {
  int pointSize = 0;  // 0: none given, the default font's size
  std::string face;   // the face name without its style words; empty: the default face
  FaceKind kind = FaceKind::Sans;
  bool knownFace = false;  // one of the classic face names, shown by an equivalent
  bool bold = false;
  bool italic = false;
};

// The type under which a font text is dragged (tabulex-palette's): never as
// text/plain, which is typed in when dropped.
constexpr std::string_view FontMimeType = "application/x-tabulex-font";

// Longest font text a drop takes, in bytes: the settings file keeps no longer
// one.
constexpr size_t MaxDroppedFontBytes = 256;

// Largest point size taken from a font text; larger ones are cut to it.
constexpr int MaxPointSize = 200;

// Reads a font text. A text without a size before its dot (or without a dot)
// is all face name; an empty text asks for the default font.
FontRequest ParseFontText(std::string_view text);

}  // namespace tabulex::platform::qt
