// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine needs from the window: the display operations. The window's
// panes module implements this once (status texts included) over the
// platform's controls; the calculator runs it on the real window, the tools
// on the headless platform.
//
// Every call comes from CalcTask and returns at once: none needs an answer,
// so a window that does its work on a thread of its own is handed them
// without CalcTask waiting, and carries them out in their order.

#include <cstdint>
#include <string_view>

#include "platform/window_work.h"

namespace tabulex {

class Display {
 public:
  virtual ~Display() = default;

  virtual void ShowLineValue(int line, std::string_view text) = 0;  // line 0..4
  virtual void ShowLineLabel(int line, std::string_view text) = 0;  // line 0..4
  virtual void ShowMemory(int reg, std::string_view text) = 0;      // register 0..3
  virtual void ShowMode(bool rpn) = 0;
  virtual void ShowBase(uint32_t base) = 0;
  virtual void ShowField(bool complex) = 0;  // also lays the panes out anew
  virtual void ShowAngle(bool degrees) = 0;
  virtual void LayoutPanes() = 0;
  // An error beep sounds now: the display shows it as well, for those who
  // cannot hear it. Returns at once; the engine does not wait for it.
  virtual void ShowErrorFlash() {}

  // Carries out a run of the calls above, made by showTexts, as one update:
  // a window that does its work on a thread of its own takes them there in
  // one hand-over instead of one each. By default the calls are made as they
  // come.
  virtual void ShowTogether(platform::WindowWork showTexts) { showTexts(); }

  // Returns when every call made so far has taken effect. For tests and
  // tools; never from the thread that carries the calls out.
  virtual void WaitShown() {}
};

}  // namespace tabulex
