// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The key feeder over a key buffer whose consumer is the test: a long
// dropped text never makes the window thread wait, the slot kept for a
// put-back stays free, and Stop ends the feeding whatever the feeder waits
// for. Then a calculator whose tasks cannot be started: the owner hears one
// error beep and is told at once that the calculator has ended, whichever of
// its two tasks (the key feeder or CalcTask) could not be made.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "engine/calculator.h"
#include "engine/key_feeder.h"
#include "support/keybuffer.h"
#include "support/tasks.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/time_limits.h"

namespace tabulex {
namespace {

using testkit::WaitUntil;
using testkit::Watchdog;

// A feeder over a buffer of its own; the test takes the keys. The status
// code of field i is 'A' + i - 1, and every key put is counted as clicked.
class KeyFeederTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTaskControl(); }
  void TearDown() override {
    if (!stopped_) Stop();
    feeder_.reset();
    KeyBufferDestroy(keys_);
  }

  void Open(uint32_t size) {
    KeyBufferCreate(keys_, size);
    feeder_ = std::make_unique<KeyFeeder>(
        keys_, [](int index) { return static_cast<uint8_t>('A' + index - 1); },
        [this] { ++clicks_; });
    ASSERT_TRUE(feeder_->Start());
  }
  void Stop() {
    Watchdog limit("Stop");
    feeder_->Stop();
    stopped_ = true;
  }
  std::string Take(size_t n) {
    Watchdog limit("the keys");
    std::string keys;
    while (keys.size() < n) keys += static_cast<char>(KeyBufferGet(keys_));
    return keys;
  }

  KeyBuffer keys_ = nullptr;
  std::unique_ptr<KeyFeeder> feeder_;
  std::atomic<int> clicks_{0};
  bool stopped_ = false;
};

std::string Digits(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

// A typed key goes straight into the buffer, in the window thread's own
// call, and clicks there: one hand-over, to the engine. Behind a full buffer
// keys wait in the queue.
TEST_F(KeyFeederTest, ATypedKeyGoesStraightIntoTheBuffer) {
  Open(4);
  feeder_->PutKey('1');
  EXPECT_EQ(KeyBufferFreeSlots(keys_), 3u);
  EXPECT_EQ(clicks_.load(), 1);
  for (char c : std::string("2345")) feeder_->PutKey(static_cast<uint8_t>(c));
  EXPECT_EQ(Take(5), "12345");  // '5' came through the feeder
  WaitUntil([&] { return clicks_.load() == 5; }, "the feeder's click");
}

// A dropped text four times the buffer: the window thread hands it all over
// at once while nobody takes a key; the feeder fills the buffer up to the
// slot a put-back may need and puts the rest as keys are taken.
TEST_F(KeyFeederTest, ALongTextNeverMakesTheWindowThreadWait) {
  Open(64);
  const std::string text = Digits(256);
  {
    Watchdog limit("PutKey");
    for (char c : text) feeder_->PutKey(static_cast<uint8_t>(c));
  }
  WaitUntil([&] { return KeyBufferFreeSlots(keys_) == 0; }, "a full buffer");
  EXPECT_EQ(Take(256), text);
  WaitUntil([&] { return clicks_.load() == 256; }, "a click for every key");
}

// The engine's pattern: a put-back after every Get, while the feeder streams
// a long text into a small buffer. A put into the slot of the Get would make
// the put-back drop a key.
TEST_F(KeyFeederTest, ThePutBackSlotStaysFreeWhileTheFeederStreams) {
  Open(4);
  const std::string text = Digits(2000);
  for (char c : text) feeder_->PutKey(static_cast<uint8_t>(c));
  Watchdog limit("the keys");
  std::string taken;
  while (taken.size() < text.size()) {
    const uint8_t c = KeyBufferGet(keys_);
    KeyBufferUnget(keys_, c);
    taken += static_cast<char>(KeyBufferGet(keys_));
  }
  EXPECT_EQ(taken, text);
}

// Stop while the feeder waits for room in a full buffer, with keys still
// queued behind it: it returns, the feeder ends, and nothing is fed after.
TEST_F(KeyFeederTest, StopWithKeysInFlightAndAFullBuffer) {
  Open(4);
  for (char c : Digits(100)) feeder_->PutKey(static_cast<uint8_t>(c));
  WaitUntil([&] { return KeyBufferFreeSlots(keys_) == 0; }, "a full buffer");
  Stop();
  feeder_->PutKey('x');
  feeder_->ToggleStatus(1);
  EXPECT_EQ(Take(4), "0123");  // what was in stays there
  EXPECT_EQ(KeyBufferFreeSlots(keys_), 3u);
  EXPECT_FALSE(KeyBufferHasKey(keys_));
}

// A status click waits for the engine to have done all it can with the keys
// before it; here the engine ends instead (an Esc before the click), so the
// feeder would wait for an idleness that never comes. Clicks and keys keep
// coming from the window thread while the engine stops.
TEST_F(KeyFeederTest, AStatusClickRacingTheEndNeverHangs) {
  std::minstd_rand random(11);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Open(64);
    std::atomic<bool> consumerDone{false};
    const uint32_t before = TaskCount();
    ASSERT_TRUE(CreateTask(
        [&] {
          while (KeyBufferGet(keys_) != KeyEsc) {
          }
          feeder_->Stop();
          consumerDone = true;
        },
        NormalUrgency, "engine"));
    {
      Watchdog limit("the window thread");
      feeder_->PutKey('1');
      feeder_->PutKey(KeyEsc);
      const int clicks = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < clicks; ++i) {
        if (random() % 2) std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
        feeder_->ToggleStatus(2);
        feeder_->PutKey('2');
      }
    }
    WaitUntil([&] { return consumerDone.load(); }, "the engine's end");
    // The engine's task and the feeder's.
    WaitUntil([&] { return TaskCount() + 1 == before; }, "the tasks' end");
    stopped_ = true;
    feeder_.reset();
    KeyBufferDestroy(keys_);
  }
}

// A click's option code is chosen when the keys before it have been taken
// and the consumer waits for more.
TEST_F(KeyFeederTest, AStatusClickWaitsForTheKeysBeforeIt) {
  Open(64);
  feeder_->PutKey('1');
  feeder_->ToggleStatus(3);
  feeder_->PutKey('2');
  EXPECT_EQ(Take(1), "1");
  EXPECT_EQ(Take(3), "oC2");
  // '2' came through the feeder, which clicks right after its put.
  WaitUntil([&] { return clicks_.load() >= 2; }, "the feeder's click");
  EXPECT_EQ(clicks_.load(), 2);  // the option command does not click
}

// Fills the task registry with tasks that wait until released, leaving a
// given number of places free.
class TaskRegistryFiller {
 public:
  explicit TaskRegistryFiller(uint32_t leaveFree) {
    while (TaskCount() + leaveFree < TaskLimit) {
      if (!CreateTask([this] { Park(); }, NormalUrgency, "filler")) break;
      ++parked_;
    }
  }
  ~TaskRegistryFiller() {
    const uint32_t before = TaskCount();
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    released.notify_all();
    // The registry frees a place when its task has ended.
    while (TaskCount() + parked_ > before) std::this_thread::yield();
  }

 private:
  void Park() {
    std::unique_lock lock(mutex_);
    released.wait(lock, [this] { return released_; });
  }
  std::mutex mutex_;
  std::condition_variable released;
  bool released_ = false;
  uint32_t parked_ = 0;
};

struct NoTaskCase {
  const char* name;
  uint32_t freePlaces;  // 0: not even the feeder starts; 1: the feeder, not CalcTask
};

class NoTaskTest : public test::EngineTest, public ::testing::WithParamInterface<NoTaskCase> {};

TEST_P(NoTaskTest, OneBeepAndTheEndAtOnce) {
  TaskRegistryFiller filler(GetParam().freePlaces);
  ASSERT_EQ(TaskCount() + GetParam().freePlaces, TaskLimit);
  Calculator calc(display, sound, SettingsFile());
  int told = 0;
  EXPECT_NO_THROW(calc.StartCalcTask([&] { ++told; }));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(sound.errorBeeps, 1);
  calc.PutKey('1');  // returns at once: nothing is fed any more
  calc.ToggleStatus(2);
}

INSTANTIATE_TEST_SUITE_P(Calculator, NoTaskTest,
                         ::testing::Values(NoTaskCase{"NoFeeder", 0}, NoTaskCase{"NoCalcTask", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tabulex
