// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether every name of a model is one that a key line or header line of the
// text format can hold, so that writing the model and reading it again must
// give it back unchanged. Values need no such check under names a key line
// holds: the writer picks a form that reads back for every value. A name no
// key line holds is writable only as a block key's header, so only when its
// value is what a block reads back as.

#include <algorithm>
#include <string_view>

#include "settings/textini_lines.h"
#include "settings/textini_model.h"

namespace tabulex::testkit {

inline bool HasLineBreak(std::string_view name) {
  return name.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos;
}

inline bool IsWritableAppName(std::string_view name) {
  return !name.empty() && name.size() <= MaxBracketName && !HasLineBreak(name);
}

inline bool IsWritableKeyName(std::string_view name) {
  if (name.size() > MaxKeyName || HasLineBreak(name) || name.find('=') != std::string_view::npos)
    return false;
  return name.empty() || std::string_view(" \b[\x1A", 4).find(name[0]) == std::string_view::npos;
}

// A line the reader gives inside a block: not empty, no NUL or line break,
// not beginning with a blank, backspace or Ctrl-Z, no end line, and within the
// line buffer.
inline bool IsBlockLine(std::string_view line) {
  return !line.empty() && line.size() <= IniLineCapacity && !HasLineBreak(line) &&
         std::string_view(" \b\x1A", 3).find(line[0]) == std::string_view::npos && !IsEndLine(line);
}

// Lines each followed by a NUL, then one more NUL.
inline bool IsBlockValue(std::string_view value) {
  if (value.empty() || value.back() != '\0') return false;
  value.remove_suffix(1);
  while (!value.empty()) {
    const auto nul = value.find('\0');
    if (nul == std::string_view::npos || !IsBlockLine(value.substr(0, nul))) return false;
    value.remove_prefix(nul + 1);
  }
  return true;
}

inline bool IsWritableBlockKeyName(std::string_view name) {
  return IsWritableAppName(name) && name[0] != '/';
}

inline bool IsWritableKey(std::string_view name, std::string_view value) {
  return IsWritableKeyName(name) || (IsWritableBlockKeyName(name) && IsBlockValue(value));
}

inline bool HasWritableNames(const TextIniModel& model) {
  return std::all_of(model.Apps().begin(), model.Apps().end(), [](const auto& app) {
    return IsWritableAppName(app.first) &&
           std::all_of(app.second.keys.begin(), app.second.keys.end(),
                       [](const auto& key) { return IsWritableKey(key.first, key.second.value); });
  });
}

}  // namespace tabulex::testkit
