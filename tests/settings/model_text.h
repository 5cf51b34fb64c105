// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A readable picture of a model for test expectations: one line per
// application, "[name] key=value key=value", values with printable bytes as
// they are and every other byte as \xHH.

#include <cstdio>
#include <string>
#include <string_view>

#include "settings/textini_model.h"

namespace tabulex::testkit {

inline std::string Escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '\\') {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    }
  }
  return text;
}

inline std::string Describe(const TextIniModel& model) {
  std::string text;
  for (const auto& [app, entry] : model.Apps()) {
    text += "[" + Escaped(app) + "]";
    for (const auto& [key, value] : entry.keys)
      text += " " + Escaped(key) + "=" + Escaped(value.value);
    text += "\n";
  }
  return text;
}

}  // namespace tabulex::testkit
