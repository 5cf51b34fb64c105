// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings values are stored least significant byte first, whatever the
// machine's byte order: words, colours, positions and the bit patterns of
// doubles.

#include <cstdint>

namespace tabulex {

constexpr uint64_t DecodeLittleEndian(const uint8_t* bytes, uint32_t count) {
  uint64_t v = 0;
  for (uint32_t i = 0; i < count; ++i) v |= uint64_t{bytes[i]} << (8 * i);
  return v;
}

constexpr void EncodeLittleEndian(uint64_t v, uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace tabulex
