// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared fixture for engine tests: a display that keeps the pane texts, a
// sound device that counts beeps and clicks, a settings file in a temporary
// directory of the test's own, and a runner that feeds a key script to a
// fresh Calculator running in its own CalcTask.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/calculator.h"
#include "support/tasks.h"

namespace tabulex::test {

// Longest wait for the engine in a test (sanitizer builds are slow).
constexpr std::chrono::seconds EngineWaitLimit{60};

class RecordingDisplay : public Display {
 public:
  std::array<std::string, 5> lineValue, lineLabel;
  std::array<std::string, 4> memory;
  std::string mode = "Alg", base = "Decimal", field = "Real", angle = "rad";
  int layouts = 0;
  int errorFlashes = 0;

  void ShowLineValue(int line, std::string_view text) override { lineValue.at(line) = text; }
  void ShowLineLabel(int line, std::string_view text) override { lineLabel.at(line) = text; }
  void ShowMemory(int reg, std::string_view text) override { memory.at(reg) = text; }
  void ShowMode(bool rpn) override { mode = rpn ? "RPN" : "Alg"; }
  void ShowBase(uint32_t b) override { base = std::to_string(b); }
  void ShowField(bool complex) override {
    field = complex ? "Cx" : "Real";
    ++layouts;
  }
  void ShowAngle(bool degrees) override { angle = degrees ? "deg" : "rad"; }
  void LayoutPanes() override { ++layouts; }
  void ShowErrorFlash() override { ++errorFlashes; }
};

class CountingSound : public platform::SoundDevice {
 public:
  std::atomic<int> errorBeeps{0}, clicks{0}, other{0};
  void Beep(uint32_t hz, uint32_t ms) override {
    if (platform::Tone{hz, ms} == platform::ErrorBeepTone)
      ++errorBeeps;
    else if (platform::Tone{hz, ms} == platform::KeyClickTone)
      ++clicks;
    else
      ++other;
  }
};

// Each test runs in a fresh temporary directory; settings go to Tabulex.INI there.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskControl();
    // A parameterised test's names hold "/": one directory, not a path.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = std::filesystem::temp_directory_path() /
           ("tabulex-engine-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string SettingsFile() const { return (dir_ / DefaultSettingsFile).string(); }

  // Runs keys (an Esc is added when the script has none) in a fresh
  // calculator's CalcTask, from start-up to the saved end. The display and
  // sound keep what the run left. Every error beep of the run is shown too.
  void Run(std::string_view keys) {
    Run(keys, display, sound);
    EXPECT_EQ(display.errorFlashes, sound.errorBeeps) << "error beeps the display did not show";
  }
  // The same on a display and a sound device of the test's own.
  void Run(std::string_view keys, Display& panes, platform::SoundDevice& speaker) {
    Calculator calc(panes, speaker, SettingsFile());
    std::promise<void> done;
    calc.StartCalcTask([&] { done.set_value(); });
    bool sawEsc = false;
    for (char k : keys) {
      calc.PutKey(static_cast<uint8_t>(k));
      if (static_cast<uint8_t>(k) == KeyEsc) {
        sawEsc = true;
        break;
      }
    }
    if (!sawEsc) calc.PutKey(KeyEsc);
    // A hung engine fails the test instead of hanging it (the calculator
    // cannot be destroyed while its task still runs, so the binary stops).
    if (done.get_future().wait_for(EngineWaitLimit) != std::future_status::ready) {
      ADD_FAILURE() << "the engine did not end within the time limit";
      std::abort();
    }
    finalState = calc.Snapshot();
  }

  // The text a line shows, without the blanks of its fixed-width field.
  std::string Line(int i) const { return Trim(display.lineValue.at(i)); }
  static std::string Trim(std::string s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
  }

  RecordingDisplay display;
  CountingSound sound;
  CalcSnapshot finalState;
  std::filesystem::path dir_;
};

// One row of a case table, on a calculator of its own.
template <typename Row>
class EngineTableTest : public EngineTest, public ::testing::WithParamInterface<Row> {};

}  // namespace tabulex::test
