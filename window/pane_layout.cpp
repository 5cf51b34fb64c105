// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pane_layout.h"

#include <algorithm>

#include "window/panes.h"

namespace tabulex {

namespace {

using platform::Rect;

constexpr int32_t DialogExtraHeight = 26;  // title bar and border above the stack

// A calculator or memory row: label at one cell, value after a gap of one.
void PlaceRow(PaneLayout& layout, size_t pair, int32_t y, const Cells& c, int32_t valueCells) {
  layout.labels[pair] = Rect{c.cw, y, 4 * c.cw, c.h};
  layout.values[pair] = Rect{6 * c.cw, y, valueCells * c.cw, c.h};
}

}  // namespace

Cells CellsOf(const platform::FontMetrics& m) {
  return {(m.maxCharInc + m.aveCharWidth) / 2, m.internalLeading + m.emHeight, m.externalLeading,
          m.internalLeading};
}

PaneLayout ComputePaneLayout(const BlockCells& cells, bool wideValues) {
  PaneLayout layout;
  const int32_t k = wideValues ? WideValueCells : NarrowValueCells;
  const int32_t rowCells = k + 7;

  // 1. The status row: mode, base, field, angle.
  const Cells& s = cells.status;
  const int32_t gap = s.ext != 0 ? s.ext : s.internalLeading;
  for (int32_t i = 0; i < 4; ++i) {
    const Rect at{s.cw + 5 * s.cw * i, s.h / 2, 4 * s.cw, s.h};
    Rect& slot =
        i % 2 == 0 ? layout.labels[StatusModePair + i / 2] : layout.values[StatusModePair + i / 2];
    slot = at;
  }
  const int32_t statusWidth = 21 * s.cw;
  int32_t y = s.h / 2 + s.h + gap;

  // 2. The memory rows, M3 at the bottom.
  const Cells& m = cells.memory;
  const int32_t memoryStep = m.h + m.ext;
  for (int reg = 3; reg >= 0; --reg) {
    PlaceRow(layout, FirstMemoryPair + reg, y, m, k);
    y += memoryStep;
  }
  y += memoryStep;  // one empty row between M0 and the accumulator
  const int32_t memoryWidth = rowCells * m.cw;

  // 3. The accumulator row.
  const Cells& a = cells.acc;
  PlaceRow(layout, 0, y, a, k);
  const int32_t accWidth = rowCells * a.cw;
  y += a.h + a.ext;

  // 4. The stack rows, line 1 at the bottom.
  const Cells& t = cells.stack;
  y += t.h / 4;
  for (size_t line = 1; line <= 4; ++line) {
    PlaceRow(layout, line, y, t, k);
    y += t.h + t.ext;
  }
  const int32_t stackWidth = rowCells * t.cw;

  // 5. The dialog takes the widest block.
  layout.width = std::max({statusWidth, memoryWidth, accWidth, stackWidth});
  layout.height = y + t.ext + DialogExtraHeight;
  return layout;
}

}  // namespace tabulex
