// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard's NumLock state, read and set as the user's keyboard has it
// (on X11 through the keyboard extension, XKB). Where there is no such
// keyboard (no X display), reading reports off and setting does nothing.

#include <memory>

namespace tabulex::platform {

class KeyboardLocks {
 public:
  virtual ~KeyboardLocks() = default;
  virtual bool QueryNumLock() = 0;
  virtual void SetNumLock(bool on) = 0;
};

// The keyboard of the X display named by DISPLAY; never null.
std::unique_ptr<KeyboardLocks> OpenKeyboardLocks();

}  // namespace tabulex::platform
