// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error beep made visible: for each beep the control's colours invert
// for a moment, for those who cannot hear the tone (no sound, or a speaker
// too small for it). Each flash is followed by a short upright gap; beeps
// that come during a flash or its gap follow one by one, so that the three
// beeps of a failed calculation show as three flashes; a burst of more keeps
// only as many as a failed calculation gives. Nothing here waits: the engine
// and the keys go on meanwhile.
//
// Everything runs on the window thread.

#include <chrono>
#include <memory>

#include "platform/window_system.h"

namespace tabulex {

class ErrorFlash {
 public:
  static constexpr std::chrono::milliseconds Shown{150};  // inverted, for each beep
  static constexpr std::chrono::milliseconds Gap{100};    // upright, between two
  static constexpr int MostWaiting = 2;                   // beeps queued behind the one shown

  // The control must outlive the flash.
  ErrorFlash(platform::WindowSystem& windowSystem, platform::Control& control);
  // Leaves the control upright.
  ~ErrorFlash();
  ErrorFlash(const ErrorFlash&) = delete;
  ErrorFlash& operator=(const ErrorFlash&) = delete;

  // An error beep sounds.
  void Beeped();

 private:
  enum class Phase { Idle, Inverted, Gap };
  void Invert();
  void TimedOut();

  platform::Control& control_;
  std::unique_ptr<platform::Timer> timer_;
  Phase phase_ = Phase::Idle;
  int waiting_ = 0;  // beeps not shown yet, behind the one being shown
};

}  // namespace tabulex
