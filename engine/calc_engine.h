// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator engine's procedures: everything that runs in CalcTask. The
// window and the tools do not call these; they use the Calculator
// (engine/calculator.h), which owns an engine, starts its task and feeds it.
//
// The methods are grouped in files by job: calc_engine.cpp (state, key loop,
// options, stack primitives, settings), entry.cpp (number entry, store,
// recall, pi), algebraic.cpp, rpn.cpp, operators.cpp (Reduce, Percent),
// stack_display.cpp (composition of the stack and memory lines).

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/calc_options.h"
#include "engine/calc_state.h"
#include "engine/display.h"
#include "engine/format_cache.h"
#include "engine/key_codes.h"
#include "engine/key_source.h"
#include "engine/pane_texts.h"
#include "engine/value.h"
#include "platform/sound.h"
#include "settings/ini.h"
#include "support/keybuffer.h"

namespace tabulex {

class CalcEngine {
 public:
  // Engine start-up: cleared state, options and registers
  // loaded from settingsFile (profile store), the 64-key buffer created.
  CalcEngine(Display& display, platform::SoundDevice& sound,
             std::string settingsFile = DefaultSettingsFile);
  // The same with the options and registers read from a settings file that
  // its owner holds open; the engine does not save them itself at its end:
  // the owner writes them into the file (WriteOptions).
  CalcEngine(Display& display, platform::SoundDevice& sound, IniHandle settings);
  ~CalcEngine();
  CalcEngine(const CalcEngine&) = delete;
  CalcEngine& operator=(const CalcEngine&) = delete;

  // --- CalcTask: state, key loop, options (calculator.cpp) ---------------
  // The whole life of CalcTask after start-up: shows the state, runs the
  // keys until Esc, then calls afterLastKey (the feeder's stop) and saves the
  // options (when the engine has a settings file of its own).
  void CalcTaskMain(const std::function<void()>& afterLastKey = {});
  // The option code that a click on status field 1..4 queues, from the
  // options as CalcTask last set them; 0 for another index. Safe from any
  // thread.
  uint8_t StatusToggleCode(int index) const;
  // The options as CalcTask last set them. Safe from any thread.
  CalcOptions PublishedOptions() const;
  void RunKeys();
  void ClearState();
  void LoadOptions(IniHandle ini);
  void SaveOptions();
  // The options and memory registers into an open settings file.
  void WriteOptions(IniHandle ini) const;
  void SetOption(uint8_t code);
  void SetBase(uint32_t b);
  void SetMode(bool rpn);
  void SetField(bool complex);
  void SetAngle(bool degrees);
  void PushOperator(uint8_t op);
  void PopEntry();
  // RPN: exchanges entries 0 and 1 (a single value is exchanged with a new
  // bottom entry of 0); algebraic: entry 0 and M0. Returns the new value of
  // entry 0.
  ComplexValue SwapValues();
  void ErrorBeep();
  void KeyClick();
  bool IsDigit(uint8_t c) const;  // upper-case form in digitSet
  uint8_t NextKey();              // the next key from the key source
  void UngetKey(uint8_t c);       // puts it back in front

  // --- number entry and operand keys (entry.cpp) -------------------------
  void EnterNumber(uint8_t c);
  int ReadRegisterDigit();
  void StoreMemory();
  void RecallMemory();
  void PiKey();

  // --- algebraic mode (algebraic.cpp) ------------------------------------
  void AlgebraicStep(uint8_t& c);
  void OperandPhase(uint8_t& c);
  void PostfixKey(uint8_t c);
  uint32_t TopPrecedence() const;

  // --- RPN mode (rpn.cpp) ------------------------------------------------
  void RpnStep(uint8_t& c);
  void RpnApplyFunction(int code);
  void RpnApplyPairFunction(int code);

  // --- operators and evaluation errors (operators.cpp) -------------------
  void Reduce();
  void Percent();

  // --- stack and memory display (stack_display.cpp) ----------------------
  // The lines are composed at once and reach the display when the engine
  // next waits for a key or beeps (engine/pane_texts.h).
  void ShowStackLine(int i);
  void ShowStack();
  void ShowMemoryLine(int k);
  void ShowAll();
  void ShowLineValue(int line, std::string_view text);  // line 0..4

  CalcState& State() { return state_; }
  const CalcState& State() const { return state_; }
  KeyBuffer Keys() const { return keys_; }
  // The keys come from source from now on instead of the engine's buffer;
  // source outlives the engine's reading.
  void ReadKeysFrom(KeySource& source) { source_ = &source; }

 private:
  CalcState state_;
  Display& display_;
  platform::SoundDevice& sound_;
  std::string settingsFile_;  // empty: the owner saves the options
  KeyBuffer keys_ = nullptr;
  BufferKeys bufferKeys_{nullptr};
  KeySource* source_ = &bufferKeys_;
  FormatCache formatted_;
  PaneTexts panes_{display_};
  uint32_t keysSincePaneUpdate_ = 0;  // keys read since the panes last got their texts

  const FieldText& StackLineValue(int i);

  // The options as CalcTask last set them (base, rpn, complex, degrees),
  // published for ToggleStatus and the window's menu, which run in the
  // window thread and so must not read CalcState while CalcTask may be
  // writing it.
  std::atomic<uint32_t> statusSnapshot_{0};
  void PublishStatus();
};

// Precedence of a key or pending operator; 0xFF: not an operator. For "v"
// the function code decides (negate binds tighter), so it is passed along.
uint32_t Precedence(uint8_t key, int functionCode = -1);

}  // namespace tabulex
