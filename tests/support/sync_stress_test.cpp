// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Long randomized runs of the key buffer and the semaphores between tasks.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "support/keybuffer.h"
#include "support/locks.h"
#include "support/tasks.h"
#include "tests/support/time_limits.h"

namespace tabulex {
namespace {

using testkit::Eventually;
using testkit::WaitUntil;

class SyncStressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskControl();
    tasksBefore_ = TaskCount();
  }
  void WaitForTheTasks() {
    WaitUntil([this] { return TaskCount() == tasksBefore_; }, "the tasks' end",
              std::chrono::minutes(5));
  }
  uint32_t tasksBefore_ = 0;
};

constexpr uint32_t StressKeys = 1000000;
// With one slot every key is a sleep and a wake-up on each side.
constexpr uint32_t SingleSlotStressKeys = 100000;

uint8_t KeyCode(uint32_t i) { return static_cast<uint8_t>(i * 7 + (i >> 8)); }

// One producer, one consumer that now and then puts the key it just took
// back and takes it again: every key arrives once, in order.
TEST_F(SyncStressTest, AMillionKeysWithPutBacksArriveOnceInOrder) {
  for (uint32_t size : {64u, 1u}) {
    SCOPED_TRACE("buffer of " + std::to_string(size));
    const uint32_t keys = size == 1 ? SingleSlotStressKeys : StressKeys;
    KeyBuffer kb = nullptr;
    KeyBufferCreate(kb, size);
    std::atomic<uint32_t> received{0}, wrong{0}, putBacks{0};
    ASSERT_TRUE(CreateTask(
        [&] {
          for (uint32_t i = 0; i < keys; ++i) KeyBufferPut(kb, KeyCode(i));
        },
        NormalUrgency, "producer"));
    ASSERT_TRUE(CreateTask(
        [&] {
          std::minstd_rand random(size);
          for (uint32_t i = 0; i < keys; ++i) {
            uint8_t c = KeyBufferGet(kb);
            if (random() % 4 == 0) {
              KeyBufferUnget(kb, c);
              ++putBacks;
              c = KeyBufferGet(kb);
            }
            if (c != KeyCode(i)) ++wrong;
            ++received;
          }
        },
        NormalUrgency, "consumer"));
    WaitForTheTasks();
    EXPECT_EQ(received.load(), keys);
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_GT(putBacks.load(), 0u);
    EXPECT_EQ(KeyBufferFreeSlots(kb), size - 1);  // the last Get's slot is kept
    KeyBufferDestroy(kb);
  }
}

// The feeders' pattern around a status click: a few keys, then a wait until
// the consumer has worked through them and waits itself, again and again.
// Now and then either side pauses, so that the other surely goes to sleep
// and must be woken. No wakeup may be missed (a wait
// would then never end), and every key arrives once, in order.
TEST_F(SyncStressTest, KeysAndIdleWaitsInTurnNeverMissAWakeup) {
  constexpr uint32_t Rounds = 20000;
  constexpr auto Pause = std::chrono::microseconds(50);
  for (uint32_t size : {64u, 1u}) {
    SCOPED_TRACE("buffer of " + std::to_string(size));
    KeyBuffer kb = nullptr;
    KeyBufferCreate(kb, size);
    std::atomic<uint32_t> received{0}, wrong{0}, expected{0};
    std::atomic<bool> produced{false};
    ASSERT_TRUE(CreateTask(
        [&] {
          std::minstd_rand random(size + 7);
          uint32_t next = 0;
          for (uint32_t round = 0; round < Rounds; ++round) {
            if (random() % 16 == 0) std::this_thread::sleep_for(Pause);
            const uint32_t keys = 1 + random() % 5;
            for (uint32_t k = 0; k < keys; ++k) KeyBufferPut(kb, KeyCode(next++));
            KeyBufferWaitIdle(kb);
            if (received.load() != next) ++wrong;  // idle before all were taken
          }
          expected = next;
          produced = true;
        },
        NormalUrgency, "producer"));
    ASSERT_TRUE(CreateTask(
        [&] {
          std::minstd_rand random(size);
          for (uint32_t i = 0;; ++i) {
            uint8_t c = KeyBufferGet(kb);
            if (produced.load() && i == expected.load()) break;  // the end mark
            if (random() % 4 == 0) {
              KeyBufferUnget(kb, c);
              c = KeyBufferGet(kb);
            }
            if (c != KeyCode(i)) ++wrong;
            ++received;
            if (random() % 64 == 0) std::this_thread::sleep_for(Pause);
          }
        },
        NormalUrgency, "consumer"));
    WaitUntil([&] { return produced.load(); }, "the producer", std::chrono::minutes(5));
    KeyBufferPut(kb, 0);  // the end mark, taken once the consumer waits
    WaitForTheTasks();
    EXPECT_EQ(received.load(), expected.load());
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_EQ(KeyBufferFreeSlots(kb), size - 1);  // the last Get's slot is kept
    KeyBufferDestroy(kb);
  }
}

// A put-back after every Get, while a producer streams into a buffer of one
// or two slots: a put that took the slot of the Get would make the put-back
// drop the newest key. Every key arrives once, in order.
TEST_F(SyncStressTest, APutBackNeverLosesAKeyToAStreamingPut) {
  constexpr uint32_t Keys = 200000;
  for (uint32_t size : {1u, 2u}) {
    SCOPED_TRACE("buffer of " + std::to_string(size));
    KeyBuffer kb = nullptr;
    KeyBufferCreate(kb, size);
    std::atomic<uint32_t> received{0}, wrong{0};
    ASSERT_TRUE(CreateTask(
        [&] {
          for (uint32_t i = 0; i < Keys; ++i) KeyBufferPut(kb, KeyCode(i));
        },
        NormalUrgency, "producer"));
    ASSERT_TRUE(CreateTask(
        [&] {
          for (uint32_t i = 0; i < Keys; ++i) {
            const uint8_t c = KeyBufferGet(kb);
            KeyBufferUnget(kb, c);
            if (KeyBufferGet(kb) != c || c != KeyCode(i)) ++wrong;
            ++received;
          }
        },
        NormalUrgency, "consumer"));
    WaitForTheTasks();
    EXPECT_EQ(received.load(), Keys);
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_EQ(KeyBufferFreeSlots(kb), size - 1);
    KeyBufferDestroy(kb);
  }
}

// Waiters with short time limits race signallers, next to one waiter without
// a limit. No unit may be lost (every signal is taken in the end), no wakeup
// may end a later wait (each timed waiter also waits now and then on a
// semaphore of its own that nobody signals, and that wait must time out), and
// a time-out that races a Signal must not leave a queued waiter behind a
// positive count.
TEST_F(SyncStressTest, SignalsRacingTimeOutsAreNeitherLostNorSpurious) {
  constexpr int TimedWaiters = 5;
  constexpr int Signallers = 2;
  constexpr uint32_t SignalsEach = 5000;
  constexpr uint32_t Total = Signallers * SignalsEach;
  Semaphore s = nullptr;
  CreateSemaphore(s, 0);
  std::vector<Semaphore> silent(TimedWaiters, nullptr);
  for (Semaphore& q : silent) CreateSemaphore(q, 0);
  std::atomic<uint32_t> taken{0}, timeOuts{0}, spurious{0};
  std::atomic<int> signallersLeft{Signallers}, timedWaitersLeft{TimedWaiters};
  std::atomic<bool> stop{false}, unlimitedLeft{false};

  for (int w = 0; w < TimedWaiters; ++w) {
    ASSERT_TRUE(CreateTask(
        [&, w] {
          std::minstd_rand random(w + 1);
          for (uint32_t round = 0; !stop.load(); ++round) {
            bool timedOut;
            TimedWait(s, static_cast<int32_t>(random() % 3), timedOut);
            if (timedOut)
              ++timeOuts;
            else
              ++taken;
            if (round % 16 == 0) {
              TimedWait(silent[w], 1, timedOut);
              if (!timedOut) ++spurious;
            }
          }
          --timedWaitersLeft;
        },
        NormalUrgency, "timed waiter"));
  }
  ASSERT_TRUE(CreateTask(
      [&] {
        while (!stop.load()) {
          Wait(s);
          ++taken;
        }
        unlimitedLeft = true;
      },
      NormalUrgency, "waiter"));
  for (int g = 0; g < Signallers; ++g) {
    ASSERT_TRUE(CreateTask(
        [&, g] {
          std::minstd_rand random(100 + g);
          for (uint32_t i = 0; i < SignalsEach; ++i) {
            Signal(s);
            if (random() % 8 == 0) std::this_thread::yield();
            if (random() % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
          }
          --signallersLeft;
        },
        NormalUrgency, "signaller"));
  }
  WaitUntil([&] { return signallersLeft.load() == 0; }, "the signallers", std::chrono::minutes(5));
  const bool allTaken = Eventually([&] { return taken.load() >= Total; });
  // On a fast machine every signal may find a waiter in time; with nothing
  // left to take, the timed waiters go on until one of them times out.
  Eventually([&] { return timeOuts.load() > 0; });
  stop = true;
  WaitUntil([&] { return timedWaitersLeft.load() == 0; }, "the timed waiters");
  EXPECT_TRUE(allTaken) << "taken " << taken.load() << " of " << Total;
  EXPECT_EQ(taken.load(), Total);
  EXPECT_EQ(spurious.load(), 0u);
  EXPECT_GT(timeOuts.load(), 0u);
  // Now the only waiter left is the one without a limit. It has seen the stop
  // and left, or it waits (or is about to, having looked at stop just before
  // it was set): then it must be queued, count -1, and one more Signal
  // releases it.
  EXPECT_TRUE(Eventually([&] { return unlimitedLeft.load() || SemaphoreCount(s) == -1; },
                         std::chrono::seconds(5)))
      << "a waiter is queued behind a count of " << SemaphoreCount(s);
  if (!unlimitedLeft.load()) Signal(s);
  WaitForTheTasks();
  EXPECT_EQ(SemaphoreCount(s), 0);
  DestroySemaphore(s);
  for (Semaphore& q : silent) DestroySemaphore(q);
}

}  // namespace
}  // namespace tabulex
