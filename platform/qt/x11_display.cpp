// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/x11_display.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace tabulex::platform::qt {

// Through xcb, as Qt's X11 plugin connects: a connection and the server's
// answer to it, without the extension queries that opening an Xlib display
// adds.
bool CanOpenX11Display(const char* name) {
  xcb_connection_t* connection = xcb_connect(name, nullptr);
  const bool answered = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);  // also for a connection that failed
  return answered;
}

bool X11ConnectionBroken(void* connection) {
  return xcb_connection_has_error(static_cast<xcb_connection_t*>(connection)) != 0;
}

void FlushX11Connection(void* connection) { xcb_flush(static_cast<xcb_connection_t*>(connection)); }

std::optional<X11Position> X11WindowPosition(void* connection, uint32_t window) {
  auto* c = static_cast<xcb_connection_t*>(connection);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen == nullptr) return std::nullopt;
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, window, screen->root, 0, 0), nullptr);
  if (reply == nullptr) return std::nullopt;
  const X11Position at{reply->dst_x, reply->dst_y};
  free(reply);
  return at;
}

}  // namespace tabulex::platform::qt
