// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard's NumLock state, read and set as the user's keyboard has it
// (on X11 through the keyboard extension, XKB). Where there is no such
// keyboard (no X display), reading reports off and setting does nothing.

#include <memory>

struct _XDisplay;  // Xlib's Display

namespace tabulex::platform {

class KeyboardLocks {
 public:
  virtual ~KeyboardLocks() = default;
  virtual bool QueryNumLock() = 0;
  virtual void SetNumLock(bool on) = 0;
};

// The keyboard of the window system's own X connection, so that no other
// connection is opened for it: the window system's platform defines this
// (platform/qt: the connection of Qt's X11 platform). Off the X11 platform
// (offscreen, Wayland) it is the keyboard without locks. Call it on the
// window thread once the window system is open, and drop the result before
// the window system closes. Never null.
std::unique_ptr<KeyboardLocks> OpenKeyboardLocks();

// NumLock through XKB on an X connection that outlives the result (which
// leaves it open); with a null display, or a server without XKB, the keyboard
// without locks. Calls come from one thread at a time.
std::unique_ptr<KeyboardLocks> XkbKeyboardLocks(_XDisplay* display);

}  // namespace tabulex::platform
