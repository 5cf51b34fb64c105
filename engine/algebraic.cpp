// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Algebraic mode: infix expressions evaluated as they are typed, by operator
// precedence on the calculator stack. Each pending operator sits on the entry
// that holds its right operand; the entry below holds its left operand.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/calc_engine.h"
#include "engine/mathlib.h"

namespace tabulex {

namespace {

constexpr uint32_t NotAnOperator = 0xFF;

struct KeyPrecedence {
  uint8_t key;
  uint32_t precedence;
};

// "v" is listed with its usual precedence; negate binds tighter (see below).
constexpr std::array<KeyPrecedence, 13> PrecedenceTable{{
    {OpBottom, 0},
    {KeyEnter, 1},  // also OpStacked, which is the same code
    {'=', 1},
    {OpSeparator, 2},
    {'+', 3},
    {'-', 3},
    {'|', 3},
    {'&', 4},
    {'*', 4},
    {'/', 4},
    {PairFunctionPrefix, 5},
    {FunctionPrefix, 5},
    {'^', 6},
}};
constexpr uint32_t NegatePrecedence = 7;

// The table by key code, looked up in one step.
constexpr std::array<uint8_t, 256> PrecedenceByKey = [] {
  std::array<uint8_t, 256> byKey{};
  byKey.fill(NotAnOperator);
  for (const KeyPrecedence& entry : PrecedenceTable)
    if (byKey[entry.key] == NotAnOperator)
      byKey[entry.key] = static_cast<uint8_t>(entry.precedence);
  return byKey;
}();

// A set of key codes, looked up in one step.
class KeySet {
 public:
  constexpr explicit KeySet(std::string_view keys) {
    for (const char k : keys) {
      const auto c = static_cast<uint8_t>(k);
      bits_[c / 64] |= uint64_t{1} << (c % 64);
    }
  }
  constexpr bool Has(uint8_t c) const { return ((bits_[c / 64] >> (c % 64)) & 1) != 0; }

 private:
  std::array<uint64_t, 4> bits_{};
};

// Keys that begin a new operand and so replace a finished one (digits too).
constexpr KeySet OperandStarters{"(.MPmpvw~"};
// Keys the operand phase handles itself (digits and leading signs too).
constexpr KeySet OperandKeys{"\b %(),.MPSmpsvw~"};
// Keys that finish the operand in the accumulator.
constexpr KeySet PostfixKeys{"%),Ss"};

// Backspace outside a number: clears the operand, else takes back an open
// parenthesis, else removes the pending operator (a function with its code).
void OperandBackspace(CalcEngine& calc) {
  CalcState& s = calc.State();
  StackEntry& acc = s.stack[0];
  if (s.operandReady) {
    acc.value = {};
    s.operandReady = false;
  } else if (acc.openParens > 0) {
    --acc.openParens;
  } else if (acc.op == OpBottom) {
    calc.ErrorBeep();
  } else if (acc.op == FunctionPrefix || acc.op == PairFunctionPrefix) {
    calc.PopEntry();
    s.stack[0].value = {};
    s.operandReady = false;
  } else {
    calc.PopEntry();  // its left operand is the finished accumulator again
    s.operandReady = true;
  }
  calc.ShowStackLine(0);
}

}  // namespace

uint32_t Precedence(uint8_t key, int functionCode) {
  if (key == FunctionPrefix && functionCode == FunctionNegate) return NegatePrecedence;
  return PrecedenceByKey[key];
}

uint32_t CalcEngine::TopPrecedence() const {
  const StackEntry& acc = state_.stack[0];
  if (acc.openParens > 0) return 0;
  int code = acc.op == FunctionPrefix ? RoundToInteger(state_.stack[1].value.re) : -1;
  return Precedence(acc.op, code);
}

void CalcEngine::AlgebraicStep(uint8_t& c) {
  OperandPhase(c);
  if (c == OptionPrefix || c == KeyEsc) return;  // RunKeys handles these
  state_.operandReady = true;                    // whatever the accumulator holds is the operand
  const uint32_t precedence = Precedence(c);
  // Equal precedence reduces too: every operator is left-associative.
  while (TopPrecedence() >= precedence) Reduce();
  if (precedence == NotAnOperator)
    ErrorBeep();
  else if (c != KeyEnter && c != '=')
    PushOperator(c);
  c = NextKey();
}

void CalcEngine::OperandPhase(uint8_t& c) {
  CalcState& s = state_;
  for (;;) {
    const bool digit = IsDigit(c);
    if (c == FunctionPrefix || c == PairFunctionPrefix) {
      // The code byte comes with the prefix; one that names no function is
      // answered with a beep and handled as a key of its own (an Esc there
      // still ends the task).
      const uint8_t code = NextKey();
      const int count = c == FunctionPrefix ? FunctionCount : PairFunctionCount;
      if (code >= count) {
        ErrorBeep();
        c = code;
        continue;
      }
      s.operandReady = false;
      ShowStackLine(0);
      s.stack[0].value = {static_cast<double>(code), 0.0};
      PushOperator(c);
      c = NextKey();
      continue;
    }
    if (digit || OperandStarters.Has(c)) {
      s.operandReady = false;  // a new operand replaces a finished one
      ShowStackLine(0);
    }
    const bool sign = !s.operandReady && (c == '+' || c == '-');
    if (!digit && !sign && !OperandKeys.Has(c)) return;

    StackEntry& acc = s.stack[0];
    if (c == ' ') {
      // ignored
    } else if (c == '~') {
      acc.value = {static_cast<double>(FunctionComplement), 0.0};
      PushOperator(FunctionPrefix);
    } else if (PostfixKeys.Has(c)) {
      PostfixKey(c);
      s.operandReady = true;
    } else if (c == '(') {
      ++acc.openParens;
      ShowStackLine(0);
    } else if (c == 'P' || c == 'p') {
      PiKey();
    } else if (digit || sign || c == '.') {
      EnterNumber(c);
    } else if (c == 'M' || c == 'm') {
      RecallMemory();
    } else if (c == KeyBackspace) {
      OperandBackspace(*this);
    }
    c = NextKey();
  }
}

void CalcEngine::PostfixKey(uint8_t c) {
  StackEntry& acc = state_.stack[0];
  switch (c) {
    case '%': Percent(); break;
    case ')':
      if (acc.openParens > 0) {
        --acc.openParens;
      } else if (acc.op == OpBottom) {
        ErrorBeep();  // nothing to close
      } else {
        // Reduce one level and look at ")" again, until it meets its "(".
        Reduce();
        UngetKey(c);
      }
      break;
    case ',':
      if (acc.openParens > 0) {
        ErrorBeep();
      } else if (acc.op == PairFunctionPrefix) {
        PushOperator(OpSeparator);  // first argument done, the second follows
      } else if (acc.op == OpBottom) {
        ErrorBeep();
      } else {
        Reduce();
        UngetKey(c);
      }
      break;
    case 'S':
    case 's': StoreMemory(); break;
    default: break;
  }
  ShowStackLine(0);
}

}  // namespace tabulex
