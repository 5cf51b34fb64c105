// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/panes.h"

#include <algorithm>

#include "window/error_box.h"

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
  // One digit gets a leading blank, so base 3 becomes " 3", while 12 and 100 stay as they are.
  if (digits.size() < 2) digits.insert(digits.begin(), ' ');
  return digits;
}

std::string_view FieldText(bool complex) { return complex ? "Cx" : "Real"; }

std::string_view AngleText(bool degrees) { return degrees ? "deg" : "rad"; }

// --- accessible names --------------------------------------------------------

std::string PaneAccessibleName(ControlId id) {
  // Same order as StatusIds, since the loop below uses one index for both arrays.
  static constexpr std::array<std::string_view, 4> StatusNames{"Mode", "Base", "Field", "Angle"};
  for (size_t i = 0; i < StatusIds.size(); ++i) {
    if (StatusIds[i] == id) return std::string(StatusNames[i]);
  }
  for (size_t pair = 0; pair < FirstMemoryPair + 4; ++pair) {
    const bool label = PanePairs[pair].label == id;
    if (!label && PanePairs[pair].value != id) continue;
    std::string name = pair < FirstMemoryPair ? "Line " + std::to_string(pair)
                                              : "M" + std::to_string(pair - FirstMemoryPair);
    return label ? name + " label" : name;
  }
  return "";
}

namespace {

// What a line or register pair is, as said after "label of" for its label.
std::string PairDescription(size_t pair) {
  if (pair == 0) return "the accumulator";
  if (pair < FirstMemoryPair) return "stack line " + std::to_string(pair);
  return "memory register " + std::to_string(pair - FirstMemoryPair);
}

}  // namespace

std::string PaneAccessibleDescription(ControlId id) {
  static constexpr std::array<std::string_view, 4> StatusDescriptions{"entry mode", "number base",
                                                                      "number field", "angle unit"};
  for (size_t i = 0; i < StatusIds.size(); ++i) {
    if (StatusIds[i] == id) return std::string(StatusDescriptions[i]);
  }
  for (size_t pair = 0; pair < FirstMemoryPair + 4; ++pair) {
    if (PanePairs[pair].value == id) return pair == 0 ? "accumulator" : PairDescription(pair);
    if (PanePairs[pair].label == id) return "label of " + PairDescription(pair);
  }
  return "";
}

// --- binding and the display operations ------------------------------------

namespace {

constexpr int LineCount = 5;
constexpr int MemoryLineCount = 4;

}  // namespace

PaneDisplay::PaneDisplay(platform::WindowSystem& windowSystem) : windowSystem_(windowSystem) {}

bool PaneDisplay::BindPanes(platform::Dialog& dialog) {
  panes_.dialog = &dialog;
  bool all = true;
  for (size_t i = 0; i < PanePairs.size(); ++i) {
    panes_.labels[i] = dialog.ControlFromId(PanePairs[i].label);
    panes_.values[i] = dialog.ControlFromId(PanePairs[i].value);
    // Both lookups are done before this test, so one missing control does not keep the later ones
    // from being bound.
    all = all && panes_.labels[i] != nullptr && panes_.values[i] != nullptr;
  }
  return all;
}

namespace {

void Describe(platform::Control* control, ControlId id) {
  if (control == nullptr) return;
  control->SetAccessibleName(PaneAccessibleName(id));
  control->SetAccessibleDescription(PaneAccessibleDescription(id));
  if (std::find(StatusIds.begin(), StatusIds.end(), id) != StatusIds.end()) {
    control->OfferPressAction();
  }
}

}  // namespace

void PaneDisplay::DescribePanes() {
  for (size_t i = 0; i < PanePairs.size(); ++i) {
    Describe(panes_.labels[i], PanePairs[i].label);
    Describe(panes_.values[i], PanePairs[i].value);
  }
}

// The engine needs no answer: the text goes to the window thread, a copy of
// it with the work.
void PaneDisplay::SetText(platform::Control* control, std::string_view text) {
  if (control == nullptr) return;
  if (together_ != nullptr) {
    together_->push_back({control, std::string(text)});
    return;
  }
  windowSystem_.RunOnWindowThreadLater(
      [control, copy = std::string(text)] { control->SetText(copy); });
}

void PaneDisplay::ShowTogether(platform::WindowWork showTexts) {
  std::vector<ControlText> texts;
  together_ = &texts;
  showTexts();
  together_ = nullptr;
  if (texts.empty()) return;
  windowSystem_.RunOnWindowThreadLater([texts = std::move(texts)] {
    for (const ControlText& t : texts) t.control->SetText(t.text);
  });
}

void PaneDisplay::WaitShown() {
  windowSystem_.RunOnWindowThread([] {});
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
  // Register 3 reaches pair 8; register 4 would reach pair 9 and overwrite the base indicator.
  if (reg >= 0 && reg < MemoryLineCount) SetText(panes_.values[FirstMemoryPair + reg], text);
}

// In the status pairs the label slot holds an indicator too: mode and field sit in labels, base
// and angle in values.
void PaneDisplay::ShowMode(bool rpn) { SetText(panes_.labels[StatusModePair], ModeText(rpn)); }

void PaneDisplay::ShowBase(uint32_t base) {
  SetText(panes_.values[StatusModePair], BaseText(base));
}

void PaneDisplay::ShowField(bool complex) {
  // Stored before LayoutPanes, which reads it through WideValues to compute the positions.
  wideValues_.store(complex);
  SetText(panes_.labels[StatusFieldPair], FieldText(complex));
  LayoutPanes();
}

void PaneDisplay::ShowAngle(bool degrees) {
  SetText(panes_.values[StatusFieldPair], AngleText(degrees));
}

// The window thread learns of the beep after the texts handed over before it;
// a flash posted while one is set but run after it was taken away does
// nothing. (Without one, as in the tools, nothing is posted that no loop
// would ever take.)
void PaneDisplay::ShowErrorFlash() {
  if (!hasErrorFlash_.load()) return;
  windowSystem_.Post([this] {
    if (errorFlash_) errorFlash_();
  });
}

void PaneDisplay::SetErrorFlash(std::function<void()> flash) {
  errorFlash_ = std::move(flash);
  hasErrorFlash_.store(static_cast<bool>(errorFlash_));
}

// --- layout ----------------------------------------------------------------

namespace {

// A missing control yields default Cells, so the layout can still be computed for the others.
Cells CellsOfControl(const platform::Control* control) {
  return control != nullptr ? CellsOf(control->QueryFontMetrics()) : Cells{};
}

void Place(platform::Control* control, const platform::Rect& rect) {
  if (control != nullptr) control->SetPosition(rect);
}

}  // namespace

void PaneDisplay::LayoutPanes() {
  windowSystem_.RunOnWindowThreadLater([this] { LayoutOnWindowThread(); });
}

void PaneDisplay::LayoutOnWindowThread() {
  const auto& labels = panes_.labels;
  const auto& values = panes_.values;
  BlockCells cells{CellsOfControl(labels[StatusModePair]),
                   CellsOfControl(values[FirstMemoryPair + 3]), CellsOfControl(values[0]),
                   CellsOfControl(values[1])};

  // Only the memory block converts its metrics to device units.
  if (const platform::Control* m3Value = values[FirstMemoryPair + 3]; m3Value != nullptr) {
    Cells& m = cells.memory;
    // Three measures packed into two points: width and height in the first, ext as the y of the
    // second, whose x is unused.
    std::array<platform::Point, 2> points{{{m.cw, m.h}, {0, m.ext}}};
    if (m3Value->ConvertWorldToDevice(points)) {
      m.cw = points[0].x;
      m.h = points[0].y;
      m.ext = points[1].y;
    } else {
      // The layout goes on after the message, with the memory metrics left unconverted.
      ErrorBox(windowSystem_, panes_.dialog, "GpiConvert failed", platform::MessageBoxKind::Plain,
               false);
    }
  }

  const PaneLayout layout = ComputePaneLayout(cells, WideValues());
  for (size_t i = 0; i < PanePairs.size(); ++i) {
    Place(labels[i], layout.labels[i]);
    Place(values[i], layout.values[i]);
  }
  if (panes_.dialog != nullptr) panes_.dialog->SetSize(layout.width, layout.height);
}

}  // namespace tabulex
