// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/key_feeder.h"

#include <utility>

#include "engine/key_codes.h"
#include "support/tasks.h"

namespace tabulex {

namespace {

constexpr int FeederUrgency = NormalUrgency;
constexpr std::string_view FeederTaskName = "Tabulex keys";

}  // namespace

KeyFeeder::KeyFeeder(KeyBuffer keys, std::function<uint8_t(int)> statusCode,
                     std::function<void()> afterKey)
    : keys_(keys), statusCode_(std::move(statusCode)), afterKey_(std::move(afterKey)) {}

KeyFeeder::~KeyFeeder() {
  std::unique_lock lock(mutex_);
  if (started_) changed_.wait(lock, [this] { return exited_; });
}

bool KeyFeeder::Start() {
  if (!CreateTask([this] { Run(); }, FeederUrgency, FeederTaskName)) return false;
  std::lock_guard lock(mutex_);
  started_ = true;
  return true;
}

void KeyFeeder::PutKey(uint8_t code) {
  {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    // Straight into the buffer only when nothing waits before it, so that
    // the keys keep their order.
    const bool direct = queue_.empty() && !feeding_ && KeyBufferTryPut(keys_, code);
    if (!direct) {
      queue_.push_back({false, code});
      WakeFeeder();
      return;
    }
  }
  if (afterKey_) afterKey_();
}

void KeyFeeder::ToggleStatus(int index) {
  std::lock_guard lock(mutex_);
  if (ended_) return;
  queue_.push_back({true, static_cast<uint8_t>(index)});
  WakeFeeder();
}

void KeyFeeder::WakeFeeder() {
  // One wake-up per sleep: a burst of keys given before the feeder has run
  // does not make a system call each.
  if (!sleeping_) return;
  sleeping_ = false;
  changed_.notify_all();
}

void KeyFeeder::Run() {
  std::vector<Event> batch;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      feeding_ = false;
      changed_.notify_all();  // for WaitUntilIdle
      sleeping_ = true;
      changed_.wait(lock, [this] { return ended_ || !queue_.empty(); });
      sleeping_ = false;
      if (ended_) break;
      // The whole queue at once: the window thread appends to an empty one
      // while this works through the batch without the lock.
      batch.swap(queue_);
      feeding_ = true;
    }
    bool open = true;
    for (auto it = batch.begin(); open && it != batch.end(); ++it) open = Feed(*it);
    batch.clear();
  }
  std::lock_guard lock(mutex_);
  exited_ = true;
  changed_.notify_all();
}

bool KeyFeeder::Feed(const Event& event) {
  if (!event.statusClick) {
    if (!KeyBufferPut(keys_, event.value)) return false;
    if (afterKey_) afterKey_();
    return true;
  }
  // Only this task puts keys now (the window thread queues behind it), so
  // the engine stays idle until the option command is in.
  if (!KeyBufferWaitIdle(keys_)) return false;
  const uint8_t code = statusCode_(event.value);
  if (code == 0) return true;
  return KeyBufferPut(keys_, OptionPrefix) && KeyBufferPut(keys_, code);
}

void KeyFeeder::Stop() {
  bool started;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    queue_.clear();
    started = started_;
    changed_.notify_all();
  }
  // A feeder waiting for room or for the engine's idleness gets on.
  KeyBufferClose(keys_);
  if (!started) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return exited_; });
}

void KeyFeeder::WaitUntilIdle() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ended_ || (queue_.empty() && !feeding_); });
    if (ended_) return;
  }
  KeyBufferWaitIdle(keys_);
}

}  // namespace tabulex
