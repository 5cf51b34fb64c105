// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window on the headless window system, run as the program runs it:
// a thread of its own is the window thread (MainWindow::Run), and the test
// gives it input as the platform would, on that thread.

#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/calculator.h"
#include "platform/headless/counting_sound.h"
#include "platform/headless/headless_window_system.h"
#include "platform/keyboard_locks.h"
#include "settings/ini.h"
#include "settings/run_settings.h"
#include "support/tasks.h"
#include "tests/support/temp_dir.h"
#include "window/main_window.h"
#include "window/panes.h"

namespace tabulex::windowtest {

constexpr std::chrono::seconds Limit{60};

// Runs f on a thread of its own; a hang stops the binary, since the threads
// involved still use the test's objects.
inline void WithinLimit(const std::function<void()>& f, const char* what) {
  auto result = std::async(std::launch::async, f);
  if (result.wait_for(Limit) != std::future_status::ready) {
    ADD_FAILURE() << what << " did not finish within the time limit";
    std::abort();
  }
}

inline std::string Trimmed(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A fresh directory for one test, removed at the end.
using ScratchDir = testkit::TempDir;

// A keyboard whose NumLock is a flag, with a count of the changes.
class FakeKeyboard final : public platform::KeyboardLocks {
 public:
  bool numLock = false;
  int sets = 0;
  bool QueryNumLock() override { return numLock; }
  void SetNumLock(bool on) override {
    numLock = on;
    ++sets;
  }
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTaskControl(); }
  void TearDown() override {
    if (runner_.joinable()) Close();
  }

  // Starts the window (and with it the calculator) on its own window thread.
  void Open() {
    runSettings_ = std::make_unique<RunSettings>(SettingsFile());
    calculator_ = std::make_unique<Calculator>(display_, sound_, runSettings_->Handle());
    window_ = std::make_unique<MainWindow>(windowSystem_, display_, *calculator_, keyboard_,
                                           *runSettings_, errors_);
    runner_ = std::thread([this] { window_->Run(); });
    ASSERT_TRUE(windowSystem_.WaitForWindowThread(Limit));
  }
  // Closes the window as the window manager does and waits for the handshake
  // to end the window's life.
  void Close() {
    OnWindowThread([this] { window_->OnClose(); });
    WithinLimit([this] { runner_.join(); }, "the closing handshake");
  }
  void OnWindowThread(const std::function<void()>& fn) {
    WithinLimit([&] { windowSystem_.RunOnWindowThread(fn); }, "the window thread");
  }
  void Idle() {
    WithinLimit([this] { calculator_->WaitUntilIdle(); }, "the engine's work");
  }
  void Type(std::string_view keys) {
    OnWindowThread([&] {
      for (char c : keys) window_->OnCharacter(static_cast<uint8_t>(c));
    });
    Idle();
  }

  platform::HeadlessDialog& Dialog() const {
    return dynamic_cast<platform::HeadlessDialog&>(*window_->Window());
  }
  std::string Text(ControlId id) const { return Trimmed(Dialog().Find(id)->Text()); }
  std::string SettingsFile() const { return dir_ / settingsName_; }
  // Joins the window thread once the run has ended by itself.
  void AwaitEnd() {
    WithinLimit([this] { runner_.join(); }, "the end of the run");
  }

  ScratchDir dir_;
  std::string settingsName_ = "Tabulex.INI";  // within dir_
  platform::HeadlessWindowSystem windowSystem_;
  PaneDisplay display_{windowSystem_};
  platform::CountingSound sound_;
  FakeKeyboard keyboard_;
  std::ostringstream errors_;  // what the window tells on standard error
  std::unique_ptr<RunSettings> runSettings_;
  std::unique_ptr<Calculator> calculator_;
  std::unique_ptr<MainWindow> window_;
  std::thread runner_;
};

}  // namespace tabulex::windowtest
