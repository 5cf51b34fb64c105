// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The optional crash reporter: loading by name or from the program's
// directory, the hook around every created task, and a refusal that is final.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/module.h"
#include "support/exception_report.h"
#include "support/locks.h"
#include "support/tasks.h"
#include "tests/support/time_limits.h"

namespace tabulex {
namespace {

// The probe library is built next to this test and is not on the library
// path, so loading it by its bare name needs the program-directory search.
constexpr const char* ProbeName = "libtabulex_exception_probe.so";

class Probe {
 public:
  Probe() : library_(platform::SharedLibrary::Load(platform::ProgramDirectory() + ProbeName)) {}
  bool Loaded() const { return library_ != nullptr; }
  void SetResult(int r) { Call<void (*)(int)>("ProbeSetResult")(r); }
  int Installs() { return Call<int (*)()>("ProbeInstalls")(); }
  void DelayNextInstall(int ms) { Call<void (*)(int)>("ProbeDelayNextInstall")(ms); }
  int Inside() { return Call<int (*)()>("ProbeInside")(); }
  int Uninstalls() { return Call<int (*)()>("ProbeUninstalls")(); }
  int BadArguments() { return Call<int (*)()>("ProbeBadArguments")(); }

 private:
  template <typename F>
  F Call(const char* name) {
    return reinterpret_cast<F>(library_->FindRoutine(name));
  }
  std::unique_ptr<platform::SharedLibrary> library_;
};

TEST(ExceptionReportTest, MissingLibraryOrRoutineLeavesTasksUnhooked) {
  for (const char* library : {"libtabulex-no-such-reporter.so", "libm.so.6"}) {
    ExceptionReporter reporter;
    reporter.Load(library);
    EXPECT_FALSE(reporter.Loaded()) << library;
    ExceptionRegistration registration;
    EXPECT_FALSE(reporter.Hook(registration)) << library;
  }
}

TEST(ExceptionReportTest, EveryTaskIsHookedAndUnhooked) {
  Probe probe;
  ASSERT_TRUE(probe.Loaded());
  probe.SetResult(0);
  // The process's reporter, loaded by bare name before task control starts.
  ProcessExceptionReporter().Load(ProbeName);
  ASSERT_TRUE(ProcessExceptionReporter().Loaded());
  StartTaskControl();
  EXPECT_EQ(probe.Installs(), 0) << "the main task is not hooked";

  const uint32_t before = TaskCount();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(CreateTask([] {}, NormalUrgency, "hooked"));
  testkit::WaitUntil([&] { return TaskCount() == before; }, "the tasks' end");
  EXPECT_EQ(probe.Installs(), 3);
  EXPECT_EQ(probe.Uninstalls(), 3);
  EXPECT_EQ(probe.BadArguments(), 0);
}

// A task starting up holds the registry while its crash-reporter hook is
// installed. A slow hook therefore holds up a Signal's ResumeTask after the
// Signal has taken the waiter's node, and the waiter's time runs out first:
// the waiter must still get that unit, and the late wakeup must not cut its
// next wait short.
TEST(ExceptionReportTest, ASignalWhoseWakeupComesAfterTheTimeOutIsNotLost) {
  Probe probe;
  ASSERT_TRUE(probe.Loaded());
  probe.SetResult(0);
  ProcessExceptionReporter().Load(ProbeName);
  StartTaskControl();
  ASSERT_TRUE(ProcessExceptionReporter().Loaded());

  Semaphore s = nullptr;
  CreateSemaphore(s, 0);
  std::atomic<int> firstTimedOut{-1}, secondTimedOut{-1};
  std::atomic<int64_t> secondWaitMs{0};
  const uint32_t before = TaskCount();
  ASSERT_TRUE(CreateTask(
      [&] {
        bool timedOut;
        TimedWait(s, 20, timedOut);
        firstTimedOut = timedOut;
        const auto start = std::chrono::steady_clock::now();
        TimedWait(s, 20, timedOut);
        secondWaitMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
        secondTimedOut = timedOut;
      },
      NormalUrgency, "waiter"));
  testkit::WaitUntil([&] { return SemaphoreCount(s) == -1; }, "the waiter queued");

  probe.DelayNextInstall(150);
  ASSERT_TRUE(CreateTask([] {}, NormalUrgency, "slow to start"));
  testkit::WaitUntil([&] { return probe.Inside() == 1; }, "the slow hook");
  Signal(s);  // takes the node at once, but resumes only after the hook

  testkit::WaitUntil([&] { return TaskCount() == before; }, "the tasks' end");
  EXPECT_EQ(firstTimedOut.load(), 0) << "the unit was handed over";
  EXPECT_EQ(secondTimedOut.load(), 1);
  EXPECT_GE(secondWaitMs.load(), 20) << "the next wait ended early";
  EXPECT_EQ(SemaphoreCount(s), 0);
  DestroySemaphore(s);
}

TEST(ExceptionReportTest, ARefusalIsFinal) {
  Probe probe;
  ASSERT_TRUE(probe.Loaded());
  const int installsBefore = probe.Installs();
  probe.SetResult(1);
  ExceptionReporter reporter;
  reporter.Load(ProbeName);
  ExceptionRegistration registration;
  EXPECT_FALSE(reporter.Hook(registration));
  probe.SetResult(0);
  EXPECT_FALSE(reporter.Hook(registration));
  EXPECT_EQ(probe.Installs() - installsBefore, 1);
}

}  // namespace
}  // namespace tabulex
