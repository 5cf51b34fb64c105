// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A calculator running in its own CalcTask, driven key by key: after each
// batch of keys the test waits (with a time limit) until the engine has done
// all it can with them, so the display and the state can be read in between.

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <string_view>

#include "engine/calculator.h"
#include "support/keybuffer.h"
#include "tests/engine/engine_fixture.h"

namespace tabulex::test {

// Runs f in a thread of its own and stops the test binary when it does not
// return within the limit (a hung engine cannot be torn down).
template <typename F>
void WithinLimit(F f, std::string_view what) {
  auto result = std::async(std::launch::async, f);
  if (result.wait_for(EngineWaitLimit) != std::future_status::ready) {
    ADD_FAILURE() << what << " did not finish within the time limit";
    std::abort();
  }
}

class Session {
 public:
  Session(Display& display, platform::SoundDevice& sound, const std::string& settingsFile)
      : calc_(display, sound, settingsFile) {
    calc_.StartCalcTask([this] { done_.set_value(); });
    Idle();
  }
  ~Session() {
    if (!ended_) End();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Type(std::string_view keys) {
    for (char k : keys) calc_.PutKey(static_cast<uint8_t>(k));
    Idle();
  }
  void Toggle(int index) {
    calc_.ToggleStatus(index);
    Idle();
  }
  // Esc, then the wait for the task's saved end.
  void End() {
    ended_ = true;
    calc_.PutKey(KeyEsc);
    auto done = done_.get_future();
    WithinLimit([&] { done.wait(); }, "the engine's end");
  }
  Calculator& Calc() { return calc_; }

 private:
  void Idle() {
    WithinLimit([this] { calc_.WaitUntilIdle(); }, "the engine's work on the keys");
  }

  Calculator calc_;
  std::promise<void> done_;
  bool ended_ = false;
};

}  // namespace tabulex::test
