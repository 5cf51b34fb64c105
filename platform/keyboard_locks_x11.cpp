// SPDX-License-Identifier: GPL-3.0-or-later
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/keyboard_locks.h"

namespace tabulex::platform {

namespace {

// NumLock through XKB: the locked modifiers of the core keyboard. The mask
// that NumLock sets is looked up, not assumed (it is Mod2 on most layouts).
class XkbKeyboardLocks final : public KeyboardLocks {
 public:
  explicit XkbKeyboardLocks(Display* display) : display_(display) {
    if (display_ != nullptr) numLockMask_ = XkbKeysymToModifiers(display_, XK_Num_Lock);
  }
  ~XkbKeyboardLocks() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XkbKeyboardLocks(const XkbKeyboardLocks&) = delete;
  XkbKeyboardLocks& operator=(const XkbKeyboardLocks&) = delete;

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

}  // namespace

std::unique_ptr<KeyboardLocks> OpenKeyboardLocks() {
  // A connection of its own: the toolkit's is not shared across layers.
  Display* display = XOpenDisplay(nullptr);
  if (display != nullptr) {
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbLibraryVersion(&major, &minor) ||
        !XkbQueryExtension(display, nullptr, nullptr, nullptr, &major, &minor)) {
      XCloseDisplay(display);
      display = nullptr;
    }
  }
  return std::make_unique<XkbKeyboardLocks>(display);
}

}  // namespace tabulex::platform
