// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system on Qt 6 Widgets, for the calculator's executable.

#include <memory>
#include <string>

#include "platform/window_system.h"

namespace tabulex::platform {

// Starts Qt's application object over argc and argv (both must outlive the
// result, which owns the application) and returns the window system; the
// calling thread becomes the window thread. Null when no window system can be
// reached (no display, no server answering, no platform plugin), before Qt
// could abort the program, and null too when an application object exists
// already; problem, when given, then says why in one line. The platform is
// chosen as qt_platform_choice.h says: X11 unless -platform or
// QT_QPA_PLATFORM names another, Wayland where there is no X display.
std::unique_ptr<WindowSystem> OpenQtWindowSystem(int& argc, char** argv,
                                                 std::string* problem = nullptr);

// For the program's exit routine, on the window thread: when the process is
// ending because the connection to the display broke (Qt's X11 platform
// then ends it from within the loop), the session handler's OnDisplayLost
// runs, and the process ends with status 1 without the rest of its exit.
// Otherwise nothing happens.
void EndIfDisplayLost(WindowSystem& windowSystem);

// For another Qt program of the project, before it makes its application
// object: chooses the platform as OpenQtWindowSystem does. Empty when Qt can
// start on it without aborting, else why not.
std::string PrepareQtPlatform(int argc, char** argv);

}  // namespace tabulex::platform
