// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// NumLock on the X connection that Qt's X11 platform has open: the program
// opens no connection of its own for it.

#include <QGuiApplication>

#include "platform/keyboard_locks.h"

namespace tabulex::platform {

std::unique_ptr<KeyboardLocks> OpenKeyboardLocks() {
  const auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return XkbKeyboardLocks(x11 != nullptr ? x11->display() : nullptr);
}

}  // namespace tabulex::platform
