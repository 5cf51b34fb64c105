// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tabulex: the calculator's window.
//
// Without a window system to connect to (no display, or no platform plugin
// that could open it), the program gives the error beep and ends with status
// 1 before the toolkit could abort. When the display goes away during the
// run, the toolkit ends the process from within its loop; the exit routine
// then lets the window save the run before the process ends with status 1.

#include <memory>

#include "platform/process.h"
#include "platform/qt/qt_window_system.h"
#include "platform/sound.h"
#include "platform/thread.h"
#include "window/app.h"
#include "window/error_box.h"

namespace {

// The window system lives until main returns; an exit that comes another way
// releases it in the exit routine, unless the display was lost: the run is
// then saved and the process ends there.
std::unique_ptr<tabulex::platform::WindowSystem> windowSystem;

void ReleaseWindowSystem() {
  if (windowSystem) tabulex::platform::EndIfDisplayLost(*windowSystem);
  windowSystem.reset();
}

constexpr int ExitNoWindowSystem = 1;

}  // namespace

int main(int argc, char** argv) {
  using namespace tabulex;
  platform::PrepareHeavyFence();  // while this is the only thread: the key buffer's fence
  std::unique_ptr<platform::SoundDevice> sound = platform::OpenSystemSound();
  windowSystem = platform::OpenQtWindowSystem(argc, argv);
  if (!windowSystem) {
    sound->Beep(platform::ErrorBeepTone.hz, platform::ErrorBeepTone.ms);
    return ExitNoWindowSystem;
  }
  if (!platform::AddExitRoutine(&ReleaseWindowSystem)) {
    ErrorBox(*windowSystem, nullptr, "Cannot load exit list", platform::MessageBoxKind::Error,
             true);
    return ExitNoWindowSystem;
  }
  const int status = RunTabulex(*windowSystem, *sound);
  ReleaseWindowSystem();
  return status;
}
