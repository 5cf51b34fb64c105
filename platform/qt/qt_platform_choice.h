// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform Qt is to start on, chosen and checked before Qt starts: Qt
// aborts the program when the platform it tries has no plugin or no server.

#include <string>

namespace tabulex::platform::qt {

// When neither -platform nor QT_QPA_PLATFORM names a platform: X11 when an X
// server answers on DISPLAY (also XWayland under a Wayland desktop), else
// Wayland when a compositor answers and Qt's Wayland plugin is installed; the
// choice goes into QT_QPA_PLATFORM. A platform named, or each of a ";" list,
// is checked the same way: its plugin installed and, for X11 and Wayland, a
// server that answers.
// Returns empty when Qt can start; otherwise one line that says why not
// ("no X server answers on display :5").
std::string ChooseQtPlatform(int argc, char** argv);

}  // namespace tabulex::platform::qt
