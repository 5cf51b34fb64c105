// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process's character screen, as the diagnostic trace sees it: a grid of
// rows and columns with a cursor, written at given positions and scrolled up
// by whole lines. Results are not reported: a failed write leaves the screen
// as it was.

#include <cstdint>
#include <memory>
#include <string_view>

namespace tabulex::platform {

struct ScreenPosition {
  uint32_t row = 0;
  uint32_t column = 0;
};

class CharacterScreen {
 public:
  virtual ~CharacterScreen() = default;

  virtual uint32_t Columns() const = 0;
  virtual uint32_t Rows() const = 0;
  // Where the screen's own cursor stood when the screen was opened.
  virtual ScreenPosition StartCursor() const = 0;

  // Writes text at (row, column); the text fits in the row. The screen's
  // cursor does not have to follow.
  virtual void WriteAt(ScreenPosition at, std::string_view text) = 0;
  // Moves the screen's cursor to the start of the next row, `to`.
  virtual void MoveCursor(ScreenPosition to) = 0;
  // Scrolls the whole screen up one row, the new bottom row blank, and puts
  // the cursor at the start of the bottom row.
  virtual void ScrollUp() = 0;
};

// The standard error stream as a screen. On a terminal: its size (80 x 25
// when it reports none), its cursor, positioning and scrolling with ANSI
// escapes. Otherwise each trace line becomes one plain text line, without
// wrapping.
std::unique_ptr<CharacterScreen> OpenProcessScreen();

}  // namespace tabulex::platform
