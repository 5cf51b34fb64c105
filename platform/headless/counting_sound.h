// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sound device that counts the calculator's two tones instead of playing
// them: error beeps (60 Hz, 100 ms) and key clicks (5000 Hz, 2 ms). Any other
// tone is counted apart. Beep returns at once; the counters may be read from
// any thread.

#include <atomic>
#include <cstdint>

#include "platform/sound.h"

namespace tabulex::platform {

class CountingSound final : public SoundDevice {
 public:
  void Beep(uint32_t hz, uint32_t ms) override;

  uint64_t ErrorBeeps() const { return errorBeeps_.load(); }
  uint64_t KeyClicks() const { return keyClicks_.load(); }
  uint64_t OtherTones() const { return otherTones_.load(); }

 private:
  std::atomic<uint64_t> errorBeeps_{0};
  std::atomic<uint64_t> keyClicks_{0};
  std::atomic<uint64_t> otherTones_{0};
};

}  // namespace tabulex::platform
