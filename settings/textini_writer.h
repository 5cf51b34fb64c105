// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text INI writer: the model as the text of a file that the reader
// (settings/textini_reader.h) reads back byte for byte.
//
// Every line ends with CR LF. Applications are written as "[name]", their keys
// indented by three blanks, and "[/name]". A key's form (ValueForm) decides how
// its value is written; the automatic form looks at the value's n bytes:
//   n = 0             an empty string: the line ends right after '='
//   n = 1 to 4        one decimal number of n bytes: (1)97, (2)4660, 10
//   text (32 to 126, the last byte may be NUL)
//                     a string ('0' after it for the NUL)
//   runs of text, each followed by a NUL, and one NUL more
//                     a block key, one line per string
//   anything else     hexadecimal bytes: (X) 78 00 ...
//
// Numbers and hexadecimal bytes wrap at column 80 with " +" and a continuation
// line indented by four blanks, but never before their first number, so even
// the longest keys keep the value on the key's line. Strings go in pieces of at
// most 60 characters, quoted where the reader needs quotes, joined by " +".
//
// A block line is indented by six blanks, or by as many as still fit the
// 512-character line buffer, so every line a block can hold goes back out.
//
// A key name that a key line does not give back (longer than 127 characters,
// holding '=', CR or LF, or beginning with a blank, backspace, '[' or Ctrl-Z)
// is written as a block key whenever the value is one (lines each followed by
// a NUL, one more NUL), whatever the form or size. When it is not, or the name
// does not fit a block header either, the key is left out: any line of it
// would be read as other keys, or swallow or end the keys after it.
//
// A form that would not read back safely is replaced by the automatic one,
// which always does: a block key whose name or strings the reader would take
// for something else (a name that is empty or begins with '/', a string that
// begins with a blank or "[/", or is longer than 512 characters), a string holding a
// line break, Ctrl-Z or a backspace, or numbers of a width that is 0, too wide,
// or does not divide the value's size.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "settings/textini_model.h"

namespace tabulex {

// The lines of one key (nothing for an omitted key).
void FormatKey(std::string& out, std::string_view name, const TextIniKey& key);

// The whole file.
std::string FormatTextIni(const TextIniModel& model);
// The whole file in pieces: sink is given the text in order, about pieceBytes
// at a time, so that a large file is never held whole. The writing stops at
// the first false from sink; the result is false then.
bool FormatTextIni(const TextIniModel& model, size_t pieceBytes,
                   const std::function<bool(std::string_view)>& sink);

}  // namespace tabulex
