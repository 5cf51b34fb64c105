// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a Wayland compositor answers, asked before Qt is started: Qt's
// Wayland plugin aborts the program when it cannot connect.

namespace tabulex::platform::qt {

// True when the compositor's socket accepts a connection, found as the
// Wayland client library finds it: WAYLAND_SOCKET (a connection given by the
// parent), else WAYLAND_DISPLAY ("wayland-0" when unset), an absolute path or
// a name in XDG_RUNTIME_DIR. The connection is closed again at once.
bool CanConnectWaylandDisplay();

}  // namespace tabulex::platform::qt
