// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Remembers the texts of the values formatted last, so that redrawing the
// lines whose values did not change (every push and pop redraws the whole
// stack) does not format those values again.

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "engine/format.h"
#include "engine/value.h"

namespace tabulex {

class FormatCache {
 public:
  // The display text of a value: FormatComplexText in the complex field,
  // FormatRealText of the real part otherwise, in the field of ValueWidth.
  const std::string& Text(ComplexValue v, bool polar, bool degrees, uint32_t base, bool complex) {
    Key key{std::bit_cast<uint64_t>(v.re), complex ? std::bit_cast<uint64_t>(v.im) : 0, base,
            static_cast<uint8_t>(complex ? (1 | (polar ? 2 : 0) | (degrees ? 4 : 0)) : 0)};
    Slot& slot = slots_[Hash(key) % slots_.size()];
    if (!slot.used || !(slot.key == key)) {
      slot.key = key;
      slot.used = true;
      slot.text = complex ? FormatComplexText(v, polar, degrees, base) : FormatRealText(v.re, base);
    }
    return slot.text;
  }

 private:
  struct Key {
    uint64_t re, im;
    uint32_t base;
    uint8_t form;  // bit 0 complex, bit 1 polar, bit 2 degrees
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Slot {
    Key key{};
    bool used = false;
    std::string text;
  };

  static uint64_t Hash(const Key& k) {
    uint64_t h =
        k.re * 0x9E3779B97F4A7C15ull ^ (k.im + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= (uint64_t{k.base} << 8 | k.form) * 0x165667B19E3779F9ull;
    return h ^ (h >> 29);
  }

  std::array<Slot, 16> slots_{};
};

}  // namespace tabulex
