// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator as the window and the tools see it: start it, give it keys
// and status clicks, be told when it has ended.
//
// How "2 + 3 Enter" travels in algebraic mode: the window calls PutKey('2'),
// which puts the code into the 64-key buffer (wakes CalcTask, which waits
// there), starts the click and returns. CalcTask, running RunKeys, takes it and calls
// AlgebraicStep, whose OperandPhase calls EnterNumber: the typed "2" is shown
// on line 0, then EnterNumber reads '+', which cannot continue a number, and
// puts it back in front of the buffer. AlgebraicStep reads '+' again; nothing
// pending binds at least as tightly (precedence 3 against the bottom's 0), so
// '+' is pushed with PushOperator and the stack display shows 2 on line 1 and
// an empty line 0 labelled "+". '3' is entered the same way; Enter reduces the
// addition and the result 5 is formatted in base 10 in a 10-character field
// and shown on line 0, through the Display: the texts are posted to the
// window thread, which shows them while CalcTask waits for the next key.
//
// Threads: one thread (the window thread, or a tool's input reader) calls
// StartCalcTask, PutKey and ToggleStatus; neither of the last two ever
// blocks. Everything else runs in CalcTask (engine/calc_engine.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/calc_options.h"
#include "engine/calc_state.h"
#include "engine/display.h"
#include "engine/key_codes.h"
#include "engine/key_feeder.h"
#include "platform/sound.h"
#include "settings/ini.h"

namespace tabulex {

class CalcEngine;

// A copy of the engine's state, for tests and tools: taken while the engine is
// idle (WaitUntilIdle) or after it has ended.
struct CalcSnapshot {
  CalcOptions options;
  std::array<StackEntry, StackSize> stack{};
  bool operandReady = false;
  std::array<MemoryRegister, MemoryCount> memory{};
};

class Calculator {
 public:
  // Engine start-up: degree factors, cleared state, options and registers
  // loaded from settingsFile, the key buffer created. Nothing runs yet.
  Calculator(Display& display, platform::SoundDevice& sound,
             std::string settingsFile = DefaultSettingsFile);
  // Options and registers read from a settings file that the owner holds
  // open; at the end the owner writes them back (WriteSettings).
  Calculator(Display& display, platform::SoundDevice& sound, IniHandle settings);
  // After onDone, or when StartCalcTask was never called.
  ~Calculator();
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  // Starts the key feeder and CalcTask (urgency 15, name "Tabulex"). onDone is
  // called from CalcTask after the settings are saved, as its last action on
  // this calculator, so the owner may destroy it from then on. When no task
  // can be started: one ErrorBeep and onDone at once, from here. The caller
  // must be a task (the main task is one).
  void StartCalcTask(std::function<void()> onDone);

  // Puts one code into the key buffer, or queues it for the feeder when the
  // buffer is full or earlier codes still wait; the click (when on) is
  // started, not waited for. Returns at once; does nothing once the engine
  // has read its Esc.
  void PutKey(uint8_t code);
  // Status field 1..4 clicked: queues the option command that cycles it,
  // chosen from the state that the keys before it leave. Returns at once.
  void ToggleStatus(int index);

  // The options as CalcTask last set them (those loaded at start-up before
  // it runs), for the window to show. Safe from any thread; an option
  // command still on its way is not in them yet.
  CalcOptions Options() const;

  // For tests and tools: waits until everything given so far is done and
  // shown (not after an Esc; not from the window thread), and a copy of the
  // state.
  void WaitUntilIdle();
  CalcSnapshot Snapshot() const;

  // The options and memory registers into an open settings file; after
  // onDone.
  void WriteSettings(IniHandle settings) const;

 private:
  void MakeFeeder();
  void CalcTaskBody();
  void Finish();

  Display& display_;
  std::unique_ptr<CalcEngine> engine_;
  std::unique_ptr<KeyFeeder> feeder_;  // destroyed first: it uses the engine's buffer
  std::function<void()> onDone_;
};

}  // namespace tabulex
