// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Remembers the texts of the values formatted last, so that redrawing the
// lines whose values did not change (every push and pop redraws the whole
// stack) does not format those values again. The texts live in the cache's
// own fixed fields; nothing is allocated.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/field_text.h"
#include "engine/format.h"
#include "engine/value.h"
#include "support/text.h"

namespace tabulex {

class FormatCache {
 public:
  // The display text of a value: FormatComplex in the complex field,
  // FormatReal of the real part otherwise, in the field of ValueWidth. The
  // reference stays valid until the next call. The floating-point flags are
  // left as formatting leaves them (FormatRealLeavingFlags).
  const FieldText& Text(ComplexValue v, bool polar, bool degrees, uint32_t base, bool complex) {
    Key key{std::bit_cast<uint64_t>(v.re), complex ? std::bit_cast<uint64_t>(v.im) : 0, base,
            static_cast<uint8_t>(complex ? (1 | (polar ? 2 : 0) | (degrees ? 4 : 0)) : 0)};
    Slot& slot = slots_[Hash(key) % slots_.size()];
    if (!slot.used || !(slot.key == key)) {
      slot.key = key;
      slot.used = true;
      char* text = slot.text.Data();
      if (complex) {
        FormatComplexLeavingFlags(v, polar, degrees, base, text, FieldText::Capacity, ValueWidth);
      } else {
        FormatRealLeavingFlags(v.re, base, text, FieldText::Capacity, ValueWidth);
      }
      // Formatting may have left characters of an attempt beyond the NUL.
      const size_t length = UpToNul({text, FieldText::Capacity}).size();
      std::memset(text + length, 0, FieldText::Capacity - length);
      slot.text.SetLength(length);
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
    FieldText text;
  };
  static_assert(ComplexValueWidth < FieldText::Capacity);

  static uint64_t Hash(const Key& k) {
    uint64_t h =
        k.re * 0x9E3779B97F4A7C15ull ^ (k.im + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= (uint64_t{k.base} << 8 | k.form) * 0x165667B19E3779F9ull;
    return h ^ (h >> 29);
  }

  std::array<Slot, 16> slots_{};
};

}  // namespace tabulex
