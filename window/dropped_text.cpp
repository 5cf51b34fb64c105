// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/dropped_text.h"

#include "engine/key_codes.h"

namespace tabulex {

namespace {

// Lies above any value the decoder can build, which has at most 21 bits, so it cannot be mistaken
// for a decoded character.
constexpr uint32_t NotACharacter = 0xFFFFFFFF;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t CarriageReturn = 13;

// The next character of UTF-8 text at pos, and pos moved past it.
uint32_t NextCharacter(std::string_view text, size_t& pos) {
  // The caller must ensure that pos is inside the text. The cast keeps bytes from 0x80 up from
  // turning negative where char is signed.
  const auto lead = static_cast<uint8_t>(text[pos++]);
  if (lead < 0x80) return lead;
  size_t length = 0;
  uint32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3;
    c = lead & 0x07;
  } else {
    return NotACharacter;
  }
  for (size_t i = 0; i < length; ++i) {
    if (pos >= text.size() || (static_cast<uint8_t>(text[pos]) & 0xC0) != 0x80) {
      // The byte that broke the sequence is not consumed; the next call reads it as the start of a
      // character.
      return NotACharacter;
    }
    // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 41 = 233.
    c = (c << 6) | (static_cast<uint8_t>(text[pos++]) & 0x3F);
  }
  return c;
}

}  // namespace

std::vector<uint8_t> DroppedTextKeys(std::string_view text) {
  std::vector<uint8_t> keys;
  size_t pos = 0;
  bool afterCarriageReturn = false;
  for (size_t taken = 0; taken < DroppedTextChars && pos < text.size(); ++taken) {
    const uint32_t c = NextCharacter(text, pos);
    // Must be worked out before the next line overwrites the flag. In CR LF LF the first LF is
    // dropped and the second is an Enter.
    const bool lineFeedOfCrLf = c == LineFeed && afterCarriageReturn;
    afterCarriageReturn = c == CarriageReturn;
    if (c == 0 || lineFeedOfCrLf) continue;
    if (c == LineFeed) {
      keys.push_back(KeyEnter);
    } else if (const auto key = TypedKeyCode(c)) {
      keys.push_back(*key);
    }
  }
  return keys;
}

}  // namespace tabulex
