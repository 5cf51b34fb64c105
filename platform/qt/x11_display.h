// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether an X server answers, asked before Qt is started: Qt's X11 plugin
// aborts the program when it cannot connect. Kept apart from the Qt sources,
// whose names the X11 headers' macros would clash with.

#include <cstdint>
#include <optional>

namespace tabulex::platform::qt {

// True when the display (the DISPLAY variable's when null) can be opened;
// the connection is closed again at once.
bool CanOpenX11Display(const char* name);

// Whether an xcb connection (an xcb_connection_t) has broken.
bool X11ConnectionBroken(void* connection);

// Sends what an xcb connection (an xcb_connection_t) has queued to the server.
void FlushX11Connection(void* connection);

struct X11Position {
  int32_t x = 0;
  int32_t y = 0;
};

// Where the server has a window's top-left corner on the screen now (a round
// trip); nothing when it cannot say.
std::optional<X11Position> X11WindowPosition(void* connection, uint32_t window);

}  // namespace tabulex::platform::qt
