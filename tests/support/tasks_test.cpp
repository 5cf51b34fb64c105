// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Task control: the registry, the per-task wakeups and the fatal reports.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "support/locks.h"
#include "support/tasks.h"
#include "tests/support/param_names.h"
#include "tests/support/time_limits.h"

namespace tabulex {
namespace {

using testkit::WaitUntil;
using Clock = std::chrono::steady_clock;

// Checks the task registry and its limit, the wakeup kept for a task, the mapping of urgencies,
// thread names and the fatal reports. The thread that runs the tests is itself the main task and
// takes one place in the registry. Tasks leave it by returning from their function, so the tests
// watch TaskCount fall back to learn that a task has ended. SuspendTask returns true for a
// time-out and false for a wakeup. Cases that abort run in the child process of a death test.
class TasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskControl();
    // This style runs the test binary afresh for the child instead of going on from a bare fork,
    // which matters in a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(TasksTest, StartingAgainKeepsTheMainTaskAndTheCount) {
  const uint32_t count = TaskCount();
  // SetUp calls this for every test in the same process, so a repeated call must not register the
  // main task twice.
  StartTaskControl();
  EXPECT_EQ(TaskCount(), count);
  EXPECT_TRUE(TaskExists(CurrentTaskId()));
  EXPECT_NE(CurrentTaskId(), 0u);
}

TEST_F(TasksTest, RegistryHoldsAtMostTaskLimitTasks) {
  // The loops below start at 1 because the main task fills one place; any other task still running
  // would make the last CreateTask fail.
  ASSERT_EQ(TaskCount(), 1u) << "only the main task may run here";
  Semaphore release = nullptr;
  CreateSemaphore(release, 0);
  for (uint32_t i = 1; i < TaskLimit; ++i) {
    ASSERT_TRUE(CreateTask(
        [release] {
          bool timedOut;
          // The limit lets the holders end by themselves if a failed ASSERT leaves the test before
          // the signals.
          TimedWait(release, 30000, timedOut);
        },
        NormalUrgency, "holder"));
  }
  EXPECT_EQ(TaskCount(), TaskLimit);
  EXPECT_FALSE(CreateTask([] {}, NormalUrgency, "one too many"));
  EXPECT_EQ(TaskCount(), TaskLimit);

  // One task ends: its place can be taken again.
  WaitUntil([release] { return SemaphoreCount(release) == -static_cast<int32_t>(TaskLimit - 1); },
            "every holder waiting");
  // With all holders queued, this releases exactly one of them and leaves no unit over for the
  // newcomer.
  Signal(release);
  WaitUntil([] { return TaskCount() == TaskLimit - 1; }, "one holder's end");
  EXPECT_TRUE(CreateTask(
      [release] {
        bool timedOut;
        TimedWait(release, 30000, timedOut);
      },
      NormalUrgency, "newcomer"));
  EXPECT_EQ(TaskCount(), TaskLimit);
  // TaskLimit - 1 signals serve the TaskLimit - 2 holders left and the newcomer. If the newcomer
  // has not queued yet, its unit is kept until it waits.
  for (uint32_t i = 1; i < TaskLimit; ++i) Signal(release);
  WaitUntil([] { return TaskCount() == 1; }, "every holder's end");
  DestroySemaphore(release);
}

TEST_F(TasksTest, AReturningTaskLeavesTheRegistry) {
  const uint32_t before = TaskCount();
  std::atomic<uint32_t> id{0};
  std::atomic<bool> finish{false};
  ASSERT_TRUE(CreateTask(
      [&] {
        id = CurrentTaskId();
        // Keeps the task registered while the checks below run; without it they would race its
        // return.
        WaitUntil([&] { return finish.load(); }, "the finish flag");
      },
      NormalUrgency, "short-lived"));
  // No task has the id 0, so 0 can stand for "not started yet".
  WaitUntil([&] { return id.load() != 0; }, "the task's start");
  EXPECT_TRUE(TaskExists(id));
  EXPECT_EQ(TaskCount(), before + 1);
  finish = true;
  WaitUntil([&] { return TaskCount() == before; }, "the task's end");
  EXPECT_FALSE(TaskExists(id));
  EXPECT_FALSE(ResumeTask(id));
}

TEST_F(TasksTest, ResumeTaskForAnUnknownIdChangesNothing) {
  const uint32_t before = TaskCount();
  for (uint32_t id : {0u, 0xFFFFFFFFu}) EXPECT_FALSE(ResumeTask(id)) << id;
  EXPECT_EQ(TaskCount(), before);
}

TEST_F(TasksTest, AWakeupBeforeTheSuspensionIsKeptAndATimeOutTakesNothing) {
  const uint32_t self = CurrentTaskId();
  // Resumed before it suspends: the suspension ends at once, not timed out.
  ASSERT_TRUE(ResumeTask(self));
  // The 20 s limit turns a lost wakeup into a failure instead of a hang.
  EXPECT_FALSE(SuspendTask(self, 20000));

  const auto start = Clock::now();
  // The suspension before used up the wakeup, so nothing is pending and the full 50 ms must pass.
  EXPECT_TRUE(SuspendTask(self, 50));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));

  // The time-out left nothing behind, and took nothing from a later wakeup.
  ASSERT_TRUE(ResumeTask(self));
  // A time-out that used up the later wakeup would make this return true. A wakeup left over would
  // instead have made the ResumeTask above the second pending one, which is fatal.
  EXPECT_FALSE(SuspendTask(self, 20000));
}

struct UrgencyCase {
  int urgency;
  TaskPriority priority;
};
// The rows fit one rule: limit the urgency to -32..95, add 64, then divide by 32 for the class and
// take the remainder as the level. So -1 gives 63, class 1 level 31, and 64 gives 128, class 4
// level 0.
const UrgencyCase UrgencyCases[] = {
    {15, {2, 15}},  // the calculator's task: regular class, level 15
    {0, {2, 0}},        {31, {2, 31}}, {-1, {1, 31}}, {-32, {1, 0}},
    {-1000000, {1, 0}},  // limited to the lowest
    {32, {3, 0}},       {64, {4, 0}},  {95, {4, 31}}, {1000000, {4, 31}},
};

class UrgencyTest : public ::testing::TestWithParam<UrgencyCase> {};

TEST_P(UrgencyTest, MapsToClassAndLevel) {
  EXPECT_EQ(PriorityForUrgency(GetParam().urgency), GetParam().priority);
}

INSTANTIATE_TEST_SUITE_P(Tasks, UrgencyTest, ::testing::ValuesIn(UrgencyCases),
                         [](const ::testing::TestParamInfo<UrgencyCase>& info) {
                           // The rows have no name field for RowName, and a test name may not hold
                           // a "-", so -32 becomes "urgency_minus_32".
                           const int u = info.param.urgency;
                           return u < 0 ? "urgency_minus_" + std::to_string(-u)
                                        : "urgency_" + std::to_string(u);
                         });

TEST_F(TasksTest, TasksRunWithTheirOwnIds) {
  constexpr int Tasks = 4;
  // Made at full size at once, because atomics cannot be moved if the vector grows. Each task
  // writes only its own element.
  std::vector<std::atomic<uint32_t>> ids(Tasks);
  const uint32_t before = TaskCount();
  for (int i = 0; i < Tasks; ++i) {
    ASSERT_TRUE(CreateTask([&ids, i] { ids[i] = CurrentTaskId(); }, i * 10, "id"));
  }
  WaitUntil([&] { return TaskCount() == before; }, "the tasks' end");
  for (int i = 0; i < Tasks; ++i) {
    EXPECT_NE(ids[i].load(), 0u);
    EXPECT_NE(ids[i].load(), CurrentTaskId());
    for (int j = 0; j < i; ++j) EXPECT_NE(ids[i].load(), ids[j].load());
  }
}

// The task's name is the thread's name in process lists and debuggers.
TEST_F(TasksTest, ATaskRunsUnderItsNameCutToFifteenBytes) {
  struct Case {
    const char* given;
    const char* shown;
  };
  for (const Case c : {Case{"Tabulex keys", "Tabulex keys"},
                       Case{"A name longer than fifteen", "A name longer t"}}) {
    std::promise<std::string> shown;
    ASSERT_TRUE(CreateTask(
        [&shown] {
          // The entry of the reading thread itself; /proc/self would give the name of the
          // process's main thread.
          std::ifstream comm("/proc/thread-self/comm");
          std::string name;
          std::getline(comm, name);
          shown.set_value(name);
        },
        0, c.given));
    EXPECT_EQ(shown.get_future().get(), c.shown);
  }
}

struct ReportCase {
  const char* name;
  void (*call)();
  const char* report;
};

// Kind 0 is reported as a mutex, 1 as an event and 7 as unknown. The code 4294967295 would print
// as -1 if it were taken as signed.
const ReportCase ReportCases[] = {
    {"fatal error", [] { FatalError("Something broke"); }, "Something broke\n"},
    {"mutex error", [] { SemaphoreError(0, 288); }, "Mutex semaphore error 288\n"},
    {"event error", [] { SemaphoreError(1, 300); }, "Event semaphore error 300\n"},
    {"other kind", [] { SemaphoreError(7, 4294967295u); }, "Unknown semaphore error 4294967295\n"},
    {"second pending wakeup",
     [] {
       // Nothing suspends in between, so the first wakeup stays pending and the second raises the
       // count to the reported 2.
       ResumeTask(CurrentTaskId());
       ResumeTask(CurrentTaskId());
     },
     "Post count = 2 for wakeup semaphore in ResumeTask\n"},
};

// Deriving from TasksTest runs its SetUp in the child too, so CurrentTaskId there names a
// registered task.
class FatalReportDeathTest : public TasksTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(FatalReportDeathTest, IsOneLineAndStopsTheProgram) {
  EXPECT_EXIT(GetParam().call(), ::testing::KilledBySignal(SIGABRT), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Tasks, FatalReportDeathTest, ::testing::ValuesIn(ReportCases),
                         testkit::RowName{});

}  // namespace
}  // namespace tabulex
