// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/numlock.h"

namespace tabulex {

// Both methods query NumLock before setting it, so AtStart, which must run first, saves what AtEnd
// restores.
void NumLockKeeper::AtStart(bool option) {
  foundAtStart_ = keyboard_.QueryNumLock();
  keyboard_.SetNumLock(option);
}

bool NumLockKeeper::AtEnd() {
  const bool option = keyboard_.QueryNumLock();
  keyboard_.SetNumLock(foundAtStart_);
  return option;
}

}  // namespace tabulex
