// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Long random key streams through the whole engine: every key code, menu
// commands and options included, Esc only at the end. The engine must never
// crash or hang, and after every key the stack keeps its shape: exactly one
// bottom entry, every entry above it in use, every entry below it unused and
// zero; in RPN mode no pending operator; no value that is not a finite number.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/calculator.h"
#include "engine/mathlib.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/key_script.h"
#include "tests/engine/session.h"

namespace tabulex::test {
namespace {

constexpr int KeysPerSeed = 3000;
constexpr uint32_t Seeds[] = {1, 2, 3, 4};

// Keys that make up most of a calculation, weighted by repetition.
constexpr std::string_view CalculatorKeys =
    "0123456789012345678901234567890123456789abcdefABCDEF"
    "++--**//^^&|%%(((()))),,..==\r\r\r\b\b\b~SsMmPp<EeGg ";

bool IsFinite(ComplexValue v) { return std::isfinite(v.re) && std::isfinite(v.im); }

// The empty string when the state keeps every invariant, else what broke.
std::string BrokenInvariant(const CalcSnapshot& s) {
  int bottoms = 0, bottom = -1;
  for (int i = 0; i < StackSize; ++i) {
    if (s.stack[i].op == OpBottom) {
      ++bottoms;
      if (bottom < 0) bottom = i;
    }
  }
  if (bottoms != 1) return "bottom entries: " + std::to_string(bottoms);
  for (int i = 0; i < StackSize; ++i) {
    const StackEntry& e = s.stack[i];
    if (i < bottom && e.op == OpUnused)
      return "unused entry above the bottom at " + std::to_string(i);
    if (i > bottom && (e.op != OpUnused || !(e.value == ComplexValue{})))
      return "entry below the bottom in use or not zero at " + std::to_string(i);
    if (s.options.rpn && i < bottom && e.op != OpStacked)
      return "pending operator in RPN mode at " + std::to_string(i);
    if (s.options.rpn && e.openParens != 0)
      return "open parenthesis in RPN mode at " + std::to_string(i);
    if (!IsFinite(e.value)) return "stack value not finite at " + std::to_string(i);
  }
  for (int k = 0; k < MemoryCount; ++k)
    if (!IsFinite(s.memory[k].value)) return "register not finite: M" + std::to_string(k);
  return "";
}

// One unit of input: a key, a command with its code byte, or a burst that
// fills the stack. A prefix is never left without its code, so the closing
// Esc is always read as Esc.
class KeyStream {
 public:
  explicit KeyStream(uint32_t seed) : rng_(seed) {}

  std::string Next() {
    const int kind = Pick(100);
    if (kind < 70) return {CalculatorKeys[Pick(CalculatorKeys.size())]};
    if (kind < 80)
      return MenuKeys(FunctionPrefix, Pick(10) == 0 ? AnyCodeByte() : Pick(FunctionCount));
    if (kind < 85)
      return MenuKeys(PairFunctionPrefix, Pick(10) == 0 ? AnyCodeByte() : Pick(PairFunctionCount));
    if (kind < 90) {
      return MenuKeys(OptionPrefix,
                      Pick(10) == 0 ? AnyCodeByte() : OptionAlgebraic + Pick(OptionCount));
    }
    if (kind < 97) return AnyKey();
    return Burst();
  }

 private:
  int Pick(size_t n) {
    return static_cast<int>(std::uniform_int_distribution<size_t>(0, n - 1)(rng_));
  }

  int AnyCodeByte() {
    int b;
    do b = Pick(256);
    while (b == KeyEsc);
    return b;
  }

  // Any byte but Esc; a prefix byte comes with a code byte.
  std::string AnyKey() {
    const int b = AnyCodeByte();
    if (IsCommandPrefix(static_cast<uint8_t>(b)))
      return MenuKeys(static_cast<uint8_t>(b), AnyCodeByte());
    return {static_cast<char>(b)};
  }

  // Deep stacks (nested parentheses in algebraic mode, lifts in RPN mode),
  // and the way back from them.
  std::string Burst() {
    const std::string_view pieces[] = {"1+(", "2^(", "3\r", "7*(-", ")", "\b"};
    const std::string_view piece = pieces[Pick(std::size(pieces))];
    std::string out;
    for (int i = 0; i < 34; ++i) out += piece;
    return out;
  }

  std::mt19937 rng_;
};

std::string Hex(std::string_view keys) {
  std::ostringstream out;
  out << std::hex;
  for (char k : keys) out << ' ' << static_cast<int>(static_cast<uint8_t>(k));
  return out.str();
}

using EngineRandomTest = EngineTableTest<uint32_t>;

TEST_P(EngineRandomTest, StackInvariantsHoldAfterEveryKey) {
  Session session(display, sound, SettingsFile());
  KeyStream stream(GetParam());
  std::string recent;  // the last keys, to reproduce a failure
  for (int n = 0; n < KeysPerSeed; ++n) {
    const std::string unit = stream.Next();
    recent += unit;
    if (recent.size() > 64) recent.erase(0, recent.size() - 64);
    session.Type(unit);
    const std::string broken = BrokenInvariant(session.Calc().Snapshot());
    if (!broken.empty()) {
      ADD_FAILURE() << broken << " after unit " << n << "; last keys:" << Hex(recent);
      break;
    }
  }
  session.End();
}

// Counts the texts a pane was given while it showed them already; the first
// text of each pane is never one, since the engine cannot know what a pane
// shows before it gave it a text.
class RepeatCountingDisplay : public RecordingDisplay {
 public:
  int repeats = 0;

  void ShowLineValue(int line, std::string_view text) override {
    Count(valueGiven_.at(line), lineValue.at(line), text);
    RecordingDisplay::ShowLineValue(line, text);
  }
  void ShowLineLabel(int line, std::string_view text) override {
    Count(labelGiven_.at(line), lineLabel.at(line), text);
    RecordingDisplay::ShowLineLabel(line, text);
  }
  void ShowMemory(int reg, std::string_view text) override {
    Count(memoryGiven_.at(reg), memory.at(reg), text);
    RecordingDisplay::ShowMemory(reg, text);
  }

 private:
  void Count(bool& given, const std::string& shown, std::string_view text) {
    if (given && shown == text) ++repeats;
    given = true;
  }
  std::array<bool, 5> valueGiven_{}, labelGiven_{};
  std::array<bool, 4> memoryGiven_{};
};

// Every text the panes are given goes through the window's toolkit: one that
// a pane shows already is work for nothing.
TEST_P(EngineRandomTest, PanesAreNotGivenTextsTheyShow) {
  KeyStream stream(GetParam());
  std::string keys;
  for (int n = 0; n < KeysPerSeed; ++n) keys += stream.Next();
  RepeatCountingDisplay panes;
  Run(keys, panes, sound);
  EXPECT_EQ(panes.repeats, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EngineRandomTest, ::testing::ValuesIn(Seeds),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "seed_" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace tabulex::test
