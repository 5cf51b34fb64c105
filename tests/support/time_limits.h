// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time limits for tests of blocking code: a wait that does not end in time
// stops the whole binary with a message, since the threads involved may still
// use the test's objects.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tabulex::testkit {

constexpr std::chrono::seconds WaitLimit{20};

// Polls until ready() holds; false when the limit passed first.
inline bool Eventually(const std::function<bool()>& ready,
                       std::chrono::milliseconds limit = WaitLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Polls until ready() holds; stops the binary after the limit.
inline void WaitUntil(const std::function<bool()>& ready, const std::string& what,
                      std::chrono::milliseconds limit = WaitLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "time limit passed waiting for %s\n", what.c_str());
      std::abort();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Stops the binary when the scope it guards takes longer than the limit.
class Watchdog {
 public:
  explicit Watchdog(std::string what, std::chrono::milliseconds limit = WaitLimit)
      : what_(std::move(what)), thread_([this, limit] { Watch(limit); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    thread_.join();
  }

 private:
  void Watch(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(mutex_);
    if (!done_cv_.wait_for(hold, limit, [this] { return done_; })) {
      std::fprintf(stderr, "time limit passed in %s\n", what_.c_str());
      std::abort();
    }
  }

  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace tabulex::testkit
