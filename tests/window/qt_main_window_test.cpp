// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the Qt platform (offscreen): real key events in (to the
// accumulator, which holds the focus), pane texts out; a menu command chosen by its mnemonic; quick-help windows; and
// the closing handshake, which ends the window's loop only after the engine.
//
// The window runs as in the program: MainWindow::Run on this thread, which is
// Qt's window thread. A driver thread gives it input through
// RunOnWindowThread, as the platform's events would arrive, and waits for the
// engine's results between the steps.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "engine/calculator.h"
#include "platform/headless/counting_sound.h"
#include "platform/qt/qt_probe.h"
#include "platform/qt/qt_window_system.h"
#include "settings/ini.h"
#include "support/tasks.h"
#include "tests/window/window_fixture.h"
#include "window/main_window.h"
#include "window/panes.h"

namespace tabulex::windowtest {
namespace {

namespace probe = platform::qt_probe;

class Driver {
 public:
  Driver(platform::WindowSystem& ws, MainWindow& window) : ws_(ws), window_(window) {}

  void OnWindowThread(const std::function<void()>& fn) {
    WithinLimit([&] { ws_.RunOnWindowThread(fn); }, "the window thread");
  }
  platform::Dialog& Dialog() { return *window_.Window(); }
  std::string Text(ControlId id) {
    std::string text;
    OnWindowThread([&] { text = Trimmed(Dialog().ControlFromId(id)->Text()); });
    return text;
  }
  // Waits until the control shows the text; false after the limit.
  bool Shows(ControlId id, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Text(id) != text) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Keys as the window system delivers them: to the accumulator, which
  // holds the focus, and from there to the calculator.
  void Type(std::string_view keys) {
    OnWindowThread([&] {
      for (char c : keys) probe::TypeIntoWindow(Dialog(), c);
    });
  }
  bool AccumulatorHasFocus() {
    bool focused = false;
    OnWindowThread([&] { focused = probe::HasFocus(*Dialog().ControlFromId(110)); });
    return focused;
  }
  size_t HelpWindows() {
    size_t n = 0;
    OnWindowThread([&] {
      for (const std::string& title : probe::OpenWindowTitles())
        n += title == "Quick help for Tabulex";
    });
    return n;
  }

 private:
  platform::WindowSystem& ws_;
  MainWindow& window_;
};

TEST(QtMainWindow, KeysMenuHelpAndTheClosingHandshake) {
  StartTaskControl();
  ScratchDir dir;
  const std::string settings = dir / "Tabulex.INI";
  static int argc = 1;
  static char name[] = "window_qt_test";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::unique_ptr<platform::WindowSystem> ws = platform::OpenQtWindowSystem(argc, argv);
  ASSERT_NE(ws, nullptr);
  {
    PaneDisplay display(*ws);
    platform::CountingSound sound;
    FakeKeyboard keyboard;
    RunSettings runSettings(settings);
    Calculator calculator(display, sound, runSettings.Handle());
    MainWindow window(*ws, display, calculator, keyboard, runSettings, std::cerr);

    bool stayedOpen = false;
    std::thread driver([&] {
      Driver d(*ws, window);
      d.Type("12*3=");
      EXPECT_TRUE(d.Shows(110, "36"));
      EXPECT_TRUE(d.AccumulatorHasFocus());

      // Ctrl alone: the menu opens as it comes up again.
      d.OnWindowThread([&] {
        probe::PressKey(d.Dialog(), probe::Key::Control);
        probe::ReleaseKey(d.Dialog(), probe::Key::Control);
      });
      d.OnWindowThread([] { probe::TypeInMenu("q"); });  // s~qrt: a prefix function
      d.Type("9=");
      EXPECT_TRUE(d.Shows(110, "3"));
      EXPECT_TRUE(d.Shows(141, "Alg"));

      d.OnWindowThread([&] { probe::PressKey(d.Dialog(), probe::Key::F1); });
      d.OnWindowThread([&] { probe::PressKey(d.Dialog(), probe::Key::F1); });
      EXPECT_EQ(d.HelpWindows(), 2u);
      d.OnWindowThread([] {
        probe::PressEscapeIn("Quick help for Tabulex");
        probe::ProcessEvents(20);
      });
      EXPECT_EQ(d.HelpWindows(), 1u);

      // Close: the window stays until the engine has ended and saved.
      d.OnWindowThread([&] {
        EXPECT_FALSE(probe::AskToClose(d.Dialog()));
        stayedOpen = probe::Visible(d.Dialog());
      });
    });
    // On this thread, Qt's: a watchdog stops the binary should it hang.
    std::promise<void> ended;
    std::thread watchdog([done = ended.get_future()] {
      if (done.wait_for(Limit) != std::future_status::ready) {
        ADD_FAILURE() << "the window did not close within the time limit";
        std::abort();
      }
    });
    window.Run();  // returns after the handshake
    ended.set_value();
    watchdog.join();
    driver.join();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(sound.ErrorBeeps(), 0u);
  }
  ws.reset();

  IniHandle ini = IniOpen(settings, false);
  ASSERT_NE(ini, nullptr);
  uint32_t size = 0;
  EXPECT_TRUE(IniQuerySize(ini, "WindowPos", "MainFrame", size));
  EXPECT_EQ(size, 8u);
  EXPECT_TRUE(IniQuerySize(ini, "Font", "Acc", size));
  IniClose(ini);
}

}  // namespace
}  // namespace tabulex::windowtest
