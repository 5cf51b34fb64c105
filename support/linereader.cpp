// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/linereader.h"

namespace tabulex {

// Copies bytes out of [next_, end_) and calls the subclass's Refill only once that range is used
// up.
uint32_t ByteStream::ReadLine(char* buffer, uint32_t capacity) {
  uint32_t stored = 0;
  for (;;) {
    if (next_ == end_ && !Refill()) {
      // A last line without LF is returned first; the mark follows next call.
      if (stored == 0 && capacity > 0) buffer[stored++] = EndOfFileMark;
      break;
    }
    const char c = *next_++;
    if (c == '\r') continue;
    if (c == '\n') break;
    if (stored < capacity) buffer[stored++] = c;
  }
  if (stored < capacity) buffer[stored] = '\0';
  return stored;
}

}  // namespace tabulex
