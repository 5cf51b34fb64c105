// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The format file: a text file beside a settings file (its name up to the
// last '.' of the file's own name, then ".FMT") in which a person fixes the
// form of chosen keys. It is written like a settings file:
//
//   [Options]
//      Base=(2)        numbers of 2 bytes each
//      Title='0        a string with its NUL
//   [/Options]
//
// A form setting is judged by its first characters:
//   *        omitted (the key is not written)
//   '0       string with NUL          '       string
//   "        list of strings          ()      numbers of 4 bytes
//   (X (x    automatic                (n      numbers of n bytes
//   anything else leaves the key as it is.
// Only keys that exist in the model change; nothing is created. Sections are
// read while the line after each section's end line begins with '['.

#include <string>
#include <string_view>

#include "settings/textini_lines.h"
#include "settings/textini_model.h"

namespace tabulex {

// "dir/Tabulex.TNI" -> "dir/Tabulex.FMT"; "dir/x" -> "dir/x.FMT". Only a dot
// in the file's own name counts, never one in a directory.
std::string FormatFileName(std::string_view settingsName);

// Sets form and width of key from a form setting; false when it changes nothing.
bool ApplyFormSetting(std::string_view setting, TextIniKey& key);

void ApplyFormatLines(IniLineReader& lines, TextIniModel& model);

// Reads the format file of settingsName, if there is one, into model's forms.
void ApplyFormatFile(std::string_view settingsName, TextIniModel& model);

}  // namespace tabulex
