// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Composition of the stack and memory lines.
//
// Stack entry i (0..4) is shown on line i, line 0 being the accumulator at
// the bottom. A line's label is one symbol and the entry's open parentheses;
// its value is a formatted value, the name of the pending function whose code
// the entry holds, or empty. Entries 5..31 are never shown.

#include <array>
#include <string_view>
#include <tuple>

#include "engine/calc_engine.h"
#include "engine/format.h"
#include "engine/mathlib.h"

namespace tabulex {

namespace {

constexpr uint32_t MostParensShown = 4;
constexpr const char* ManyParens = "(.(";
constexpr int HelpHintLine = 2;
constexpr int MenuHintLine = 3;
constexpr const char* UnknownName = "     ";

// The function code that a pending function keeps in the entry below it;
// -1 when the value is no code of the table.
int StoredCode(const StackEntry& entry, int count) {
  const int32_t code = RoundToInteger(entry.value.re);
  return (code >= 0 && code < count) ? code : -1;
}

// The names of the pending functions as field texts.
template <typename Table>
auto NamesOf(const Table& table) {
  std::array<FieldText, std::tuple_size_v<Table>> names;
  for (size_t k = 0; k < names.size(); ++k) names[k] = FieldText(table[k].name);
  return names;
}
const auto FunctionNames = NamesOf(FunctionTable);
const auto PairFunctionNames = NamesOf(PairFunctionTable);
const FieldText NoText;
const FieldText UnknownNameText{UnknownName};
const FieldText HelpHintText{"F1: help"};
const FieldText MenuHintText{"Ctrl: menu"};

// The label of line i: the entry's symbol and its open parentheses.
FieldText LabelOf(const std::array<StackEntry, StackSize>& stack, int i) {
  const StackEntry& entry = stack[i];
  char symbol = static_cast<char>(entry.op);
  if (entry.op == FunctionPrefix) {
    const int code = StoredCode(stack[i + 1], FunctionCount);
    symbol = code < 0 ? ' ' : FunctionTable[code].symbol;
  } else if (entry.op == PairFunctionPrefix || entry.op == OpStacked) {
    symbol = ' ';
  }
  FieldText label;
  char* text = label.Data();
  text[0] = symbol;
  size_t length = 1;
  if (entry.openParens <= MostParensShown) {
    for (uint32_t k = 0; k < entry.openParens; ++k) text[length++] = '(';
  } else {
    for (const char c : std::string_view(ManyParens)) text[length++] = c;
  }
  label.SetLength(length);
  return label;
}

}  // namespace

const FieldText& CalcEngine::StackLineValue(int i) {
  const auto& stack = state_.stack;
  const StackEntry& entry = stack[i];
  if (i > 0 && stack[i - 1].op == FunctionPrefix) {
    const int code = StoredCode(entry, FunctionCount);
    return code < 0 ? UnknownNameText : FunctionNames[code];
  }
  if (i > 0 && stack[i - 1].op == PairFunctionPrefix) {
    const int code = StoredCode(entry, PairFunctionCount);
    return code < 0 ? UnknownNameText : PairFunctionNames[code];
  }
  if (i > 0 || state_.operandReady)
    return formatted_.Text(entry.value, entry.polar, state_.degrees, state_.base, state_.complex);
  return NoText;
}

void CalcEngine::ShowLineValue(int line, std::string_view text) { panes_.SetLineValue(line, text); }

void CalcEngine::ShowStackLine(int i) {
  if (state_.stack[i].op == OpUnused) {
    panes_.SetLineLabel(i, NoText);
    panes_.SetLineValue(i, NoText);
    return;
  }
  panes_.SetLineLabel(i, LabelOf(state_.stack, i));
  panes_.SetLineValue(i, StackLineValue(i));
}

void CalcEngine::ShowStack() {
  for (int i = 0; i < ShownStackLines; ++i) ShowStackLine(i);
  if (state_.stack[1].op == OpUnused) {
    // Only the accumulator is in use: the free lines carry the hints.
    panes_.SetLineValue(HelpHintLine, HelpHintText);
    panes_.SetLineValue(MenuHintLine, MenuHintText);
  }
}

void CalcEngine::ShowMemoryLine(int k) {
  if (k >= ShownMemoryCount) return;
  const MemoryRegister& reg = state_.memory[k];
  panes_.SetMemory(
      k, formatted_.Text(reg.value, reg.polar, state_.degrees, state_.base, state_.complex));
}

void CalcEngine::ShowAll() {
  ShowStack();
  for (int k = 0; k < ShownMemoryCount; ++k) ShowMemoryLine(k);
}

}  // namespace tabulex
