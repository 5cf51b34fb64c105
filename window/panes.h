// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The display panes: the 22 controls of the main dialog that show the stack
// lines, the memory registers and the status row, the display operations the
// engine writes them with (status texts included), and their layout in
// pixels from the fonts the controls carry.
//
// A pane is a group of controls that share one font and one pair of colours:
// Stack (lines 1 to 4), Acc (line 0, the accumulator), Memory (M0 to M3),
// Status (the four indicators), Frame (the dialog itself, whose background the
// labels share) and Menu (the popup menu).
//
// This is the only place that knows a pane text; the calculator's window and
// the tools use it over their own window system.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"
#include "platform/window_system.h"
#include "window/pane_layout.h"

namespace tabulex {

enum class Pane : uint8_t { Stack, Acc, Memory, Status, Frame, Menu };

using platform::ControlId;

struct PanePair {
  ControlId label;
  ControlId value;
};

// The controls as 11 (label, value) pairs: lines 0 to 4, M0 to M3, and the
// status row as (mode, base) and (field, angle).
inline constexpr std::array<PanePair, 11> PanePairs{{
    {111, 110},  // line 0, the accumulator
    {113, 112},  // line 1, the lowest stack line
    {115, 114},  // line 2
    {117, 116},  // line 3
    {119, 118},  // line 4, the top stack line
    {131, 130},  // M0
    {133, 132},  // M1
    {135, 134},  // M2
    {137, 136},  // M3
    {141, 142},  // status: mode, base
    {143, 144},  // status: field, angle
}};
constexpr ControlId AccumulatorId = PanePairs[0].value;  // the value of line 0
constexpr size_t FirstMemoryPair = 5;
constexpr size_t StatusModePair = 9;    // (mode, base)
constexpr size_t StatusFieldPair = 10;  // (field, angle)

// The status indicators in status-index order 1 to 4: mode, base, field, angle.
inline constexpr std::array<ControlId, 4> StatusIds{141, 142, 143, 144};

// Every pane control in ascending id order.
inline constexpr std::array<ControlId, 22> PaneIdsAscending{110, 111, 112, 113, 114, 115, 116, 117,
                                                            118, 119, 130, 131, 132, 133, 134, 135,
                                                            136, 137, 141, 142, 143, 144};

// The status texts.
std::string_view ModeText(bool rpn);       // "RPN" / "Alg"
std::string BaseText(uint32_t base);       // "Bin" "Oct" "Dec" "Hex", else the number
std::string_view FieldText(bool complex);  // "Cx" / "Real"
std::string_view AngleText(bool degrees);  // "deg" / "rad"

// What assistive technology calls each control: "Line 0" .. "Line 4",
// "M0" .. "M3", "Mode", "Base", "Field", "Angle" for the values and status
// fields, and "Line 0 label" .. "M3 label" for the labels; empty for an id
// that is no pane control.
std::string PaneAccessibleName(ControlId id);
// What each control is, read after its name: "accumulator", "stack line 1"
// .. "stack line 4", "memory register 0" .. "memory register 3", "entry
// mode", "number base", "number field", "angle unit", and "label of the
// accumulator" .. "label of memory register 3"; empty for an id that is no
// pane control.
std::string PaneAccessibleDescription(ControlId id);

// The dialog and its pane controls as BindPanes found them (null where the
// dialog has no such control).
struct PaneControls {
  platform::Dialog* dialog = nullptr;
  std::array<platform::Control*, 11> labels{};
  std::array<platform::Control*, 11> values{};
};

// The display operations over the dialog's controls. Every operation, the
// layout included, is carried out on the window thread: a call from CalcTask
// hands it over (RunOnWindowThreadLater) and returns at once, and the window
// thread carries the calls out in their order. So fonts, metrics, positions
// and the layout's message box are only ever touched on the window thread,
// and CalcTask never waits for it.
class PaneDisplay final : public Display {
 public:
  explicit PaneDisplay(platform::WindowSystem& windowSystem);

  // Remembers the dialog and looks its 22 pane controls up by id. Must come
  // before every other call, on the window thread. False when a control is
  // missing (operations on it then do nothing).
  bool BindPanes(platform::Dialog& dialog);
  // Gives every bound control its accessible name and description, and the
  // status fields a press action (a click, to assistive technology). Window
  // thread.
  void DescribePanes();

  void ShowLineValue(int line, std::string_view text) override;
  void ShowLineLabel(int line, std::string_view text) override;
  void ShowMemory(int reg, std::string_view text) override;
  void ShowMode(bool rpn) override;
  void ShowBase(uint32_t base) override;
  // Stores the field in WideValues, shows it, and lays the panes out anew.
  void ShowField(bool complex) override;
  void ShowAngle(bool degrees) override;

  // Places all 22 controls and sizes the dialog to fit, from the fonts the
  // controls carry. Called by CalcTask and by the window itself.
  void LayoutPanes() override;
  // The texts of showTexts reach the window thread in one hand-over.
  // CalcTask only.
  void ShowTogether(platform::WindowWork showTexts) override;
  // Returns when the window thread has carried out every call so far.
  void WaitShown() override;
  // Posts the error flash to the window thread, where whoever set it shows
  // it; nothing when none is set.
  void ShowErrorFlash() override;
  // What shows an error beep, called on the window thread; empty: nothing.
  // Set on the window thread.
  void SetErrorFlash(std::function<void()> flash);

  bool WideValues() const { return wideValues_.load(); }
  const PaneControls& Controls() const { return panes_; }

 private:
  struct ControlText {
    platform::Control* control;
    std::string text;
  };

  void SetText(platform::Control* control, std::string_view text);
  void LayoutOnWindowThread();

  platform::WindowSystem& windowSystem_;
  PaneControls panes_;
  std::atomic<bool> wideValues_{false};
  std::vector<ControlText>* together_ = nullptr;  // CalcTask's, while ShowTogether runs
  std::function<void()> errorFlash_;              // window thread only
  std::atomic<bool> hasErrorFlash_{false};        // whether there is one, for CalcTask
};

}  // namespace tabulex
