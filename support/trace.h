// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Diagnostic trace: the last-resort text output of the support library, used
// for the one-line reports written just before a fatal stop. It writes on the
// process's character screen (standard error) at a cursor of its own, wraps
// long text at the right edge and scrolls at the bottom. Nothing it does can
// fail or stop the program.
//
// Callers hold TraceLock around each whole message, final new line included;
// the write operations themselves do not lock.

#include <cstdint>
#include <string_view>

#include "platform/screen.h"

namespace tabulex {

// The cursor logic over one screen. The process trace below uses one of these
// on the process's screen; tests use it on a screen of their own.
class TraceWriter {
 public:
  explicit TraceWriter(platform::CharacterScreen& screen);

  void String(std::string_view s);  // up to the first NUL
  void Char(char c);
  void Cardinal(uint32_t n);  // decimal, no leading zeros
  void NewLine();

  uint32_t Row() const { return row_; }
  uint32_t Column() const { return column_; }
  uint32_t Columns() const { return columns_; }
  uint32_t LastRow() const { return lastRow_; }

 private:
  platform::CharacterScreen& screen_;
  uint32_t columns_;
  uint32_t lastRow_;
  uint32_t row_;
  uint32_t column_;
};

// Makes the trace's lock; safe to call more than once. The screen itself is
// opened at the first write, so that the trace starts from the cursor where
// the terminal has it then.
void StartTrace();

void TraceLock();
void TraceUnlock();
void TraceString(std::string_view s);
void TraceChar(char c);
void TraceCardinal(uint32_t n);
void TraceNewLine();

}  // namespace tabulex
