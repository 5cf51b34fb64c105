// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/error_box.h"

namespace tabulex {

// Sounds the alarm, if asked for, before showing the box, since that call returns only on
// dismissal.
void ErrorBox(platform::WindowSystem& windowSystem, platform::Dialog* owner, std::string_view text,
              platform::MessageBoxKind kind, bool alarm) {
  if (alarm) windowSystem.Alarm();
  windowSystem.ShowMessageBox(owner, text, kind);
}

}  // namespace tabulex
