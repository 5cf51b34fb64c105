// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A calculator whose tasks cannot be started: the owner hears one error beep
// and is told at once that the calculator has ended, whichever of its two
// tasks (the key feeder or CalcTask) could not be made.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "engine/calculator.h"
#include "support/tasks.h"
#include "tests/engine/engine_fixture.h"

namespace tabulex {
namespace {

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
