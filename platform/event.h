// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private wakeup event for one waiting thread, built on a mutex and a
// condition variable.
//
// WakeupEvent: a Post leaves a wakeup that stays until a Wait takes it, so a
// Post that comes before the Wait is not lost. Posts are counted, so that a
// caller can tell when more than one wakeup is pending.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tabulex::platform {

class WakeupEvent {
 public:
  // Adds one pending wakeup and wakes the waiter; returns the number of
  // wakeups now pending (1 unless earlier ones were not taken yet).
  uint32_t Post();

  // Waits until a wakeup is pending and takes all pending wakeups, or until
  // timeoutMs milliseconds have passed (a negative timeout waits without
  // limit). Returns true when the time ran out with nothing pending; a
  // time-out takes nothing.
  bool Wait(int32_t timeoutMs);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  uint32_t pending_ = 0;
};

}  // namespace tabulex::platform
