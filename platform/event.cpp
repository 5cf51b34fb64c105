// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/event.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/thread.h"

namespace tabulex::platform {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
                  std::atomic<uint32_t>::is_always_lock_free,
              "a futex word is a plain 32-bit word");

bool SleepWhile(std::atomic<uint32_t>& word, uint32_t value, std::chrono::microseconds limit) {
  timespec relative{};
  timespec* timeout = nullptr;
  if (limit != std::chrono::microseconds::max()) {
    const auto us = limit.count() > 0 ? limit.count() : 0;
    relative.tv_sec = static_cast<time_t>(us / 1000000);
    relative.tv_nsec = static_cast<long>(us % 1000000) * 1000;
    timeout = &relative;
  }
  const long rc = syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value,
                          timeout, nullptr, 0);
  return !(rc != 0 && errno == ETIMEDOUT);
}

void WakeSleepers(std::atomic<uint32_t>& word, int count) {
  (void)syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE,
                count < 0 ? INT_MAX : count, nullptr, nullptr, 0);
}

uint32_t WakeupEvent::Post() {
  uint32_t now;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    now = ++pending_;
  }
  posted_.notify_one();
  return now;
}

bool WakeupEvent::Wait(int32_t timeoutMs) {
  SpinUntil([this] { return pending_.load(std::memory_order_acquire) > 0; });
  std::unique_lock<std::mutex> hold(mutex_);
  const auto isPosted = [this] { return pending_ > 0; };
  if (timeoutMs < 0) {
    posted_.wait(hold, isPosted);
  } else if (!posted_.wait_for(hold, std::chrono::milliseconds(timeoutMs), isPosted)) {
    return true;
  }
  pending_ = 0;
  return false;
}

}  // namespace tabulex::platform
