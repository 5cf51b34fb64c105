// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Locks and counting semaphores, run between real tasks.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <thread>
#include <vector>

#include "support/locks.h"
#include "support/tasks.h"
#include "tests/support/param_names.h"
#include "tests/support/time_limits.h"

namespace tabulex {
namespace {

using testkit::WaitUntil;
using Clock = std::chrono::steady_clock;

// Runs the lock and the counting semaphore between real tasks and checks that misuse aborts the
// process with a fixed report. Each test starts task control first, since waiting needs a
// registered task, and then works on a lock or semaphore of its own. SemaphoreCount serves as the
// probe: above zero it is the units kept, below zero the number of queued waiters, so a test can
// wait until a task is really queued instead of guessing at the timing. Misuse runs in the child
// process of a death test, because it ends the program.
class LocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskControl();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(LocksTest, OwnerMayLockAgainAndOthersGetItOnlyAfterTheLastUnlock) {
  LockHandle lock = nullptr;
  CreateLock(lock);
  Lock(lock);
  Lock(lock);
  std::atomic<int> step{0};
  std::atomic<int> takenAtStep{-1};
  ASSERT_TRUE(CreateTask(
      [&] {
        Lock(lock);
        // Read while the lock is held: 1 would mean that the first Unlock already released it, 2
        // that both were needed.
        takenAtStep = step.load();
        Unlock(lock);
      },
      NormalUrgency, "locker"));
  // The locker is surely counted here, as it cannot end while this task holds the lock.
  const uint32_t before = TaskCount();
  step = 1;
  Unlock(lock);
  // Time for the locker to get in too early. A slow locker only makes the check weaker and cannot
  // fail the test.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  step = 2;
  Unlock(lock);
  WaitUntil([&] { return takenAtStep.load() >= 0; }, "the other task's lock");
  EXPECT_EQ(takenAtStep.load(), 2);
  // The locker may still be inside Unlock after it set takenAtStep, so the lock is closed only
  // once the task has ended.
  WaitUntil([&] { return TaskCount() < before; }, "the task's end");
  CloseLock(lock);
  EXPECT_EQ(lock, nullptr);
}

TEST_F(LocksTest, ReleaseByANonOwnerIsAFatalMutexError) {
  EXPECT_EXIT(
      {
        LockHandle lock = nullptr;
        CreateLock(lock);
        std::promise<void> held;
        std::thread owner([&] {
          Lock(lock);
          // Set only after Lock returns, so the Unlock below surely meets a lock that another
          // thread owns; the long sleep keeps it owned.
          held.set_value();
          std::this_thread::sleep_for(std::chrono::hours(1));
        });
        owner.detach();
        held.get_future().wait();
        Unlock(lock);
      },
      ::testing::KilledBySignal(SIGABRT), "Mutex semaphore error 1\n");
}

TEST_F(LocksTest, SignalBeforeWaitIsKept) {
  Semaphore s = nullptr;
  CreateSemaphore(s, 0);
  Signal(s);
  EXPECT_EQ(SemaphoreCount(s), 1);
  Wait(s);
  EXPECT_EQ(SemaphoreCount(s), 0);
  DestroySemaphore(s);
  EXPECT_EQ(s, nullptr);
}

TEST_F(LocksTest, WaitersAreReleasedInTheOrderTheyQueued) {
  const uint32_t tasksBefore = TaskCount();
  Semaphore s = nullptr;
  CreateSemaphore(s, 0);
  std::mutex orderMutex;
  std::vector<int> order;
  constexpr int Waiters = 4;
  for (int i = 0; i < Waiters; ++i) {
    ASSERT_TRUE(CreateTask(
        [&, i] {
          Wait(s);
          std::lock_guard<std::mutex> hold(orderMutex);
          order.push_back(i);
        },
        NormalUrgency, "waiter"));
    // The next waiter starts only when this one is queued.
    WaitUntil([&] { return SemaphoreCount(s) == -(i + 1); }, "waiter queued");
  }
  for (int i = 0; i < Waiters; ++i) {
    Signal(s);
    // Signalling the next waiter before this one has stored its number would let two released
    // tasks race for orderMutex, and the order would no longer show the queue.
    WaitUntil(
        [&] {
          std::lock_guard<std::mutex> hold(orderMutex);
          return static_cast<int>(order.size()) == i + 1;
        },
        "one waiter released");
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(SemaphoreCount(s), 0);
  WaitUntil([&] { return TaskCount() == tasksBefore; }, "the waiters' end");
  DestroySemaphore(s);
}

TEST_F(LocksTest, TimedWaitTakesAUnitAtOnceOrTimesOutLeavingTheCount) {
  Semaphore s = nullptr;
  CreateSemaphore(s, 1);
  bool timedOut = true;
  TimedWait(s, 1000, timedOut);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(SemaphoreCount(s), 0);

  // A timeout of 0 (or less) is taken as 1 ms.
  for (int32_t timeout : {0, -5, 30}) {
    const auto start = Clock::now();
    TimedWait(s, timeout, timedOut);
    const auto waited = Clock::now() - start;
    EXPECT_TRUE(timedOut) << timeout;
    // Only a lower bound, as a busy machine may wake the task late: -5 must wait at least 1 ms, 30
    // at least 30 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(std::max(timeout, 1))) << timeout;
    EXPECT_EQ(SemaphoreCount(s), 0) << timeout;
  }
  // The timed-out waiter left the queue: a Signal now stays as a unit.
  Signal(s);
  // A waiter still counted would have left -1 behind, and the Signal would then give 0 instead of
  // 1.
  EXPECT_EQ(SemaphoreCount(s), 1);
  DestroySemaphore(s);
}

TEST_F(LocksTest, AThreadThatIsNoTaskMaySignalATask) {
  Semaphore s = nullptr;
  CreateSemaphore(s, 0);
  std::thread signaller([&] {
    // Waiting for -1 makes the Signal wake a queued task rather than leave a unit for a later
    // wait.
    WaitUntil([&] { return SemaphoreCount(s) == -1; }, "the main task queued");
    Signal(s);
  });
  bool timedOut = true;
  TimedWait(s, 20000, timedOut);
  signaller.join();
  EXPECT_FALSE(timedOut);
  DestroySemaphore(s);
}

struct FatalCase {
  const char* name;
  void (*call)();
  const char* report;
};

const FatalCase FatalCases[] = {
    {"wait on null", [] { Wait(nullptr); }, "Wait on nonexistent semaphore\n"},
    {"timed wait on null",
     [] {
       bool timedOut;
       TimedWait(nullptr, 10, timedOut);
     },
     "Wait on nonexistent semaphore\n"},
    {"signal on null", [] { Signal(nullptr); }, "Signal on nonexistent semaphore\n"},
    {"initial count out of range",
     [] {
       Semaphore s;
       // One more than the largest signed 32-bit value, which the last test shows to be accepted.
       CreateSemaphore(s, 2147483648u);
     },
     "Semaphore count out of range\n"},
    {"wait by a thread that is no task",
     [] {
       Semaphore s;
       CreateSemaphore(s, 0);
       // The count is 0, so Wait has to suspend its caller, and this plain std::thread was never
       // registered as a task.
       std::thread([s] { Wait(s); }).join();
     },
     "SuspendTask for a thread that is not a task\n"},
};

class LockMisuseDeathTest : public LocksTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(LockMisuseDeathTest, IsFatalWithItsReport) {
  EXPECT_EXIT(GetParam().call(), ::testing::KilledBySignal(SIGABRT), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Semaphores, LockMisuseDeathTest, ::testing::ValuesIn(FatalCases),
                         testkit::RowName{});

TEST_F(LocksTest, TheLargestCountAllowedIsFine) {
  Semaphore s = nullptr;
  CreateSemaphore(s, 2147483647u);
  EXPECT_EQ(SemaphoreCount(s), 2147483647);
  DestroySemaphore(s);
}

}  // namespace
}  // namespace tabulex
