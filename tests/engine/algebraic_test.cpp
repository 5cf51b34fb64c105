// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Algebraic mode: precedence, parentheses, prefix functions, the argument
// separator, postfix keys and Backspace, each driven through the whole engine.

#include <gtest/gtest.h>

#include "tests/engine/mode_keys.h"
#include "tests/support/param_names.h"

namespace tabulex::test {
namespace {

using AlgebraicTest = ModeTest;
using AlgebraicKeys = KeyTableTest;

TEST_P(AlgebraicKeys, LeaveTheirLinesAndBeeps) { Check(GetParam()); }

// The rows are chosen so that a wrong grouping shows in the result. 2^3^2 is (2^3)^2 = 64, where
// right associativity would give 512, and 12|3&1 is 12|1 = 13, where the other order would give
// 15&1 = 1. In "2+*3=" the missing operand makes it 2+0*3 = 2. After Enter the result 5 serves as
// left operand if an operator follows (5*4 = 20), but a digit discards it (4*2 = 8).
const KeyCase PrecedenceAndLeftAssociativityCases[] = {
    {"product first", "2+3*4=", "14"},
    {"product then sum", "2*3+4=", "10"},
    {"power is left-associative", "2^3^2=", "64"},
    {"difference is left-associative", "7-2-1=", "4"},
    {"or below and", "12|3&1=", "13"},
    {"missing operand counts 0", "2+*3=", "2"},
    {"minus after an operator is a sign", "2*-3=", "-6"},
    {"Enter on a fresh calculator", "=", "", 0},
    {"result continues with an operator", "2+3=*4=", "20"},
    {"digit after a result starts anew", "2+3=4*2=", "8"},
};
INSTANTIATE_TEST_SUITE_P(PrecedenceAndLeftAssociativity, AlgebraicKeys,
                         ::testing::ValuesIn(PrecedenceAndLeftAssociativityCases),
                         testkit::RowName{});

const KeyCase ParenthesesCases[] = {
    {"group first", "(2+3)*4=", "20"},
    {"nested groups", "((1+2)*(3+4))^2=", "441"},
    {"Enter stops at the open parenthesis", "2*(3+4=", "7", 0, "2"},
    {"closing after Enter", "2*(3+4=)=", "14"},
    {"parenthesis replaces a finished operand", "2(3+4)=", "7"},
    {"sign before a parenthesis is dropped", "-(2+3)=", "5"},
    {"close with nothing open reduces, then beeps", "2+3)", "5", 1},
    {"close on the bottom beeps", "4)", "4", 1},
    {"Backspace takes back an open parenthesis", "2*((" + Bs + "3)=", "6"},
};
INSTANTIATE_TEST_SUITE_P(Parentheses, AlgebraicKeys, ::testing::ValuesIn(ParenthesesCases),
                         testkit::RowName{});

// The label starts with the pending operator, or a blank if there is none, and the open
// parentheses follow it.
TEST_F(AlgebraicTest, OpenParenthesesLabelLineZero) {
  RunFresh("2*(3+4=");
  EXPECT_EQ(display.lineLabel[0], "*(");
  RunFresh("(((");
  EXPECT_EQ(display.lineLabel[0], " (((");
  RunFresh("(((((");
  // Five parentheses take no more room than three: the label stays four characters wide and a dot
  // stands for the ones left out.
  EXPECT_EQ(display.lineLabel[0], " (.(");
}

// A function waits for its operand and is applied before a sum: the root of 9 is taken first,
// giving 3+1 = 4. Like a parenthesis, it discards a finished operand, so the 5 in front of the
// root has no effect. The complement works on 32 bits: 4294967295-5 = 4294967290. A math error
// beeps three times and leaves 0 as the function's result, with which the evaluation goes on: 0+5
// = 5.
const KeyCase PrefixFunctionsCases[] = {
    {"applied before a sum", Sqrt + "9+1=", "4"},
    {"power binds tighter than a function", Sqrt + "9^2=", "9"},
    {"function replaces a finished operand", "5" + Sqrt + "9=", "3"},
    {"argument in parentheses", Sqrt + "(7+9)=", "4"},
    {"nested functions", Sqrt + Sqrt + "16=", "2"},
    {"negate binds tighter than a product", Negate + "2*3=", "-6"},
    // Negation comes first, and a power of a negative base fails in the
    // real field.
    {"negate binds tighter than a power", Negate + "2^2=", "0", 3},
    {"complement prefix", "~5=", "4294967290"},
    {"math error in a function", Sqrt + "-4=", "0", 3},
    {"evaluation goes on after a math error", Sqrt + "-4+5=", "5", 3},
};
INSTANTIATE_TEST_SUITE_P(PrefixFunctions, AlgebraicKeys, ::testing::ValuesIn(PrefixFunctionsCases),
                         testkit::RowName{});

TEST_F(AlgebraicTest, PendingFunctionIsShownByName) {
  RunFresh("2+" + Sqrt + "9");
  EXPECT_EQ(Line(2), "2");
  EXPECT_EQ(display.lineLabel[1], "+");
  // Compared untrimmed, because the blank after the name is part of the expected text.
  EXPECT_EQ(display.lineValue[1], "sqrt ");
  EXPECT_EQ(Line(0), "9");
  // Negation is the exception: it appears as a sign in the label of the operand's line, and the
  // place for the name holds blanks.
  RunFresh(Negate);
  EXPECT_EQ(display.lineLabel[0], "-");
  EXPECT_EQ(display.lineValue[1], "     ");
}

// In algebraic mode the swap is typed before its operand, like a prefix function. Once the 5 is
// complete it goes into M0, and the 9 that was there becomes the result.
TEST_F(AlgebraicTest, SwapExchangesWithMemoryZero) {
  RunFresh("9S0" + Swap + "5=");
  EXPECT_EQ(Line(0), "9");
  EXPECT_EQ(Trim(display.memory[0]), "5");
  EXPECT_EQ(sound.errorBeeps, 0);
}

const KeyCase PairFunctionsAndSeparatorCases[] = {
    {"xor of two arguments", Xor + "12,10=", "6"},
    {"xor with one argument", Xor + "5.6=", "6"},
    {"first argument in parentheses", Xor + "(8+4),10=", "6"},
    {"second argument is an expression", Xor + "(12),2+8=", "6"},
    {"separator reduces what binds tighter first", Xor + "2^2,10=", "14"},
    {"separator without a pair function", "2+3,", "5", 1},
    {"separator inside a parenthesis", "(2,", "2", 1},
    {"separator on the bottom", "2,", "2", 1},
    {"pair function removed by Backspace", Xor + Bs + "4=", "4"},
    // The separator's result is final: the pair function is not applied again.
    {"xor result from 2^31 up", Xor + "-1 ,0=", "4294967295"},
    {"xor chained over separators", Xor + "12,10,3=", "5"},
};
INSTANTIATE_TEST_SUITE_P(PairFunctionsAndSeparator, AlgebraicKeys,
                         ::testing::ValuesIn(PairFunctionsAndSeparatorCases), testkit::RowName{});

// Both conversions yield two numbers: the first becomes the result, the second goes to M0. For 3,4
// these are the radius 5 and the angle, for 2,30 they are x = 2*cos 30 and y = 2*sin 30 = 1.
TEST_F(AlgebraicTest, PolarAndRectPutTheSecondResultIntoM0) {
  RunFresh(Degrees + Polar + "3,4=");
  EXPECT_EQ(Line(0), "5");
  EXPECT_EQ(Trim(display.memory[0]), "53.1301024");
  RunFresh(Degrees + Rect + "2,90=");
  // The cosine of 90 degrees need not come out as an exact 0, because pi/2 has no exact double.
  EXPECT_NEAR(finalState.stack[0].value.re, 0.0, 1e-15);
  EXPECT_EQ(Trim(display.memory[0]), "2");
  RunFresh(Degrees + Rect + "2,30=");
  EXPECT_NEAR(finalState.stack[0].value.re, 1.7320508075688772, 1e-15);
  EXPECT_DOUBLE_EQ(finalState.memory[0].value.re, 1.0);
  EXPECT_FALSE(finalState.memory[0].polar);
  EXPECT_EQ(sound.errorBeeps, 0);
}

// Here one number carries both parts, so M0 is not needed. Xor treats the parts separately: 12 xor
// 10 = 6 and 5 xor 3 = 6. Polar and rect keep the value and change how it is shown: (0,2) reads as
// radius 2 at 90 degrees.
const KeyCase PairFunctionsInTheComplexFieldCases[] = {
    // A space ends the first argument: a comma after digits belongs to the number.
    {"xor part by part", Complex + Xor + "12,5 ,10,3=", "6 , 6"},
    {"xor with one argument", Complex + Xor + "(5.6,2.4)=", "6 , 2"},
    {"xor part by part from 2^31 up", Complex + Xor + "(-1,0) ,0=", "4294967295"},
    {"polar only chooses the display form", Complex + Degrees + Polar + "(0,2)=", "2 < 90"},
    {"rect turns it back", Complex + Degrees + Rect + "(0,2)=", "0 , 2"},
};
INSTANTIATE_TEST_SUITE_P(PairFunctionsInTheComplexField, AlgebraicKeys,
                         ::testing::ValuesIn(PairFunctionsInTheComplexFieldCases),
                         testkit::RowName{});

// Percent replaces the operand by that share of the value below it, whatever the operator: 10% of
// 200 is 20, hence 200-20 = 180 and 200*20 = 4000. With nothing below, the share is taken of 0.
// The digit after S names the register and is not part of the number, so the 3 stays a finished
// operand and the minus after it subtracts.
const KeyCase PostfixKeysCases[] = {
    {"percent taken off", "200-10%=", "180"},
    {"percent as a factor", "200*10%=", "4000"},
    {"percent with nothing below", "50%", "0"},
    {"store leaves a finished operand", "3S3+1=", "4"},
    {"store, then a sign is an operator", "3S3-1=", "2"},
};
INSTANTIATE_TEST_SUITE_P(PostfixKeys, AlgebraicKeys, ::testing::ValuesIn(PostfixKeysCases),
                         testkit::RowName{});

TEST_F(AlgebraicTest, StoreShowsItsRegister) {
  RunFresh("3S3");
  EXPECT_EQ(Trim(display.memory[3]), "3");
  EXPECT_EQ(Line(0), "3");
}

// Backspace undoes the latest input step by step: in "2+3" the first one takes the 3, the second
// the plus, and "*5" then gives 10. A result is removed whole. Removing a function leaves the
// operator before it pending, so "7+" ends as 7+0 = 7.
const KeyCase BackspaceCases[] = {
    {"removes the pending operator", "2+" + Bs + "*5=", "10"},
    {"takes back a digit, then the operator", "2+3" + Bs + Bs + "*5=", "10"},
    {"clears a finished operand", "2+3=" + Bs, ""},
    {"on an empty bottom", Bs, "", 1},
    {"removes a function with its code", Sqrt + Bs + "4=", "4"},
    {"function removed after an operator", "7+" + Sqrt + Bs + "=", "7"},
};
INSTANTIATE_TEST_SUITE_P(Backspace, AlgebraicKeys, ::testing::ValuesIn(BackspaceCases),
                         testkit::RowName{});

TEST_F(AlgebraicTest, BackspaceOfTheOnlyOperatorBringsTheHintsBack) {
  RunFresh("2+" + Bs);
  EXPECT_EQ(Line(0), "2");
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(display.lineValue[2], "F1: help");
}

// A rejected key leaves the operand finished: after "2x" the 3 starts a new number, while after
// "4\xFF" the plus still finds the 4. In that literal the escape ends at the "+", which is no hex
// digit.
const KeyCase KeysThatAreNoOperatorCases[] = {
    {"letter beeps, next operand replaces", "2x3=", "3", 1},
    {"typed o, v, w arrive as 0xFF", "4\xFF+1=", "5", 1},
    {"less-than outside a complex number", "<", "", 1},
};
INSTANTIATE_TEST_SUITE_P(KeysThatAreNoOperator, AlgebraicKeys,
                         ::testing::ValuesIn(KeysThatAreNoOperatorCases), testkit::RowName{});

// The byte that follows is handled as a key of its own.
const KeyCase MenuPrefixWithAByteThatIsNoCodeCases[] = {
    {"function code out of range", "2+" + MenuKeys(FunctionPrefix, FunctionCount) + "=", "2", 2},
    {"function prefix before a digit", "1+v3=", "4", 1},
    {"pair code out of range", "2*" + MenuKeys(PairFunctionPrefix, PairFunctionCount) + "3=", "6",
     2},
    {"prefix right before the end", "2+3v", "3", 1},
};
// A rejected prefix beeps, and the byte after it may beep again: FunctionCount, the first code out
// of range, is no key either, which makes two. In "1+v3=" the 3 is a valid digit, so there is one
// beep and 1+3 = 4. The option prefix differs: it consumes the byte that follows.
INSTANTIATE_TEST_SUITE_P(MenuPrefixWithAByteThatIsNoCode, AlgebraicKeys,
                         ::testing::ValuesIn(MenuPrefixWithAByteThatIsNoCodeCases),
                         testkit::RowName{});

TEST_F(AlgebraicTest, ValuesLeftOverFromRpnCombineNothing) {
  // Each stacked value is reduced with a beep that keeps the upper value.
  Check({"three stacked values", Rpn + "1" + Enter + "2" + Enter + "3" + Algebraic + "=", "3", 2});
  // Three values take two reductions, one beep each, and the 3 survives both. The freed places
  // must be unused again.
  EXPECT_EQ(finalState.stack[0].op, OpBottom);
  EXPECT_EQ(finalState.stack[1].op, OpUnused);
}

}  // namespace
}  // namespace tabulex::test
