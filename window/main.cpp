// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tabulex: the calculator's window.
//
// --help and --version are answered on standard output before anything else
// is opened. Without a window system to connect to (no display, or no
// platform plugin that could open it), the program says why in one line on
// standard error, gives the error beep and ends with status 1 before the
// toolkit could abort. When the display goes away during the run, the
// toolkit ends the process from within its loop; the exit routine then lets
// the window save the run before the process ends with status 1.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/process.h"
#include "platform/qt/qt_window_system.h"
#include "platform/sound.h"
#include "settings/settings_place.h"
#include "support/version.h"
#include "window/app.h"
#include "window/command_line.h"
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
constexpr int ExitBadArgument = 2;

// Prints text on standard output; a failed write is an error, as for any
// program whose output is read.
int PrintAndEnd(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fputs("tabulex: cannot write standard output\n", stderr);
  return ExitBadArgument;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The settings file of this run: a Tabulex.INI in the current directory where
// there is one, else the one in the configuration directory (made once the
// window system is open, so that a start without a display makes nothing).
std::string SettingsFileOfRun() {
  return tabulex::ChooseSettingsFile(
      {tabulex::DefaultSettingsFile, Environment("XDG_CONFIG_HOME"), Environment("HOME")});
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tabulex;
  const CommandLine commandLine = ParseCommandLine(argc, argv);
  switch (commandLine.action) {
    case CommandLine::Action::Help: return PrintAndEnd(CommandLineHelp());
    case CommandLine::Action::Version: return PrintAndEnd(VersionText("tabulex"));
    case CommandLine::Action::Error:
      std::fprintf(stderr, "tabulex: %s\nTry 'tabulex --help'.\n", commandLine.error.c_str());
      return ExitBadArgument;
    case CommandLine::Action::Run: break;
  }
  std::unique_ptr<platform::SoundDevice> sound = platform::OpenSystemSound();
  std::string problem;
  windowSystem = platform::OpenQtWindowSystem(argc, argv, &problem);
  if (!windowSystem) {
    std::fprintf(stderr, "tabulex: %s\n", problem.c_str());
    sound->Beep(platform::ErrorBeepTone.hz, platform::ErrorBeepTone.ms);
    return ExitNoWindowSystem;
  }
  if (!platform::AddExitRoutine(&ReleaseWindowSystem)) {
    ErrorBox(*windowSystem, nullptr, "Cannot load exit list", platform::MessageBoxKind::Error,
             true);
    return ExitNoWindowSystem;
  }
  const int status = RunTabulex(*windowSystem, *sound, SettingsFileOfRun());
  ReleaseWindowSystem();
  return status;
}
