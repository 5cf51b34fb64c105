// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator engine.
//
// How "2 + 3 Enter" travels in algebraic mode: the window calls PutKey('2'),
// which puts the code into the key buffer and clicks. CalcTask, running
// RunKeys, takes it and calls AlgebraicStep, whose OperandPhase calls
// EnterNumber: the typed "2" is shown on line 0, then EnterNumber reads '+',
// which cannot continue a number, and puts it back in front of the buffer.
// AlgebraicStep reads '+' again; nothing pending binds at least as tightly
// (precedence 3 against the bottom's 0), so '+' is pushed with PushOperator
// and the stack display shows 2 on line 1 and an empty line 0 labelled "+".
// '3' is entered the same way; Enter reduces the addition and the result 5 is
// formatted in base 10 in a 10-character field and shown on line 0.
//
// Threads: the window thread (or a tool's input reader) calls only
// StartCalcTask, PutKey and ToggleStatus. Everything else runs in CalcTask,
// which is fed only through the 64-key buffer and writes the display through
// the Display interface. Tests may also call RunKeys directly in their own
// thread after putting a script that ends with Esc.
//
// The methods are grouped in files by job: calculator.cpp (state, key loop,
// options, stack primitives, settings), entry.cpp (number entry, store,
// recall, pi), algebraic.cpp, rpn.cpp, operators.cpp (Reduce, Percent,
// division), stack_display.cpp (composition of the stack and memory lines).

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/format_cache.h"
#include "engine/value.h"
#include "platform/sound.h"
#include "support/keybuffer.h"

namespace tabulex {

// Key codes and stack markers.
constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyEsc = 27;
constexpr uint8_t InvalidKey = 0xFF;         // what a typed "o", "v" or "w" becomes
constexpr uint8_t OptionPrefix = 'o';        // followed by an option code 1..12
constexpr uint8_t FunctionPrefix = 'v';      // followed by a function code 0..17
constexpr uint8_t PairFunctionPrefix = 'w';  // followed by a pair code 0..2

constexpr uint8_t OpUnused = 0;
constexpr uint8_t OpBottom = ' ';
constexpr uint8_t OpStacked = '\r';
constexpr uint8_t OpSeparator = ',';

constexpr int StackSize = 32;
constexpr int MemoryCount = 10;
constexpr int ShownMemoryCount = 4;
constexpr int ShownStackLines = 5;
constexpr uint32_t KeyBufferChars = 64;
constexpr uint32_t ValueWidth = 10;

constexpr uint32_t ErrorBeepHz = 60, ErrorBeepMs = 100;
constexpr uint32_t KeyClickHz = 5000, KeyClickMs = 2;

constexpr const char* DefaultSettingsFile = "Tabulex.INI";

struct StackEntry {
  uint8_t op = OpUnused;
  uint32_t openParens = 0;
  ComplexValue value;
  bool polar = false;
  // A pair function whose "," has been reduced: its value is the result, and
  // reducing it only chooses the display form.
  bool argumentsCombined = false;
};

struct MemoryRegister {
  ComplexValue value;
  bool polar = false;
};

struct CalcState {
  uint32_t base = 10;
  std::bitset<256> digitSet;  // characters that are digits in base (both cases for letters)
  bool rpn = false;
  bool complex = false;
  bool degrees = false;
  std::atomic<bool> keyClick{true};  // written by CalcTask, read by PutKey
  double degToRad = 0.0;
  double radToDeg = 0.0;
  std::array<StackEntry, StackSize> stack{};
  bool operandReady = false;
  std::array<MemoryRegister, MemoryCount> memory{};
};

class Calculator {
 public:
  // Engine start-up: degree factors, cleared state, options and registers
  // loaded from settingsFile (profile store), the 64-key buffer created.
  Calculator(Display& display, platform::SoundDevice& sound,
             std::string settingsFile = DefaultSettingsFile);
  ~Calculator();
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  // --- window side -------------------------------------------------------
  // Starts CalcTask (urgency 15, name "Tabulex"); onDone is called from
  // CalcTask after the settings are saved (the WM_CALCDONE post), as its last
  // action on this calculator, so the owner may destroy it from then on.
  // When no task can be started: one ErrorBeep and onDone at once, from here.
  void StartCalcTask(std::function<void()> onDone);
  // Puts one code (never taking the slot kept for a put-back), then clicks
  // when keyClick is set.
  void PutKey(uint8_t code);
  // Status field 1..4 clicked: queues "o" and the option code that cycles it.
  void ToggleStatus(int index);

  // --- CalcTask: state, key loop, options (calculator.cpp) ---------------
  void CalcTaskMain();
  void RunKeys();
  void ClearState();
  void LoadOptions();
  void SaveOptions();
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
  uint8_t NextKey();              // KeyBufferGet on the engine's buffer
  void UngetKey(uint8_t c);       // KeyBufferUnget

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
  double RealDivide(double a, double b);
  ComplexValue ComplexDivide(ComplexValue a, ComplexValue b);

  // --- stack and memory display (stack_display.cpp) ----------------------
  void ShowStackLine(int i);
  void ShowStack();
  void ShowMemoryLine(int k);
  void ShowAll();

  CalcState& State() { return state_; }
  const CalcState& State() const { return state_; }
  KeyBuffer Keys() const { return keys_; }
  Display& Screen() { return display_; }

 private:
  CalcState state_;
  Display& display_;
  platform::SoundDevice& sound_;
  std::string settingsFile_;
  KeyBuffer keys_ = nullptr;
  std::function<void()> onDone_;
  FormatCache formatted_;

  // The options as CalcTask last set them (base, rpn, complex, degrees),
  // published for ToggleStatus, which runs in the window thread and so must
  // not read CalcState while CalcTask may be writing it.
  std::atomic<uint32_t> statusSnapshot_{0};
  void PublishStatus();
};

// Precedence of a key or pending operator; 0xFF: not an operator. For "v"
// the function code decides (negate binds tighter), so it is passed along.
uint32_t Precedence(uint8_t key, int functionCode = -1);

}  // namespace tabulex
