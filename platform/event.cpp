// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/event.h"

#include <chrono>

namespace tabulex::platform {

uint32_t WakeupEvent::Post() {
  uint32_t now;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    now = ++pending_;
  }
  // Notified after the lock is released, so the woken thread need not block on a mutex still held
  // here.
  posted_.notify_one();
  return now;
}

bool WakeupEvent::Wait(int32_t timeoutMs) {
  std::unique_lock<std::mutex> hold(mutex_);
  // Checked before sleeping and after each wakeup, so an earlier Post returns at once and a
  // spurious wakeup does not.
  const auto isPosted = [this] { return pending_ > 0; };
  if (timeoutMs < 0) {
    posted_.wait(hold, isPosted);
  } else if (!posted_.wait_for(hold, std::chrono::milliseconds(timeoutMs), isPosted)) {
    return true;
  }
  // Three Posts satisfy one Wait; the next Wait blocks again.
  pending_ = 0;
  return false;
}

}  // namespace tabulex::platform
