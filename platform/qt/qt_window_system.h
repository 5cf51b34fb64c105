// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system on Qt 6 Widgets, for the calculator's executable.

#include <memory>

#include "platform/window_system.h"

namespace tabulex::platform {

// Starts Qt's application object over argc and argv (both must outlive the
// result, which owns the application) and returns the window system; the
// calling thread becomes the window thread. Null when no window system can be
// reached (no display, no X server answering, no platform plugin), before Qt
// could abort the program; null too when an application object exists
// already. Unless QT_QPA_PLATFORM or -platform says otherwise, the X11
// platform is used (through XWayland under a Wayland desktop).
std::unique_ptr<WindowSystem> OpenQtWindowSystem(int& argc, char** argv);

// For the program's exit routine, on the window thread: when the process is
// ending because the connection to the display broke (Qt's X11 platform
// then ends it from within the loop), the session handler's OnDisplayLost
// runs, and the process ends with status 1 without the rest of its exit.
// Otherwise nothing happens.
void EndIfDisplayLost(WindowSystem& windowSystem);

// For another Qt program of the project, before it makes its application
// object: chooses the platform as OpenQtWindowSystem does and tells whether Qt
// can start on it without aborting.
bool PrepareQtPlatform(int argc, char** argv);

}  // namespace tabulex::platform
