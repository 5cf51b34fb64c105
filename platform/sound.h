// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound: a tone of a frequency and length. Beep returns after about the tone's
// length (so three beeps are heard as three), without waiting for the device's
// buffer to drain. Where there is no sound device it is silent and harmless.

#include <cstdint>
#include <memory>

namespace tabulex::platform {

// The program's two tones: the error beep, and the click of a key.
struct Tone {
  uint32_t hz;
  uint32_t ms;
  friend bool operator==(const Tone&, const Tone&) = default;
};
constexpr Tone ErrorBeepTone{60, 100};
constexpr Tone KeyClickTone{5000, 2};

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Plays the tone and returns after about its length.
  virtual void Beep(uint32_t hz, uint32_t ms) = 0;
  // Starts the tone and returns at once, for a caller that must not wait
  // (the window thread's key click); a tone the device has no room for is
  // left out. By default the same as Beep, for devices that never wait.
  virtual void Sound(uint32_t hz, uint32_t ms) { Beep(hz, ms); }
};

// The default ALSA device, opened once and kept; never null.
std::unique_ptr<SoundDevice> OpenSystemSound();

}  // namespace tabulex::platform
