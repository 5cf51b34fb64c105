// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's state, its key loop, the option commands, the stack
// primitives shared by both modes, the task's start and end, and the settings
// that the engine keeps in the settings file.

#include "engine/calc_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/mathlib.h"
#include "settings/ini.h"
#include "support/little_endian.h"
#include "support/text.h"

namespace tabulex {

namespace {

// The base cycle of the base status field, with the option code of each base.
struct BaseStep {
  uint32_t base;
  uint8_t code;
};
constexpr std::array<BaseStep, 4> BaseCycle{{
    {2, OptionBinary},
    {8, OptionOctal},
    {10, OptionDecimal},
    {16, OptionHexadecimal},
}};

constexpr uint32_t DefaultBase = 10;
constexpr uint32_t LowestBase = 2;
constexpr uint32_t HighestBase = 16;
constexpr uint32_t PaneUpdateKeys = KeyBufferChars;  // a key buffer's worth

// --- settings file layout -------------------------------------------------
constexpr std::string_view OptionsApp = "Options";
constexpr std::string_view MemoryApp = "Memory";
constexpr std::string_view MemoryPolarApp = "MemoryPolar";
constexpr std::string_view BaseKey = "Base";
constexpr std::string_view RpnKey = "RPN";
constexpr std::string_view ComplexKey = "Complex";
constexpr std::string_view DegreesKey = "Degrees";
constexpr std::string_view BeepKey = "Beep";
constexpr uint32_t WordBytes = 4;
constexpr uint32_t BoolBytes = 1;
constexpr uint32_t DoubleBytes = 8;
constexpr uint32_t RegisterBytes = 2 * DoubleBytes;

std::string RegisterKey(int k) { return std::string(1, static_cast<char>('0' + k)); }

// A boolean byte: 0 is false, anything else true.
void QueryBool(IniHandle ini, std::string_view key, bool& field) {
  uint8_t byte = 0;
  if (IniQueryData(ini, OptionsApp, key, &byte, BoolBytes)) field = byte != 0;
}

void WriteBool(IniHandle ini, std::string_view app, std::string_view key, bool value) {
  const uint8_t byte = value ? 1 : 0;
  IniWriteData(ini, app, key, &byte, BoolBytes);
}

// A register is re then im. A stored value that is not a finite number is
// taken as missing: the engine never produces one, and formatting it could
// not terminate.
void QueryRegister(IniHandle ini, int k, MemoryRegister& reg) {
  uint8_t bytes[RegisterBytes];
  if (IniQueryData(ini, MemoryApp, RegisterKey(k), bytes, RegisterBytes)) {
    const double re = std::bit_cast<double>(DecodeLittleEndian(bytes, DoubleBytes));
    const double im = std::bit_cast<double>(DecodeLittleEndian(bytes + DoubleBytes, DoubleBytes));
    if (std::isfinite(re) && std::isfinite(im)) reg.value = {re, im};
  }
  uint8_t polar = 0;
  if (IniQueryData(ini, MemoryPolarApp, RegisterKey(k), &polar, BoolBytes)) reg.polar = polar != 0;
}

void WriteRegister(IniHandle ini, int k, const MemoryRegister& reg) {
  uint8_t bytes[RegisterBytes];
  EncodeLittleEndian(std::bit_cast<uint64_t>(reg.value.re), bytes, DoubleBytes);
  EncodeLittleEndian(std::bit_cast<uint64_t>(reg.value.im), bytes + DoubleBytes, DoubleBytes);
  IniWriteData(ini, MemoryApp, RegisterKey(k), bytes, RegisterBytes);
  WriteBool(ini, MemoryPolarApp, RegisterKey(k), reg.polar);
}

// "0" up to the last digit of the base; above ten, the letters from "A" in
// both cases.
std::bitset<256> DigitSetFor(uint32_t base) {
  std::bitset<256> digits;
  for (uint32_t d = 0; d < std::min<uint32_t>(base, 10); ++d) digits.set('0' + d);
  for (uint32_t d = 10; d < std::min<uint32_t>(base, 36); ++d) {
    digits.set('A' + (d - 10));
    digits.set('a' + (d - 10));
  }
  return digits;
}

// The status snapshot that ToggleStatus reads: base in the low byte, then
// one bit each for rpn, complex and degrees.
constexpr uint32_t SnapshotRpn = 1u << 8;
constexpr uint32_t SnapshotComplex = 1u << 9;
constexpr uint32_t SnapshotDegrees = 1u << 10;
constexpr uint32_t SnapshotBaseMask = 0xFF;

}  // namespace

// --- start-up and end -----------------------------------------------------

CalcEngine::CalcEngine(Display& display, platform::SoundDevice& sound, std::string settingsFile)
    : display_(display), sound_(sound), settingsFile_(std::move(settingsFile)) {
  state_.keyClick = true;
  ClearState();
  IniHandle ini = IniOpen(settingsFile_, false);
  LoadOptions(ini);
  IniClose(ini);
  PublishStatus();  // the loaded options hold until CalcTask sets them again
  KeyBufferCreate(keys_, KeyBufferChars);
  bufferKeys_ = BufferKeys(keys_);
}

CalcEngine::CalcEngine(Display& display, platform::SoundDevice& sound, IniHandle settings)
    : display_(display), sound_(sound) {
  state_.keyClick = true;
  ClearState();
  LoadOptions(settings);
  PublishStatus();  // the loaded options hold until CalcTask sets them again
  KeyBufferCreate(keys_, KeyBufferChars);
  bufferKeys_ = BufferKeys(keys_);
}

CalcEngine::~CalcEngine() { KeyBufferDestroy(keys_); }

void CalcEngine::CalcTaskMain(const std::function<void()>& afterLastKey) {
  SetBase(state_.base);
  SetMode(state_.rpn);
  SetField(state_.complex);
  SetAngle(state_.degrees);
  panes_.Flush();
  display_.LayoutPanes();
  RunKeys();
  if (afterLastKey) afterLastKey();
  SaveOptions();
}

// --- status clicks ----------------------------------------------------------

uint8_t CalcEngine::StatusToggleCode(int index) const {
  const uint32_t status = statusSnapshot_.load();
  uint8_t code = 0;
  switch (index) {
    case 1: code = (status & SnapshotRpn) ? OptionAlgebraic : OptionRpn; break;
    case 2: {
      // The next base up in the cycle; a base outside the cycle (possible
      // only from the settings file) goes to the next cycle base above it,
      // and the highest goes round to binary.
      const uint32_t base = status & SnapshotBaseMask;
      code = BaseCycle.front().code;
      for (const BaseStep& step : BaseCycle) {
        if (step.base > base) {
          code = step.code;
          break;
        }
      }
      break;
    }
    case 3: code = (status & SnapshotComplex) ? OptionReal : OptionComplex; break;
    case 4: code = (status & SnapshotDegrees) ? OptionRadians : OptionDegrees; break;
    default: break;
  }
  return code;
}

CalcOptions CalcEngine::PublishedOptions() const {
  const uint32_t status = statusSnapshot_.load();
  return {.base = status & SnapshotBaseMask,
          .rpn = (status & SnapshotRpn) != 0,
          .complex = (status & SnapshotComplex) != 0,
          .degrees = (status & SnapshotDegrees) != 0,
          .keyClick = state_.keyClick.load()};
}

void CalcEngine::PublishStatus() {
  uint32_t status = state_.base & SnapshotBaseMask;
  if (state_.rpn) status |= SnapshotRpn;
  if (state_.complex) status |= SnapshotComplex;
  if (state_.degrees) status |= SnapshotDegrees;
  statusSnapshot_.store(status);
}

// --- key loop and options ---------------------------------------------------

void CalcEngine::RunKeys() {
  uint8_t c = NextKey();
  while (c != KeyEsc) {
    if (c == OptionPrefix) {
      SetOption(NextKey());
      c = NextKey();
    } else if (state_.rpn) {
      RpnStep(c);
    } else {
      AlgebraicStep(c);
    }
  }
  panes_.Flush();
}

void CalcEngine::ClearState() {
  state_.stack.fill(StackEntry{});
  state_.stack[0].op = OpBottom;
  state_.operandReady = false;
  state_.memory.fill(MemoryRegister{});
}

void CalcEngine::SetOption(uint8_t code) {
  switch (code) {
    case OptionAlgebraic: SetMode(false); break;
    case OptionRpn: SetMode(true); break;
    case OptionBinary: SetBase(2); break;
    case OptionOctal: SetBase(8); break;
    case OptionDecimal: SetBase(10); break;
    case OptionHexadecimal: SetBase(16); break;
    case OptionReal: SetField(false); break;
    case OptionComplex: SetField(true); break;
    case OptionDegrees: SetAngle(true); break;
    case OptionRadians: SetAngle(false); break;
    case OptionClickOff: state_.keyClick = false; break;
    case OptionClickOn: state_.keyClick = true; break;
    default: break;  // unknown codes are consumed and change nothing
  }
}

void CalcEngine::SetBase(uint32_t b) {
  state_.digitSet = DigitSetFor(b);
  state_.base = b;
  PublishStatus();
  panes_.Flush();  // the panes change in the order of the calls
  display_.ShowBase(b);
  ShowAll();
}

void CalcEngine::SetMode(bool rpn) {
  if (rpn != state_.rpn) {
    if (rpn) {
      // Pending operators are dropped; their operands (function codes
      // included) stay on the stack as plain values.
      int i = 0;
      while (state_.stack[i].op != OpBottom && i < StackSize - 1) {
        state_.stack[i].op = OpStacked;
        state_.stack[i].openParens = 0;
        ++i;
      }
      state_.stack[i].op = OpBottom;
      state_.stack[i].openParens = 0;
    }
    ShowStack();
  }
  state_.rpn = rpn;
  PublishStatus();
  panes_.Flush();
  display_.ShowMode(rpn);
}

void CalcEngine::SetField(bool complex) {
  state_.complex = complex;
  PublishStatus();
  panes_.Flush();
  display_.ShowField(complex);
  ShowAll();
}

void CalcEngine::SetAngle(bool degrees) {
  state_.degrees = degrees;
  PublishStatus();
  panes_.Flush();
  display_.ShowAngle(degrees);
  ShowAll();
}

// --- stack primitives -------------------------------------------------------

void CalcEngine::PushOperator(uint8_t op) {
  auto& stack = state_.stack;
  if (stack[StackSize - 1].op != OpUnused) {
    // Full: the lowest entry is lost and the one above it becomes the bottom.
    stack[StackSize - 2].op = OpBottom;
    ErrorBeep();
  }
  const bool polar = stack[0].polar;
  std::copy_backward(stack.begin(), stack.end() - 1, stack.end());
  stack[0] = StackEntry{op, 0, ComplexValue{}, polar};
  state_.operandReady = false;
  ShowStack();
}

void CalcEngine::PopEntry() {
  auto& stack = state_.stack;
  const bool wasBottom = stack[0].op == OpBottom;
  std::copy(stack.begin() + 1, stack.end(), stack.begin());
  stack[StackSize - 1] = StackEntry{};
  if (wasBottom) stack[0].op = OpBottom;
  state_.operandReady = !wasBottom;
  ShowStack();
}

ComplexValue CalcEngine::SwapValues() {
  auto& acc = state_.stack[0];
  if (state_.rpn) {
    auto& below = state_.stack[1];
    if (below.op == OpUnused) {
      // A single value: the empty place below it counts 0, as for the
      // two-operand keys. It becomes a real entry, so that the value moved
      // there stays on the stack.
      below.op = OpBottom;
      acc.op = OpStacked;
      std::swap(acc.value, below.value);
      std::swap(acc.polar, below.polar);
      ShowStack();
    } else {
      std::swap(acc.value, below.value);
      std::swap(acc.polar, below.polar);
      ShowStackLine(1);
    }
  } else {
    auto& m0 = state_.memory[0];
    std::swap(acc.value, m0.value);
    std::swap(acc.polar, m0.polar);
    ShowMemoryLine(0);
  }
  return acc.value;
}

// --- sound and keys -----------------------------------------------------------

// The panes show what the engine has done so far while the tone sounds, as
// they do while it waits for a key; the display shows the beep too.
void CalcEngine::ErrorBeep() {
  panes_.Flush();
  display_.ShowErrorFlash();
  sound_.Beep(platform::ErrorBeepTone.hz, platform::ErrorBeepTone.ms);
}
// Started, not waited for: the window thread clicks the keys it puts.
void CalcEngine::KeyClick() { sound_.Sound(platform::KeyClickTone.hz, platform::KeyClickTone.ms); }

bool CalcEngine::IsDigit(uint8_t c) const { return state_.digitSet.test(AsciiUpper(c)); }

// The panes get their texts when the engine is about to wait for a key, and
// at least every PaneUpdateKeys keys of a run that is already waiting (a
// dropped or pasted text): what the lines show between the keys of such a run
// would be replaced before a window could draw it.
uint8_t CalcEngine::NextKey() {
  if (++keysSincePaneUpdate_ >= PaneUpdateKeys || !source_->HasKey()) {
    panes_.Flush();
    keysSincePaneUpdate_ = 0;
  }
  return source_->Get();
}
void CalcEngine::UngetKey(uint8_t c) { source_->PutBack(c); }

// --- settings -------------------------------------------------------------------

void CalcEngine::LoadOptions(IniHandle ini) {
  uint8_t word[WordBytes];
  if (IniQueryData(ini, OptionsApp, BaseKey, word, WordBytes)) {
    const auto base = static_cast<uint32_t>(DecodeLittleEndian(word, WordBytes));
    // Only bases 2..16 can be typed and shown; anything else falls back.
    state_.base = (base >= LowestBase && base <= HighestBase) ? base : DefaultBase;
  }
  QueryBool(ini, RpnKey, state_.rpn);
  QueryBool(ini, ComplexKey, state_.complex);
  QueryBool(ini, DegreesKey, state_.degrees);
  bool click = state_.keyClick;
  QueryBool(ini, BeepKey, click);
  state_.keyClick = click;
  for (int k = 0; k < MemoryCount; ++k) QueryRegister(ini, k, state_.memory[k]);
  state_.digitSet = DigitSetFor(state_.base);
  PublishStatus();
}

void CalcEngine::SaveOptions() {
  if (settingsFile_.empty()) return;  // the owner saves them
  IniHandle ini = IniOpen(settingsFile_, false);
  if (ini == nullptr) return;  // no settings file: nothing is saved
  WriteOptions(ini);
  IniClose(ini);
}

void CalcEngine::WriteOptions(IniHandle ini) const {
  uint8_t word[WordBytes];
  EncodeLittleEndian(state_.base, word, WordBytes);
  IniWriteData(ini, OptionsApp, BaseKey, word, WordBytes);
  WriteBool(ini, OptionsApp, RpnKey, state_.rpn);
  WriteBool(ini, OptionsApp, ComplexKey, state_.complex);
  WriteBool(ini, OptionsApp, DegreesKey, state_.degrees);
  WriteBool(ini, OptionsApp, BeepKey, state_.keyClick);
  for (int k = 0; k < MemoryCount; ++k) WriteRegister(ini, k, state_.memory[k]);
}

}  // namespace tabulex
