// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small character and text helpers shared by the support library, the
// settings store, the engine and the tools. Plain ASCII throughout: the
// program's keys, names and number texts are bytes, never a locale's letters.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tabulex {

// The text before its first NUL (all of it when it has none): names and
// strings that come from C-style buffers end there.
constexpr std::string_view UpToNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

constexpr bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The letters a..z as A..Z; every other byte as it is.
constexpr uint8_t AsciiUpper(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// The value of c as a digit: '0'..'9' are 0..9 and the letters of either case
// 10..35. Nothing for any other character, nor for a digit of base or above
// (DigitValue(c, 16) reads hexadecimal digits).
constexpr std::optional<uint32_t> DigitValue(char c, uint32_t base = 36) {
  uint32_t d = 0;
  if (IsDecimalDigit(c)) {
    d = static_cast<uint32_t>(c - '0');
  } else if (c >= 'a' && c <= 'z') {
    d = static_cast<uint32_t>(c - 'a' + 10);
  } else if (c >= 'A' && c <= 'Z') {
    d = static_cast<uint32_t>(c - 'A' + 10);
  } else {
    return std::nullopt;
  }
  if (d >= base) return std::nullopt;
  return d;
}

// The digit of value d (0..35): '0'..'9', then the lower-case letters.
constexpr char DigitChar(uint32_t d) { return "0123456789abcdefghijklmnopqrstuvwxyz"[d]; }

}  // namespace tabulex
