// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/key_list.h"

#include <utility>

#include "engine/key_codes.h"

namespace tabulex {

// Walks the steps once by index, behind a last-in-first-out stack that holds both put-back keys
// and the second byte of an option command.
KeyList::KeyList(std::vector<KeyStep> steps, CalcEngine& engine)
    : steps_(std::move(steps)), engine_(engine) {}

uint8_t KeyList::Get() {
  for (;;) {
    if (!ahead_.empty()) {
      const uint8_t c = ahead_.back();
      ahead_.pop_back();
      return c;
    }
    if (next_ == steps_.size()) return KeyEsc;
    const KeyStep step = steps_[next_++];
    if (step.kind == KeyStep::Key) {
      if (engine_.State().keyClick) engine_.KeyClick();
      return step.value;
    }
    const uint8_t code = engine_.StatusToggleCode(step.value);
    if (code == 0) continue;
    // Get returns one byte, so the code waits on the stack: for code 4 this call gives "o" and the
    // next one 4.
    ahead_.push_back(code);
    return OptionPrefix;
  }
}

}  // namespace tabulex
