// SPDX-License-Identifier: GPL-3.0-or-later
// Composition of the stack and memory lines.
//
// Stack entry i (0..4) is shown on line i, line 0 being the accumulator at
// the bottom. A line's label is one symbol and the entry's open parentheses;
// its value is a formatted value, the name of the pending function whose code
// the entry holds, or empty. Entries 5..31 are never shown.

#include <string>
#include <string_view>

#include "engine/calc_engine.h"
#include "engine/format.h"
#include "engine/mathlib.h"

namespace tabulex {

namespace {

constexpr uint32_t MostParensShown = 4;
constexpr const char* ManyParens = "(.(";
constexpr const char* HelpHint = "F1: help";
constexpr const char* MenuHint = "Ctrl: menu";
constexpr int HelpHintLine = 2;
constexpr int MenuHintLine = 3;
constexpr const char* UnknownName = "     ";

// The function code that a pending function keeps in the entry below it;
// -1 when the value is no code of the table.
int StoredCode(const StackEntry& entry, int count) {
  const int32_t code = RoundToInteger(entry.value.re);
  return (code >= 0 && code < count) ? code : -1;
}

}  // namespace

void CalcEngine::ShowStackLine(int i) {
  const auto& stack = state_.stack;
  const StackEntry& entry = stack[i];
  if (entry.op == OpUnused) {
    display_.ShowLineLabel(i, "");
    display_.ShowLineValue(i, "");
    return;
  }

  std::string label(1, static_cast<char>(entry.op));
  if (entry.op == FunctionPrefix) {
    const int code = StoredCode(stack[i + 1], FunctionCount);
    label[0] = code < 0 ? ' ' : FunctionTable[code].symbol;
  } else if (entry.op == PairFunctionPrefix || entry.op == OpStacked) {
    label[0] = ' ';
  }
  label += entry.openParens <= MostParensShown ? std::string(entry.openParens, '(')
                                               : std::string(ManyParens);
  display_.ShowLineLabel(i, label);

  std::string_view value;
  if (i > 0 && stack[i - 1].op == FunctionPrefix) {
    const int code = StoredCode(entry, FunctionCount);
    value = code < 0 ? UnknownName : FunctionTable[code].name;
  } else if (i > 0 && stack[i - 1].op == PairFunctionPrefix) {
    const int code = StoredCode(entry, PairFunctionCount);
    value = code < 0 ? UnknownName : PairFunctionTable[code].name;
  } else if (i > 0 || state_.operandReady) {
    value = formatted_.Text(entry.value, entry.polar, state_.degrees, state_.base, state_.complex)
                .View();
  }
  display_.ShowLineValue(i, value);
}

void CalcEngine::ShowStack() {
  for (int i = 0; i < ShownStackLines; ++i) ShowStackLine(i);
  if (state_.stack[1].op == OpUnused) {
    // Only the accumulator is in use: the free lines carry the hints.
    display_.ShowLineValue(HelpHintLine, HelpHint);
    display_.ShowLineValue(MenuHintLine, MenuHint);
  }
}

void CalcEngine::ShowMemoryLine(int k) {
  if (k >= ShownMemoryCount) return;
  const MemoryRegister& reg = state_.memory[k];
  display_.ShowMemory(
      k, formatted_.Text(reg.value, reg.polar, state_.degrees, state_.base, state_.complex).View());
}

void CalcEngine::ShowAll() {
  ShowStack();
  for (int k = 0; k < ShownMemoryCount; ++k) ShowMemoryLine(k);
}

}  // namespace tabulex
