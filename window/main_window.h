// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the only place where user input enters the program. It
// turns typed characters, popup-menu commands and the close request into key
// codes for the calculator, pops up the function menu, opens the quick help,
// turns a click on a status field into a status toggle, and runs the closing
// handshake with the calculator task.
//
// The handler methods are the main window's message rules; the rules of the
// pane controls (button 2 passed up to the window, button 1 on a status
// field) are the same methods, since the platform reports which control was
// hit. Everything here runs on the window thread, which never waits for the
// engine: keys and clicks go through the calculator's queue.
//
// Closing: Esc typed, Close, or the window manager's close puts Esc; the
// engine ends its loop, saves its options and reports its end, which is
// posted to the window thread; the window then saves its placement and ends
// the loop. The window never goes away before the engine has ended.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/calculator.h"
#include "platform/keyboard_locks.h"
#include "platform/window_system.h"
#include "window/numlock.h"
#include "window/pane_settings.h"
#include "window/panes.h"

namespace tabulex {

// The window's place and font are kept under this name in the settings file.
constexpr std::string_view MainWindowName = "MainFrame";

class MainWindow final : public platform::DialogHandler {
 public:
  // The calculator draws through display; both, and the keyboard, outlive
  // the window.
  MainWindow(platform::WindowSystem& windowSystem, PaneDisplay& display, Calculator& calculator,
             platform::KeyboardLocks& keyboard, std::string settingsFile = DefaultSettingsFile);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The window's whole life, on the window thread: made and initialised, the
  // calculator started, run until the engine has ended; then the popup menu
  // and the window are destroyed.
  void Run();

  // Made and initialised, the calculator started and the window shown;
  // Run calls this, tests call it to drive the window step by step.
  void Initialise();

  // The message rules.
  void OnCharacter(uint32_t code) override;
  void OnCtrlKey() override;
  void OnHelpKey() override;
  void OnButton1Down(platform::ControlId control) override;
  void OnButton2Down(platform::ControlId control) override;
  void OnMenuCommand(platform::CommandId id) override;
  void OnClose() override;
  void OnPresentationChanged(platform::ControlId control) override;
  bool OnDragOver(bool isText) override;
  void OnDragLeave() override;
  void OnDropText(std::string_view text) override;
  void OnPasteText(std::string_view text) override;
  // The engine has ended (posted from its task).
  void OnCalculatorDone();

  platform::Dialog* Window() const { return dialog_.get(); }
  platform::PopupMenu* Menu() const { return menu_.get(); }
  const PaneSettings& Settings() const { return settings_; }

 private:
  void ShowPopupMenu();
  void DropEmphasis(bool on);
  void TypeText(std::string_view text);

  platform::WindowSystem& windowSystem_;
  PaneDisplay& display_;
  Calculator& calculator_;
  NumLockKeeper numLock_;
  std::string settingsFile_;
  PaneSettings settings_;
  // Set from the start until the window is initialised, and while a harvest
  // runs: presentation changes then are not harvested.
  bool presParamGuard_ = true;
  bool dropEmphasis_ = false;
  std::unique_ptr<platform::Dialog> dialog_;
  std::unique_ptr<platform::PopupMenu> menu_;  // the last one popped up
};

}  // namespace tabulex
