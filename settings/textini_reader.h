// SPDX-FileCopyrightText: 2026 The Tabulex developers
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
//
// Memory: the reader counts what the model of a file costs, the bytes of
// every name and value and EntryOverhead more for each application and key,
// and gives up once that would pass a limit (MaxTextIniContents unless told),
// so that no file can make it take more memory than that; a value that grows
// over continuation lines is counted as it grows.

#include <cstdint>
#include <string_view>

#include "settings/textini_error.h"
#include "settings/textini_lines.h"
#include "settings/textini_model.h"
#include "support/fileops.h"

namespace tabulex {

constexpr uint32_t MaxNumberWidth = 64;
constexpr size_t MaxStringPiece = 511;
// Far beyond any real settings file: a file of 100,000 keys needs 20 MiB.
constexpr uint64_t MaxTextIniContents = uint64_t{256} << 20;
constexpr uint64_t EntryOverhead = 128;  // about what the model's maps hold per name

// Reads lines until the end mark or the end of the readable part into model.
// False when the contents would need more than limit bytes: the reading
// stopped there, and model holds only a part.
bool ReadTextIni(IniLineReader& lines, TextIniModel& model, uint64_t limit = MaxTextIniContents);

// Reads the whole file of handle, from where the handle stands, into model:
// no fault, CannotRead with the system's reason, or TooLarge when its
// contents pass the limit.
TextIniError ReadTextIniFile(FileHandle handle, TextIniModel& model);

// Reads a whole file's bytes.
TextIniModel ReadTextIniBytes(std::string_view bytes);

}  // namespace tabulex
