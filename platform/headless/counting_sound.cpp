// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/counting_sound.h"

namespace tabulex::platform {

// Sorts tones into three counters by exact pitch and length; relaxed increments are enough,
// because no other data is published through a counter.
void CountingSound::Beep(uint32_t hz, uint32_t ms) {
  if (Tone{hz, ms} == ErrorBeepTone) {
    errorBeeps_.fetch_add(1, std::memory_order_relaxed);
  } else if (Tone{hz, ms} == KeyClickTone) {
    keyClicks_.fetch_add(1, std::memory_order_relaxed);
  } else {
    otherTones_.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace tabulex::platform
