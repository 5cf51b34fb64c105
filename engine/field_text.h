// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text of a pane field: at most 31 characters, kept in 32 bytes with NULs
// after the text, so that two texts are compared and copied as whole blocks.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tabulex {

class FieldText {
 public:
  static constexpr size_t Capacity = 31;  // more than the widest field, the complex one

  constexpr FieldText() = default;
  // text cut to Capacity characters.
  constexpr explicit FieldText(std::string_view text) {
    length_ = static_cast<uint8_t>(text.size() < Capacity ? text.size() : Capacity);
    for (size_t i = 0; i < length_; ++i) chars_[i] = text[i];
  }

  std::string_view View() const { return {chars_.data(), length_}; }
  // text, which must fit.
  void Assign(std::string_view text) {
    chars_.fill('\0');
    if (!text.empty()) std::memcpy(chars_.data(), text.data(), text.size());
    length_ = static_cast<uint8_t>(text.size());
  }
  // The characters, for writers that fill them; SetLength must follow and
  // everything from the new length on must be NUL.
  char* Data() { return chars_.data(); }
  void SetLength(size_t length) { length_ = static_cast<uint8_t>(length); }

  friend bool operator==(const FieldText& a, const FieldText& b) {
    return std::memcmp(&a, &b, sizeof(FieldText)) == 0;
  }

 private:
  std::array<char, Capacity> chars_{};
  uint8_t length_ = 0;
};
static_assert(sizeof(FieldText) == 32);

}  // namespace tabulex
