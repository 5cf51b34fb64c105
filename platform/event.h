// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sleeping on a 32-bit word (a futex), and a private wakeup event for one
// waiting thread built on a mutex and a condition variable.
//
// SleepWhile sleeps as long as word holds value: it returns at once when the
// word differs already, after a WakeSleepers on the word, when the time
// given runs out, or now and then for no reason; the caller looks at the
// word again. Waking costs a system call only for a word that somebody may
// be sleeping on, which the callers keep track of themselves.
//
// WakeupEvent: a Post leaves a wakeup that stays until a Wait takes it, so a
// Post that comes before the Wait is not lost. Posts are counted, so that a
// caller can tell when more than one wakeup is pending.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tabulex::platform {

// Returns false when the limit passed (never without one).
bool SleepWhile(std::atomic<uint32_t>& word, uint32_t value,
                std::chrono::microseconds limit = std::chrono::microseconds::max());
// Wakes up to count threads sleeping on word (count -1: all of them).
void WakeSleepers(std::atomic<uint32_t>& word, int count);

class WakeupEvent {
 public:
  // Adds one pending wakeup and wakes the waiter; returns the number of
  // wakeups now pending (1 unless earlier ones were not taken yet).
  uint32_t Post();

  // Waits until a wakeup is pending and takes all pending wakeups, or until
  // timeoutMs milliseconds have passed (a negative timeout waits without
  // limit). Returns true when the time ran out with nothing pending; a
  // time-out takes nothing. On more than one CPU a wakeup that comes within
  // a few microseconds is caught by spinning, without putting the thread to
  // sleep; on one CPU the thread sleeps at once, since the poster cannot run
  // while it spins.
  bool Wait(int32_t timeoutMs);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::atomic<uint32_t> pending_{0};  // changed only under mutex_
};

}  // namespace tabulex::platform
