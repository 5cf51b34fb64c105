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
  auto sendChanged = [this] {
    while (pending_ != 0) {
      const int field = std::countr_zero(pending_);
      pending_ &= pending_ - 1;
      Field& f = fields_[field];
      if (f.shownKnown && f.shown == f.next) continue;
      f.shown = f.next;
      f.shownKnown = true;
      Send(field, f.next.View());
    }
  };
  // Several texts reach the window in one hand-over.
  if (std::has_single_bit(pending_)) {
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
