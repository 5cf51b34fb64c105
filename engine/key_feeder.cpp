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
  std::lock_guard lock(mutex_);
  if (ended_) return;
  queue_.push_back({false, code});
  WakeFeeder();
}

void KeyFeeder::ToggleStatus(int index) {
  std::lock_guard lock(mutex_);
  if (ended_) return;
  queue_.push_back({true, static_cast<uint8_t>(index)});
  WakeFeeder();
}

bool KeyFeeder::Ended() { return ended_.load(); }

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
      inFlight_ = 0;
      changed_.notify_all();  // for WaitUntilIdle
      // Streaming into a full buffer may have put this task on the engine's
      // CPU; waiting for new keys, it may run anywhere again. That is a
      // system call, made without the lock that PutKey takes.
      if (queue_.empty() && !ended_) {
        lock.unlock();
        KeyBufferReleaseCpu(keys_);
        lock.lock();
      }
      sleeping_ = true;
      changed_.wait(lock, [this] { return ended_ || !queue_.empty(); });
      sleeping_ = false;
      if (ended_) break;
      // The whole queue at once: the window thread appends to an empty one
      // while this works through the batch without the lock.
      batch.swap(queue_);
      inFlight_ = batch.size();
    }
    for (const Event& event : batch) {
      if (Ended()) break;
      Feed(event);
    }
    batch.clear();
  }
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  // Stop takes keys until it sees finished_; this key ends its last wait.
  KeyBufferPut(keys_, KeyEsc);
  std::lock_guard lock(mutex_);
  exited_ = true;
  changed_.notify_all();
}

void KeyFeeder::Feed(const Event& event) {
  if (!event.statusClick) {
    KeyBufferPutKeepingRoom(keys_, event.value);
    if (afterKey_) afterKey_();
    return;
  }
  KeyBufferWaitIdle(keys_);
  if (Ended()) return;  // the idleness was Stop's, not the engine's
  const uint8_t code = statusCode_(event.value);
  if (code == 0) return;
  KeyBufferPutKeepingRoom(keys_, OptionPrefix);
  KeyBufferPutKeepingRoom(keys_, code);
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
  if (!started) return;
  const auto finished = [this] {
    std::lock_guard lock(mutex_);
    return finished_;
  };
  // Every Get frees a slot for a feeder waiting for room; a Get on the empty
  // buffer lets a feeder waiting for the engine's idleness on.
  do {
    (void)KeyBufferGet(keys_);
  } while (!finished());
}

void KeyFeeder::WaitUntilIdle() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ended_ || (queue_.empty() && inFlight_ == 0); });
    if (ended_) return;
  }
  KeyBufferWaitIdle(keys_);
}

}  // namespace tabulex
