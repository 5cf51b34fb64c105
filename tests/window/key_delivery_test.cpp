// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keys from a window thread that carries out the display updates: a whole
// dropped text goes in without the window thread ever waiting for the engine
// or the engine for the window thread, status clicks act on the state the
// keys before them leave, and nothing waits once the engine has ended.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "engine/calculator.h"
#include "platform/headless/counting_sound.h"
#include "platform/headless/headless_window_system.h"
#include "support/tasks.h"
#include "tests/window/window_fixture.h"
#include "window/panes.h"
#include "window/resources/main_dialog.h"

namespace tabulex {
namespace {

using windowtest::Trimmed;
using windowtest::WithinLimit;

// The calculator on the headless window system with a real window thread of
// its own: every display operation is handed to that thread and waited for,
// as on the Qt platform.
class KeyDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskControl();
    dir_ = std::filesystem::temp_directory_path() /
           ("tabulex-keys-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    windowSystem_.StartWindowThread();
    windowSystem_.RunOnWindowThread([this] { ASSERT_TRUE(display_.BindPanes(*dialog_)); });
    calc_ = std::make_unique<Calculator>(display_, sound_, (dir_ / "Tabulex.INI").string());
    calc_->StartCalcTask([this] { ended_.set_value(); });
  }
  void TearDown() override {
    if (!endSeen_) End();
    // The engine's last texts may still be on their way to the window
    // thread; the dialog they go to must outlive them.
    WithinLimit([&] { display_.WaitShown(); }, "the last texts");
    calc_.reset();
    std::filesystem::remove_all(dir_);
  }

  // On the window thread, as the window's handlers run.
  void OnWindowThread(const std::function<void()>& fn) {
    WithinLimit([&] { windowSystem_.RunOnWindowThread(fn); }, "the window thread");
  }
  void End() {
    OnWindowThread([this] { calc_->PutKey(KeyEsc); });
    auto ended = ended_.get_future();
    WithinLimit([&] { ended.wait(); }, "the engine's end");
    endSeen_ = true;
  }
  std::string Accumulator() const { return Trimmed(dialog_->Find(110)->Text()); }

  std::filesystem::path dir_;
  platform::HeadlessWindowSystem windowSystem_;
  std::unique_ptr<platform::HeadlessDialog> dialog_ =
      windowSystem_.CreateHeadlessDialog(resources::MainDialog);
  PaneDisplay display_{windowSystem_};
  platform::CountingSound sound_;
  std::unique_ptr<Calculator> calc_;
  std::promise<void> ended_;
  bool endSeen_ = false;
};

// 256 keys put from the window thread in one go, four times the key buffer:
// the window thread returns at once and goes on answering the engine's
// display updates. The result depends on every key, once and in order.
TEST_F(KeyDeliveryTest, DroppedTextDoesNotStallTheWindowThread) {
  std::string text;
  long expected = 0;
  for (int i = 0; text.size() < 250; ++i) {
    const int n = 10 + (i * 37) % 90;  // two digits
    const char sign = i == 0 ? '+' : (i % 3 == 0 ? '-' : '+');
    if (i > 0) text += sign;
    text += std::to_string(n);
    expected += sign == '-' ? -n : n;
  }
  text += '=';
  while (text.size() < 256) text.insert(text.begin(), '0');  // leading zeros change nothing
  ASSERT_EQ(text.size(), 256u);

  const uint64_t waitedBefore = windowSystem_.HandedOver();
  OnWindowThread([&] {
    for (char c : text) calc_->PutKey(static_cast<uint8_t>(c));
  });
  // The window thread answers while the engine works through the keys.
  constexpr int Answers = 20;
  for (int i = 0; i < Answers; ++i) OnWindowThread([] {});
  WithinLimit([&] { calc_->WaitUntilIdle(); }, "the engine's work on the keys");

  EXPECT_EQ(Accumulator(), std::to_string(expected));
  EXPECT_EQ(sound_.ErrorBeeps(), 0u);
  EXPECT_EQ(sound_.KeyClicks(), 256u);
  // Only this test waited for the window thread (the keys, the answers, the
  // wait until shown): the engine's updates were handed over without it.
  EXPECT_EQ(windowSystem_.HandedOver() - waitedBefore, 1u + Answers + 1u);
}

TEST_F(KeyDeliveryTest, NothingWaitsOnceTheEngineHasEnded) {
  End();
  OnWindowThread([&] {
    for (int i = 0; i < 1000; ++i) calc_->PutKey('1');
    for (int i = 0; i < 10; ++i) calc_->ToggleStatus(1 + i % 4);
  });
  EXPECT_EQ(calc_->Snapshot().options.base, 10u);
  EXPECT_EQ(sound_.KeyClicks(), 1u);  // the Esc only
}

// Esc, two keys and a status click in one go from the window thread, behind
// more keys than the buffer holds: the engine ends after the Esc, the
// feeder that waits for room or for an idle engine is let go, and the end
// comes.
TEST_F(KeyDeliveryTest, EscKeysAndAStatusClickAtOnceEndTheRun) {
  OnWindowThread([&] {
    for (int i = 0; i < 100; ++i) calc_->PutKey('7');
    calc_->PutKey(KeyEsc);
    calc_->PutKey('1');
    calc_->PutKey('2');
    calc_->ToggleStatus(2);
  });
  auto ended = ended_.get_future();
  WithinLimit([&] { ended.wait(); }, "the engine's end");
  endSeen_ = true;
  EXPECT_EQ(calc_->Snapshot().options.base, 10u);  // the click came after the Esc
}

// The clicks come before the engine has worked on the option command: each
// one still takes the base one step on from what it finds.
TEST_F(KeyDeliveryTest, QuickStatusClicksFollowTheKeysBeforeThem) {
  OnWindowThread([&] {
    calc_->PutKey(OptionPrefix);
    calc_->PutKey(OptionOctal);
    calc_->ToggleStatus(2);
    calc_->ToggleStatus(2);
  });
  WithinLimit([&] { calc_->WaitUntilIdle(); }, "the engine's work on the keys");
  EXPECT_EQ(calc_->Snapshot().options.base, 16u);  // octal, then decimal, then hexadecimal
  EXPECT_EQ(Trimmed(dialog_->Find(142)->Text()), "Hex");
}

}  // namespace
}  // namespace tabulex
