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
// Closing: Esc typed, Close, the window manager's close, or the end of the
// desktop session (a signal) puts Esc after the keys already given; the
// engine ends its loop and reports its end, which is posted to the window
// thread; the window then gives NumLock back and saves everything the run
// keeps (the engine's options and registers, the pane settings, its place)
// in one write of the settings file, and ends the loop. The window never
// goes away before the engine has ended. A lost display ends the run the
// same way, but on the spot: the window waits for the engine there, saves
// what it knows, and the process ends with status 1.
//
// A save that fails is told: with an error box when the user closed the
// window (someone is there to read it), and in every case with one line on
// standard error and the exit status 1.

#include <condition_variable>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

#include "engine/calculator.h"
#include "platform/keyboard_locks.h"
#include "platform/window_system.h"
#include "settings/run_settings.h"
#include "window/error_flash.h"
#include "window/numlock.h"
#include "window/pane_settings.h"
#include "window/panes.h"

namespace tabulex {

// The window's place and font are kept under this name in the settings file.
constexpr std::string_view MainWindowName = "MainFrame";

// The exit status of a run whose settings could not be saved, or whose
// display was lost.
constexpr int ExitRunFailed = 1;

class MainWindow final : public platform::DialogHandler, public platform::SessionHandler {
 public:
  // The calculator draws through display; both, the keyboard and the
  // settings file (the calculator's options come from it) outlive the
  // window. errors gets the lines that tell a lost display or a failed save.
  MainWindow(platform::WindowSystem& windowSystem, PaneDisplay& display, Calculator& calculator,
             platform::KeyboardLocks& keyboard, RunSettings& settings, std::ostream& errors);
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
  // Copies the accumulator's value as it shows, without the blanks that pad
  // it to its field.
  void OnCopyKey() override;
  // The engine has ended (posted from its task).
  void OnCalculatorDone();
  // The end from outside the window.
  void OnSessionEnd() override;
  void OnDisplayLost() override;

  // 0 after a run whose settings were saved; ExitRunFailed otherwise.
  int ExitStatus() const { return exitStatus_; }
  platform::Dialog* Window() const { return dialog_.get(); }
  platform::PopupMenu* Menu() const { return menu_.get(); }
  const PaneSettings& Settings() const { return settings_; }

 private:
  // What ends the run decides who is told of a failed save.
  enum class End : uint8_t { ByUser, BySession, DisplayLost };

  void ShowPopupMenu();
  // The accumulator stops showing the error beeps; before the dialog goes.
  void EndErrorFlash();
  void DropEmphasis(bool on);
  void TypeText(std::string_view text);
  // Everything the run keeps, in one write; a failure is told as end asks.
  void SaveRun(End end);
  void WaitForEngineEnd();

  platform::WindowSystem& windowSystem_;
  PaneDisplay& display_;
  Calculator& calculator_;
  NumLockKeeper numLock_;
  RunSettings& runSettings_;
  std::ostream& errors_;
  PaneSettings settings_;
  End end_ = End::ByUser;
  bool saved_ = false;
  int exitStatus_ = 0;
  // Set from CalcTask when the engine has ended.
  std::mutex engineEndMutex_;
  std::condition_variable engineEnded_;
  bool engineEnd_ = false;
  // Set from the start until the window is initialised, and while a harvest
  // runs: presentation changes then are not harvested.
  bool presParamGuard_ = true;
  bool dropEmphasis_ = false;
  std::unique_ptr<platform::Dialog> dialog_;
  std::unique_ptr<platform::PopupMenu> menu_;  // the last one popped up
  std::unique_ptr<ErrorFlash> errorFlash_;     // on the accumulator
};

}  // namespace tabulex
