// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/error_flash.h"

#include <algorithm>

namespace tabulex {

ErrorFlash::ErrorFlash(platform::WindowSystem& windowSystem, platform::Control& control)
    : control_(control), timer_(windowSystem.CreateTimer([this] { TimedOut(); })) {}

ErrorFlash::~ErrorFlash() {
  timer_.reset();
  if (phase_ == Phase::Inverted) control_.ShowInverted(false);
}

void ErrorFlash::Beeped() {
  if (phase_ == Phase::Idle) {
    Invert();
  } else {
    waiting_ = std::min(waiting_ + 1, MostWaiting);
  }
}

void ErrorFlash::Invert() {
  phase_ = Phase::Inverted;
  control_.ShowInverted(true);
  timer_->Start(Shown);
}

// After each flash the control stays upright for the gap, so that a beep
// that comes just then shows as a flash of its own.
void ErrorFlash::TimedOut() {
  if (phase_ == Phase::Inverted) {
    control_.ShowInverted(false);
    phase_ = Phase::Gap;
    timer_->Start(Gap);
  } else if (phase_ == Phase::Gap && waiting_ > 0) {
    --waiting_;
    Invert();
  } else {
    phase_ = Phase::Idle;
  }
}

}  // namespace tabulex
