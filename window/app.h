// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's main body over a window system that is already open: the
// modules brought up in order (task control with the crash reporter and the
// banner, the display state, the engine with its settings and key buffer),
// the main window run until the calculator has ended, and the exit status.

#include <string>

#include "engine/calc_state.h"
#include "platform/sound.h"
#include "platform/window_system.h"

namespace tabulex {

// Returns the process's exit status: 0 after a normal end, 1 when the
// settings could not be saved. settingsFile is read once at the start and
// written once at the end.
int RunTabulex(platform::WindowSystem& windowSystem, platform::SoundDevice& sound,
               const std::string& settingsFile = DefaultSettingsFile);

}  // namespace tabulex
