// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/app.h"

#include <iostream>
#include <memory>

#include "engine/calculator.h"
#include "platform/keyboard_locks.h"
#include "settings/run_settings.h"
#include "support/tasks.h"
#include "window/main_window.h"
#include "window/panes.h"

namespace tabulex {

int RunTabulex(platform::WindowSystem& windowSystem, platform::SoundDevice& sound,
               const std::string& settingsFile) {
  // Task control registers this thread as the main task and loads the
  // optional crash reporter, before any task starts.
  StartTaskControl();
  // The settings file, read once for the whole run; the display state
  // (narrow values until the engine says otherwise), then the engine:
  // cleared state, options and registers loaded, key buffer made.
  RunSettings settings(settingsFile);
  PaneDisplay display(windowSystem);
  Calculator calculator(display, sound, settings.Handle());
  std::unique_ptr<platform::KeyboardLocks> keyboard = platform::OpenKeyboardLocks();
  MainWindow window(windowSystem, display, calculator, *keyboard, settings, std::cerr);
  window.Run();
  return window.ExitStatus();
}

}  // namespace tabulex
