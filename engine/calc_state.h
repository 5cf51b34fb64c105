// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator's state record: options, the 32-entry stack and the ten
// memory registers. CalcTask owns it; nothing else writes it.

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

#include "engine/value.h"

namespace tabulex {

// Stack markers.
constexpr uint8_t OpUnused = 0;
constexpr uint8_t OpBottom = ' ';
constexpr uint8_t OpStacked = '\r';
constexpr uint8_t OpSeparator = ',';

constexpr int StackSize = 32;
constexpr int MemoryCount = 10;
constexpr int ShownMemoryCount = 4;
constexpr int ShownStackLines = 5;
constexpr uint32_t KeyBufferChars = 64;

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
  std::array<StackEntry, StackSize> stack{};
  bool operandReady = false;
  std::array<MemoryRegister, MemoryCount> memory{};
};

}  // namespace tabulex
