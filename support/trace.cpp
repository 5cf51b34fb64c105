// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/trace.h"

#include <memory>
#include <mutex>

#include "platform/mutex.h"
#include "support/text.h"

namespace tabulex {
namespace {

// Text goes through the Trace functions to one process-wide TraceWriter, which cuts it into pieces
// that fit the row and writes them at its own cursor. Char and Cardinal end in String, so wrapping
// is decided there alone. The first write makes the screen and the writer, so it too needs
// TraceLock held.
constexpr uint32_t DefaultColumns = 80;
constexpr uint32_t DefaultLastRow = 24;

}  // namespace

TraceWriter::TraceWriter(platform::CharacterScreen& screen)
    : screen_(screen),
      columns_(screen.Columns() > 0 ? screen.Columns() : DefaultColumns),
      lastRow_(screen.Rows() > 0 ? screen.Rows() - 1 : DefaultLastRow) {
  const platform::ScreenPosition start = screen.StartCursor();
  row_ = start.row <= lastRow_ ? start.row : lastRow_;
  column_ = start.column <= columns_ ? start.column : columns_;
}

void TraceWriter::String(std::string_view s) {
  s = UpToNul(s);
  while (!s.empty()) {
    // A full row wraps only when more text comes; without this, k would stay 0 and the loop never
    // end. At column 78 of 80, 5 characters become 2 and 3.
    if (column_ == columns_) NewLine();
    const std::size_t k = std::min<std::size_t>(s.size(), columns_ - column_);
    screen_.WriteAt({row_, column_}, s.substr(0, k));
    column_ += static_cast<uint32_t>(k);
    s.remove_prefix(k);
  }
}

void TraceWriter::Char(char c) { String(std::string_view(&c, 1)); }

void TraceWriter::Cardinal(uint32_t n) {
  // Higher digits go first: 256 recurses with 25, then 2, and writes 2, 5, 6.
  if (n > 9) Cardinal(n / 10);
  Char(static_cast<char>('0' + n % 10));
}

void TraceWriter::NewLine() {
  if (row_ < lastRow_) {
    ++row_;
    column_ = 0;
    screen_.MoveCursor({row_, 0});
  } else {
    screen_.ScrollUp();
    row_ = lastRow_;
    column_ = 0;
  }
}

// --- the process's trace -----------------------------------------------------

namespace {

// Process-wide and never destroyed: a fatal report may come from any thread
// at any time, also while the process is ending.
struct ProcessTrace {
  platform::RecursiveMutex lock;
  std::unique_ptr<platform::CharacterScreen> screen;
  std::unique_ptr<TraceWriter> writer;
};

ProcessTrace& Trace() {
  static ProcessTrace* const trace = new ProcessTrace;
  return *trace;
}

// Called with the lock held.
TraceWriter& Writer() {
  ProcessTrace& trace = Trace();
  if (!trace.writer) {
    // The writer keeps a reference to the screen, so the screen must exist first.
    trace.screen = platform::OpenProcessScreen();
    trace.writer = std::make_unique<TraceWriter>(*trace.screen);
  }
  return *trace.writer;
}

}  // namespace

void StartTrace() { (void)Trace(); }

// The result is dropped, since SemaphoreError itself calls TraceLock.
void TraceLock() { (void)Trace().lock.Lock(); }
void TraceUnlock() { (void)Trace().lock.Unlock(); }
void TraceString(std::string_view s) { Writer().String(s); }
void TraceChar(char c) { Writer().Char(c); }
void TraceCardinal(uint32_t n) { Writer().Cardinal(n); }
void TraceNewLine() { Writer().NewLine(); }

}  // namespace tabulex
