// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/app.h"

#include <memory>

#include "engine/calculator.h"
#include "platform/keyboard_locks.h"
#include "support/tasks.h"
#include "window/main_window.h"
#include "window/panes.h"

namespace tabulex {

int RunTabulex(platform::WindowSystem& windowSystem, platform::SoundDevice& sound,
               const std::string& settingsFile) {
  // Task control registers this thread as the main task and loads the
  // optional crash reporter, before any task starts.
  StartTaskControl();
  // The display state (narrow values until the engine says otherwise), then
  // the engine: cleared state, options and registers loaded, key buffer made.
  PaneDisplay display(windowSystem);
  Calculator calculator(display, sound, settingsFile);
  std::unique_ptr<platform::KeyboardLocks> keyboard = platform::OpenKeyboardLocks();
  MainWindow window(windowSystem, display, calculator, *keyboard, settingsFile);
  window.Run();
  return 0;
}

}  // namespace tabulex
