// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/x11_display.h"

#include <X11/Xlib.h>

namespace tabulex::platform::qt {

bool CanOpenX11Display(const char* name) {
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace tabulex::platform::qt
