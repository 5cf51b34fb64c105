// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/keyboard_locks.h"

namespace tabulex::platform {

namespace {

// NumLock through XKB: the locked modifiers of the core keyboard. The mask
// that NumLock sets is looked up, not assumed (it is Mod2 on most layouts).
// A display of null, or a mask of 0, is the keyboard without locks.
class XkbLocks final : public KeyboardLocks {
 public:
  explicit XkbLocks(Display* display) : display_(display) {
    if (display_ != nullptr) numLockMask_ = XkbKeysymToModifiers(display_, XK_Num_Lock);
  }

  bool QueryNumLock() override {
    if (display_ == nullptr || numLockMask_ == 0) return false;
    XkbStateRec state{};
    if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return false;
    return (state.locked_mods & numLockMask_) != 0;
  }

  void SetNumLock(bool on) override {
    if (display_ == nullptr || numLockMask_ == 0) return;
    XkbLockModifiers(display_, XkbUseCoreKbd, numLockMask_, on ? numLockMask_ : 0);
    XSync(display_, False);  // in effect when this returns
  }

 private:
  Display* display_;
  unsigned int numLockMask_ = 0;
};

bool HasXkb(Display* display) {
  int major = XkbMajorVersion, minor = XkbMinorVersion;
  return XkbLibraryVersion(&major, &minor) &&
         XkbQueryExtension(display, nullptr, nullptr, nullptr, &major, &minor);
}

}  // namespace

std::unique_ptr<KeyboardLocks> XkbKeyboardLocks(_XDisplay* display) {
  return std::make_unique<XkbLocks>(display != nullptr && HasXkb(display) ? display : nullptr);
}

}  // namespace tabulex::platform
