// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic of the pane layout: rectangles for the 22 pane controls and
// the dialog's size, from the metrics of four fonts. Pure, so that it can be
// computed apart from the window and tested with made-up metrics.
//
// Pixels of the dialog, origin bottom left, built in four blocks from the
// bottom up: the status row, the memory rows, the accumulator row and the
// stack rows. A calculator row is a margin of one cell, a label of four cells,
// a gap of one cell, a value of K cells and a margin of one cell (K + 7); the
// status row is a margin, four indicators of four cells one cell apart, and a
// margin (21 cells).

#include <array>
#include <cstdint>

#include "engine/format.h"
#include "platform/window_system.h"

namespace tabulex {

// Width of every value field in character cells: the engine's field widths.
constexpr int32_t NarrowValueCells = ValueWidth;
constexpr int32_t WideValueCells = ComplexValueWidth;

// What the layout takes from a font.
struct Cells {
  int32_t cw = 0;               // cell width
  int32_t h = 0;                // line height
  int32_t ext = 0;              // leading between lines
  int32_t internalLeading = 0;  // gap above the status row when ext is 0
};

Cells CellsOf(const platform::FontMetrics& m);

// The metrics of each block: the status row by the mode indicator's font, the
// memory rows by M3's value (converted to device units), the accumulator by
// its entry field, the stack by line 1's value.
struct BlockCells {
  Cells status, memory, acc, stack;
};

// Rectangles in the order of PanePairs (label and value of each pair).
struct PaneLayout {
  std::array<platform::Rect, 11> labels{};
  std::array<platform::Rect, 11> values{};
  int32_t width = 0;
  int32_t height = 0;
};

PaneLayout ComputePaneLayout(const BlockCells& cells, bool wideValues);

}  // namespace tabulex
