// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the stack and memory panes as the engine composes them, given
// to the display in one go before the engine waits for a key (or after a run
// of waiting keys), beeps or changes a status field, and only where they
// differ from what the display was given last. Keys that redraw the stack
// several times (a reduction and the push of the next operator, every key of a
// pasted text) so reach the panes once, with their final texts: while the
// engine waits for a key or a tone sounds, the panes show what they showed
// when every redraw went to them at once. Only the engine writes these panes,
// so what it gave them last is what they show.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/calc_state.h"
#include "engine/display.h"
#include "engine/field_text.h"

namespace tabulex {

class PaneTexts {
 public:
  explicit PaneTexts(Display& display) : display_(display) {}

  // line 0..4, reg 0..3.
  void SetLineLabel(int line, const FieldText& text) { Set(LabelField(line), text); }
  void SetLineValue(int line, const FieldText& text) { Set(ValueField(line), text); }
  void SetLineValue(int line, std::string_view text);
  void SetMemory(int reg, const FieldText& text) { Set(MemoryField(reg), text); }

  // Gives the display every text that changed since it was last given one.
  void Flush() {
    if (pending_ != 0) FlushPending();
  }

 private:
  static constexpr int FieldCount = 2 * ShownStackLines + ShownMemoryCount;
  static constexpr int LabelField(int line) { return line; }
  static constexpr int ValueField(int line) { return ShownStackLines + line; }
  static constexpr int MemoryField(int reg) { return 2 * ShownStackLines + reg; }

  struct Field {
    FieldText shown;  // what the display was given last, when shownKnown
    FieldText next;   // what it is to show
    bool shownKnown = false;
  };

  void Set(int field, const FieldText& text) {
    Field& f = fields_[field];
    if (f.next == text && f.shownKnown) return;
    f.next = text;
    pending_ |= 1u << field;
  }
  void FlushPending();
  void Send(int field, std::string_view text);

  Display& display_;
  std::array<Field, FieldCount> fields_{};
  uint32_t pending_ = 0;  // bit f: fields_[f].next may differ from what the display shows
};

}  // namespace tabulex
