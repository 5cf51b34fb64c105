// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pane_texts.h"

#include <bit>

namespace tabulex {

void PaneTexts::SetLineValue(int line, std::string_view text) {
  if (text.size() > FieldText::Capacity) {
    // Longer than any text the engine composes: given at once, in its turn,
    // and what the line shows is unknown from then on.
    Flush();
    fields_[ValueField(line)].shownKnown = false;
    Send(ValueField(line), text);
    return;
  }
  Field& f = fields_[ValueField(line)];
  if (f.shownKnown && f.next.View() == text) return;
  f.next.Assign(text);
  pending_ |= 1u << ValueField(line);
}

void PaneTexts::FlushPending() {
  // Only the fields whose text differs from what the display shows go out; a
  // field set away and back again since the last flush stays as it is.
  uint32_t changed = 0;
  for (uint32_t bits = pending_; bits != 0; bits &= bits - 1) {
    const int field = std::countr_zero(bits);
    const Field& f = fields_[field];
    if (!f.shownKnown || !(f.shown == f.next)) changed |= 1u << field;
  }
  pending_ = 0;
  auto sendChanged = [this, changed] {
    for (uint32_t bits = changed; bits != 0; bits &= bits - 1) {
      const int field = std::countr_zero(bits);
      Field& f = fields_[field];
      f.shown = f.next;
      f.shownKnown = true;
      Send(field, f.next.View());
    }
  };
  // Several texts reach the window in one hand-over.
  if (changed == 0) return;
  if (std::has_single_bit(changed)) {
    sendChanged();
  } else {
    display_.ShowTogether(sendChanged);
  }
}

void PaneTexts::Send(int field, std::string_view text) {
  if (field < ShownStackLines) {
    display_.ShowLineLabel(field, text);
  } else if (field < 2 * ShownStackLines) {
    display_.ShowLineValue(field - ShownStackLines, text);
  } else {
    display_.ShowMemory(field - 2 * ShownStackLines, text);
  }
}

}  // namespace tabulex
