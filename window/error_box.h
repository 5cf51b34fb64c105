// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one way of showing an error text: a message box without a
// title, optionally after the desktop's error alarm. The user sees only two
// such texts, "Cannot load exit list" and "GpiConvert failed".

#include <string_view>

#include "platform/window_system.h"

namespace tabulex {

// owner null: the desktop. Returns when the box has been dismissed.
void ErrorBox(platform::WindowSystem& windowSystem, platform::Dialog* owner, std::string_view text,
              platform::MessageBoxKind kind, bool alarm);

}  // namespace tabulex
