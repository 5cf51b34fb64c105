// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text INI reader: a file's lines into the model.
//
//   [App]            starts an application (outside one)
//      key=value     a key with its value on this line and continuation lines
//      [Key]         a block key: one string per following line ...
//         text
//      [/Key]        ... up to its end line
//   [/App]           ends the application
//
// Outside an application, a line that does not begin with '[' ends the
// reading. Inside, a line without '=' is ignored. The same application may
// come more than once (its keys are merged); of a repeated key, the last value
// wins. A key is the text before the first '=' (at most 127 characters).
//
// Value forms: a number list when the value text qualifies, else a string.
//  - Number list: an optional prefix "(X)"/"(x)" (hexadecimal bytes) or "(n)"
//    (decimals of n bytes each), default 4-byte decimals; blanks; then digits
//    and blanks only, the last character of the line may be '+' to continue on
//    the next line. Each number is kept modulo 256^n, least significant byte
//    first. Widths above MaxNumberWidth do not qualify (the text is a string),
//    so no few characters of a file can ask for a huge value.
//  - String: pieces in apostrophes, in double quotes or bare (up to a blank),
//    joined by '+' (also across lines), at most 511 characters each; a '0'
//    after the last piece adds a NUL.
// Block key: each line followed by a NUL, and one more NUL at the end.

#include <string_view>

#include "settings/textini_lines.h"
#include "settings/textini_model.h"

namespace tabulex {

constexpr uint32_t MaxNumberWidth = 64;
constexpr size_t MaxStringPiece = 511;

// Reads lines until the end mark or the end of the readable part into model.
void ReadTextIni(IniLineReader& lines, TextIniModel& model);

// Reads a whole file's bytes.
TextIniModel ReadTextIniBytes(std::string_view bytes);

}  // namespace tabulex
