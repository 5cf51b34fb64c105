// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NumLock while the calculator runs: at the start the keypad gets the state
// in which the user left it at the end of the last run (the NumLock option),
// and at the end it gets back the state it had before the start, while the
// option takes the state the user leaves this run in.

#include "platform/keyboard_locks.h"

namespace tabulex {

class NumLockKeeper {
 public:
  explicit NumLockKeeper(platform::KeyboardLocks& keyboard) : keyboard_(keyboard) {}
  void AtStart(bool option);
  // Returns the new option.
  bool AtEnd();

 private:
  platform::KeyboardLocks& keyboard_;
  bool foundAtStart_ = false;
};

}  // namespace tabulex
