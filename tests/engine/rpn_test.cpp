// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// RPN mode: stack lift, two-operand keys, in-place functions, pair
// functions, swap and Backspace, driven through the whole engine.

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/mode_keys.h"
#include "tests/support/param_names.h"

namespace tabulex::test {
namespace {

using RpnTest = ModeTest;
using RpnKeys = KeyTableTest;

TEST_P(RpnKeys, LeaveTheirLinesAndBeeps) { Check(GetParam()); }

// Returns an empty string when n is zero or negative.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const KeyCase OperatorsCombineTheTwoLowestValuesCases[] = {
    {"difference", Rpn + "5" + Enter + "3-", "2", 0, ""},
    {"power", Rpn + "2" + Enter + "3^", "8"},
    {"empty accumulator counts 0", Rpn + "5" + Enter + "3" + Enter + "*", "0", 0, "5"},
    {"minus after Enter is a sign", Rpn + "5" + Enter + "-3+", "2"},
    {"only value, minus", Rpn + "5-", "-5", 0, ""},
    {"only value, times", Rpn + "5*", "0"},
    {"operator on a fresh calculator", Rpn + "/", "0", 1},
    {"division by zero", Rpn + "7" + Enter + "0/", "0", 1},
    {"math error", Rpn + "1E200" + Enter + "1E200*", "0", 3},
    {"result is lifted by the next number", Rpn + "2" + Enter + "3+4*", "20"},
};
INSTANTIATE_TEST_SUITE_P(OperatorsCombineTheTwoLowestValues, RpnKeys,
                         ::testing::ValuesIn(OperatorsCombineTheTwoLowestValuesCases),
                         testkit::RowName{});

const KeyCase LiftAndEnterCases[] = {
    {"Enter on an empty accumulator does nothing", Rpn + Enter + Enter + "5", "5", 0, ""},
    {"pi lifts", Rpn + "2P*", "6.28318531"},
    {"recall lifts, lower-case keys too", Rpn + "4s1m1+", "8"},
    {"a second point lifts the number", Rpn + "1.2.3", ".3", 0, "1.2"},
};
INSTANTIATE_TEST_SUITE_P(LiftAndEnter, RpnKeys, ::testing::ValuesIn(LiftAndEnterCases),
                         testkit::RowName{});

TEST_F(RpnTest, LiftsBeyondTheStackLoseTheLowestValue) {
  // The first Enter moves 7 to index 1 and each further "1 Enter" moves it up by one, so 30
  // repeats bring it to index 31, the last place, without a beep.
  RunFresh(Rpn + "7" + Enter + Repeat("1" + Enter, 30));
  EXPECT_EQ(sound.errorBeeps, 0);
  EXPECT_EQ(finalState.stack[31].op, OpBottom);
  EXPECT_EQ(finalState.stack[31].value.re, 7.0);
  // One lift more: the lowest value is lost and the one above is the bottom.
  RunFresh(Rpn + "7" + Enter + Repeat("1" + Enter, 31));
  // The single beep is the only signal to the user that a value was dropped.
  EXPECT_EQ(sound.errorBeeps, 1);
  EXPECT_EQ(finalState.stack[31].op, OpBottom);
  EXPECT_EQ(finalState.stack[31].value.re, 1.0);
}

// Functions act at once on the accumulator and leave the value below alone. On an empty
// accumulator the square root changes nothing, but the complement treats it as 0 and gives
// 4294967295. Percent reads the value below without using it up: 10% of 200 is 20, and the
// following + still finds 200 and gives 220.
const KeyCase FunctionsWorkInPlaceCases[] = {
    {"square root at once", Rpn + "9" + Sqrt, "3"},
    {"sine in degrees", Rpn + Degrees + "30" + Sin, "0.5"},
    {"on the empty accumulator", Rpn + "9" + Enter + Sqrt, "", 0, "9"},
    {"complement key", Rpn + "5~", "4294967290"},
    {"complement key finishes an empty accumulator", Rpn + "5" + Enter + "~", "4294967295", 0, "5"},
    {"math error", Rpn + "-4" + Sqrt, "0", 3},
    {"percent of the value below", Rpn + "200" + Enter + "10%", "20", 0, "200"},
    {"then added", Rpn + "200" + Enter + "10%+", "220", 0, ""},
};
INSTANTIATE_TEST_SUITE_P(FunctionsWorkInPlace, RpnKeys,
                         ::testing::ValuesIn(FunctionsWorkInPlaceCases), testkit::RowName{});

// In the last row the swap leaves 5 above a 0. The 3 then lifts the 5, giving 5+3 = 8; replacing
// it would give 0+3 = 3.
const KeyCase SwapCases[] = {
    {"two values", Rpn + "5" + Enter + "3" + Swap, "5", 0, "3"},
    {"the only value meets a 0", Rpn + "5" + Swap, "0", 0, "5"},
    // The value swapped into an empty accumulator is lifted, not replaced.
    {"into an empty accumulator", Rpn + "5" + Enter + Swap + "3+", "8"},
};
INSTANTIATE_TEST_SUITE_P(Swap, RpnKeys, ::testing::ValuesIn(SwapCases), testkit::RowName{});

const KeyCase PairFunctionsCases[] = {
    {"xor", Rpn + "12" + Enter + "10" + Xor, "6", 0, ""},
    {"polar", Rpn + "3" + Enter + "4" + Polar, "0.92729522", 0, "5"},
    {"polar in degrees", Rpn + Degrees + "3" + Enter + "4" + Polar, "53.1301024", 0, "5"},
    {"rect turns it back", Rpn + "3" + Enter + "4" + Polar + Rect, "4", 0, "3"},
    {"xor of the only value", Rpn + "5" + Xor, "5", 0, ""},
    {"polar of the only value", Rpn + "5" + Polar, "1.57079633", 0, "5"},
    // The angle in the accumulator is a finished value: the next number lifts it.
    {"polar of an empty accumulator", Rpn + Degrees + "-3" + Enter + Polar + "5+", "185", 0, "3"},
    {"complex xor part by part", Rpn + Complex + "12,5" + Enter + "10,3" + Xor, "6 , 6", 0, ""},
    {"complex polar is a display form", Rpn + Complex + "3,4" + Polar, "5 < 0.92729522"},
    {"complex rect", Rpn + Complex + "3,4" + Polar + Rect, "3 , 4"},
};
INSTANTIATE_TEST_SUITE_P(PairFunctions, RpnKeys, ::testing::ValuesIn(PairFunctionsCases),
                         testkit::RowName{});

TEST_F(RpnTest, XorOfTheOnlyValueIsLifted) {
  // The xor of the only value is a finished operand: the next number lifts it.
  RunFresh(Rpn + "5" + Xor + "3+");
  EXPECT_EQ(Line(0), "8");
}

// Backspace first removes the empty accumulator, then clears the value, and a further press must
// leave a usable bottom of 0: + and 2+ then give 2.
const KeyCase BackspaceCases[] = {
    {"after Enter drops the empty accumulator", Rpn + "5" + Enter + Bs, "5", 0, ""},
    {"then clears the value", Rpn + "5" + Enter + Bs + Bs, ""},
    {"then leaves the bottom at 0", Rpn + "5" + Enter + Bs + Bs + Bs + "+2+", "2"},
    {"takes back a digit", Rpn + "52" + Bs + Enter + "1+", "6"},
};
INSTANTIATE_TEST_SUITE_P(Backspace, RpnKeys, ::testing::ValuesIn(BackspaceCases),
                         testkit::RowName{});

// The second Backspace finds nothing left to remove. The bottom entry must survive it, with value
// 0 and no operand marked as ready.
TEST_F(RpnTest, BackspaceOfTheOnlyValueLeavesAnEmptyBottom) {
  RunFresh(Rpn + "5" + Bs + Bs);
  EXPECT_EQ(finalState.stack[0].op, OpBottom);
  EXPECT_EQ(finalState.stack[0].value.re, 0.0);
  EXPECT_FALSE(finalState.operandReady);
}

// Rejected keys beep but leave the 5 as it was; =, both parentheses, the comma and x make five
// beeps. After the failed prefix v, the 3 is an ordinary digit that starts a new number and lifts
// the 5. The 2 after S names a register, so the value stays 5 and does not become 52.
const KeyCase KeysRpnDoesNotKnowCases[] = {
    {"equals, parentheses, comma, letter", Rpn + "5=(),x", "5", 5},
    {"typed o, v, w", Rpn + "5\xFF", "5", 1},
    {"function code out of range", Rpn + "5" + MenuKeys(FunctionPrefix, FunctionCount), "5", 2},
    {"function prefix before a digit", Rpn + "5v3", "3", 1, "5"},
    {"store takes the next digit", Rpn + "5S2+", "5"},
};
INSTANTIATE_TEST_SUITE_P(KeysRpnDoesNotKnow, RpnKeys, ::testing::ValuesIn(KeysRpnDoesNotKnowCases),
                         testkit::RowName{});

TEST_F(RpnTest, StoreShowsItsRegister) {
  RunFresh(Rpn + "5S2");
  EXPECT_EQ(Trim(display.memory[2]), "5");
}

}  // namespace
}  // namespace tabulex::test
