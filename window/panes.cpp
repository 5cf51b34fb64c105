// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/panes.h"

#include <algorithm>

namespace tabulex {

// --- status texts ----------------------------------------------------------

std::string_view ModeText(bool rpn) { return rpn ? "RPN" : "Alg"; }

std::string BaseText(uint32_t base) {
  switch (base) {
    case 2: return "Bin";
    case 8: return "Oct";
    case 10: return "Dec";
    case 16: return "Hex";
    default: break;
  }
  // Right-aligned in two characters; a base of three digits or more (only a
  // settings file can ask for one) is shown whole rather than cut.
  std::string digits = std::to_string(base);
  if (digits.size() < 2) digits.insert(digits.begin(), ' ');
  return digits;
}

std::string_view FieldText(bool complex) { return complex ? "Cx" : "Real"; }

std::string_view AngleText(bool degrees) { return degrees ? "deg" : "rad"; }

// --- binding and the display operations ------------------------------------

namespace {

constexpr int LineCount = 5;
constexpr int MemoryLineCount = 4;
constexpr int StatusModePair = 9;    // (mode, base)
constexpr int StatusFieldPair = 10;  // (field, angle)

}  // namespace

PaneDisplay::PaneDisplay(platform::WindowSystem& windowSystem) : windowSystem_(windowSystem) {}

bool PaneDisplay::BindPanes(platform::Dialog& dialog) {
  panes_.dialog = &dialog;
  bool all = true;
  for (size_t i = 0; i < PanePairs.size(); ++i) {
    panes_.labels[i] = dialog.ControlFromId(PanePairs[i].label);
    panes_.values[i] = dialog.ControlFromId(PanePairs[i].value);
    all = all && panes_.labels[i] != nullptr && panes_.values[i] != nullptr;
  }
  return all;
}

void PaneDisplay::SetText(platform::Control* control, std::string_view text) {
  if (control != nullptr) control->SetText(text);
}

// Lines 0 to 4 and registers 0 to 3; anything else is ignored rather than
// written into a neighbouring pane.
void PaneDisplay::ShowLineValue(int line, std::string_view text) {
  if (line >= 0 && line < LineCount) SetText(panes_.values[line], text);
}

void PaneDisplay::ShowLineLabel(int line, std::string_view text) {
  if (line >= 0 && line < LineCount) SetText(panes_.labels[line], text);
}

void PaneDisplay::ShowMemory(int reg, std::string_view text) {
  if (reg >= 0 && reg < MemoryLineCount) SetText(panes_.values[FirstMemoryPair + reg], text);
}

void PaneDisplay::ShowMode(bool rpn) { SetText(panes_.labels[StatusModePair], ModeText(rpn)); }

void PaneDisplay::ShowBase(uint32_t base) {
  SetText(panes_.values[StatusModePair], BaseText(base));
}

void PaneDisplay::ShowField(bool complex) {
  wideValues_.store(complex);
  SetText(panes_.labels[StatusFieldPair], FieldText(complex));
  LayoutPanes();
}

void PaneDisplay::ShowAngle(bool degrees) {
  SetText(panes_.values[StatusFieldPair], AngleText(degrees));
}

// --- layout ----------------------------------------------------------------
//
// Pixels of the dialog, origin bottom left, built in four blocks from the
// bottom up: the status row, the memory rows, the accumulator row and the
// stack rows. A calculator row is a margin of one cell, a label of four cells,
// a gap of one cell, a value of K cells and a margin of one cell (K + 7); the
// status row is a margin, four indicators of four cells one cell apart, and a
// margin (21 cells).

namespace {

// What the layout takes from a font.
struct Cells {
  int32_t cw = 0;               // cell width
  int32_t h = 0;                // line height
  int32_t ext = 0;              // leading between lines
  int32_t internalLeading = 0;  // gap above the status row when ext is 0
};

Cells CellsOf(platform::Control* control) {
  if (control == nullptr) return {};
  const platform::FontMetrics m = control->QueryFontMetrics();
  return {(m.maxCharInc + m.aveCharWidth) / 2, m.internalLeading + m.emHeight, m.externalLeading,
          m.internalLeading};
}

void Place(platform::Control* control, int32_t x, int32_t y, int32_t cx, int32_t cy) {
  if (control != nullptr) control->SetPosition(x, y, cx, cy);
}

// A calculator or memory row: label at one cell, value after a gap of one.
void PlaceRow(platform::Control* label, platform::Control* value, int32_t y, const Cells& c,
              int32_t valueCells) {
  Place(label, c.cw, y, 4 * c.cw, c.h);
  Place(value, 6 * c.cw, y, valueCells * c.cw, c.h);
}

}  // namespace

void PaneDisplay::LayoutPanes() {
  const int32_t k = WideValues() ? WideValueCells : NarrowValueCells;
  const int32_t rowCells = k + 7;
  const auto& labels = panes_.labels;
  const auto& values = panes_.values;

  // 1. The status row, by the font of the mode indicator.
  const std::array<platform::Control*, 4> status{labels[StatusModePair], values[StatusModePair],
                                                 labels[StatusFieldPair], values[StatusFieldPair]};
  const Cells s = CellsOf(status[0]);
  const int32_t gap = s.ext != 0 ? s.ext : s.internalLeading;
  for (int32_t i = 0; i < 4; ++i) {
    Place(status[i], s.cw + 5 * s.cw * i, s.h / 2, 4 * s.cw, s.h);
  }
  const int32_t statusWidth = 21 * s.cw;
  int32_t y = s.h / 2 + s.h + gap;

  // 2. The memory rows, M3 at the bottom, by the font of M3's value. Only this
  // block converts its metrics to device units.
  platform::Control* m3Value = values[FirstMemoryPair + 3];
  Cells m = CellsOf(m3Value);
  if (m3Value != nullptr) {
    std::array<platform::Point, 2> points{{{m.cw, m.h}, {0, m.ext}}};
    if (m3Value->ConvertWorldToDevice(points)) {
      m.cw = points[0].x;
      m.h = points[0].y;
      m.ext = points[1].y;
    } else {
      windowSystem_.ShowMessageBox(panes_.dialog, "GpiConvert failed",
                                   platform::MessageBoxKind::Plain);
    }
  }
  const int32_t memoryStep = m.h + m.ext;
  for (int reg = 3; reg >= 0; --reg) {
    PlaceRow(labels[FirstMemoryPair + reg], values[FirstMemoryPair + reg], y, m, k);
    y += memoryStep;
  }
  y += memoryStep;  // one empty row between M0 and the accumulator
  const int32_t memoryWidth = rowCells * m.cw;

  // 3. The accumulator row, by the font of its entry field.
  const Cells a = CellsOf(values[0]);
  PlaceRow(labels[0], values[0], y, a, k);
  const int32_t accWidth = rowCells * a.cw;
  y += a.h + a.ext;

  // 4. The stack rows, line 1 at the bottom, by the font of line 1's value.
  const Cells t = CellsOf(values[1]);
  y += t.h / 4;
  for (int line = 1; line <= 4; ++line) {
    PlaceRow(labels[line], values[line], y, t, k);
    y += t.h + t.ext;
  }
  const int32_t stackWidth = rowCells * t.cw;

  // 5. The dialog takes the widest block; its bottom-left corner stays.
  if (panes_.dialog != nullptr) {
    panes_.dialog->SetSize(std::max({statusWidth, memoryWidth, accWidth, stackWidth}),
                           y + t.ext + 26);
  }
}

}  // namespace tabulex
