// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Number entry and the operand keys: store, recall, pi.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/calculator.h"
#include "engine/format.h"
#include "engine/mathlib.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/key_script.h"
#include "tests/engine/session.h"
#include "tests/support/param_names.h"

namespace tabulex::test {
namespace {

std::string Repeat(char c, int n) { return std::string(n, c); }

// Rows are aggregates, so omitted trailing members keep their defaults: no beeps, operand ready,
// exact comparison. A row that needs a tolerance must therefore also spell out beeps and ready, as
// in {0.3, 0}, 0, true, 1e-15.
struct ValueCase {
  const char* name;
  std::string keys;  // in algebraic mode; Esc is added
  ComplexValue value;
  // Counts single error tones. In the tables below a number beyond the range costs three, a
  // rejected key one.
  int beeps = 0;
  bool ready = true;
  double tolerance = 0;  // 0: exact
};

using EntryTest = EngineTest;

using EntryValueTest = EngineTableTest<ValueCase>;

// The row's keys leave its value in the accumulator.
TEST_P(EntryValueTest, GivesTheAccumulator) {
  const ValueCase& c = GetParam();
  Run(c.keys);
  // Run has returned, so this snapshot was taken after the engine handled Esc and a number still
  // being typed at the end of the keys has its final value.
  const ComplexValue v = finalState.stack[0].value;
  // Exact comparison is the default, so a row gets a tolerance only where rounding is expected.
  // Note that == treats 0 and -0 as equal, so this test cannot tell them apart.
  if (c.tolerance == 0) {
    EXPECT_EQ(v.re, c.value.re);
    EXPECT_EQ(v.im, c.value.im);
  } else {
    EXPECT_NEAR(v.re, c.value.re, c.tolerance);
    EXPECT_NEAR(v.im, c.value.im, c.tolerance);
  }
  EXPECT_EQ(finalState.operandReady, c.ready);
  EXPECT_EQ(sound.errorBeeps, c.beeps);
}

// Exponent digits are read in the current base and scale by a power of that base. In hexadecimal
// 1GA is 1 * 16^10 = 1099511627776, in octal 1E2 is 8^2 = 64, and in binary 1.1E11 is 1.5 * 2^3 =
// 12. The angle 9E20 is an exact multiple of 360, so the result must be exactly 2 with no
// imaginary rest.
const ValueCase TypedNumberCases[] = {
    {"decimal fraction", "12.5", {12.5, 0}},
    {"exponent", "1E3", {1000, 0}},
    {"lower-case exponent", "1e3", {1000, 0}},
    {"G starts the exponent too", "1G3", {1000, 0}},
    {"negative exponent", "1E-3", {0.001, 0}},
    {"fraction and exponent", "1.5E2", {150, 0}},
    {"exponent letter alone", "1E", {1, 0}},
    {"plus alone", "+", {0, 0}},
    {"negative number", "-12", {-12, 0}},
    {"point after exponent digits changes nothing", "1E5.5", {1E55, 0}},
    {"second point starts a new operand", "1.2.3", {0.3, 0}, 0, true, 1e-15},
    {"second exponent letter ends the number", "2E1E", {20, 0}, 1},
    {"minus after exponent digits subtracts", "1E5-3=", {99997, 0}},
    {"hexadecimal letters", Hex + "1F", {31, 0}},
    {"hexadecimal lower case", Hex + "1f", {31, 0}},
    {"hexadecimal E is a digit", Hex + "1E", {30, 0}},
    {"hexadecimal G exponent", Hex + "1G2", {256, 0}},
    {"hexadecimal exponent digit A", Hex + "1GA", {1099511627776.0, 0}},
    {"hexadecimal fraction", Hex + "0.8", {0.5, 0}},
    {"octal", Octal + "17", {15, 0}},
    {"octal 8 is no digit", Octal + "18", {1, 0}, 1},
    {"octal exponent", Octal + "1E2", {64, 0}},
    {"binary", Binary + "101", {5, 0}},
    {"binary 2 is no digit", Binary + "12", {1, 0}, 1},
    {"binary fraction and exponent", Binary + "1.1E11", {12, 0}},
    {"complex pair", Complex + "3,4", {3, 4}},
    {"complex with signs", Complex + "-3,-4", {-3, -4}},
    {"complex parts with exponents", Complex + "1E2,1E-1", {100, 0.1}},
    {"polar in degrees", Complex + Degrees + "2<90", {0, 2}},
    {"polar in degrees, a half turn", Complex + Degrees + "2<180", {-2, 0}},
    {"polar in degrees, a large angle reduced exactly", Complex + Degrees + "2<9E20", {2, 0}},
    {"polar in radians", Complex + "2<3.14159265358979", {-2, 0}, 0, true, 1e-12},
    {"second separator ends the number", Complex + "3,4,", {3, 4}, 1},
    {"comma ends the number in the real field", "3,", {3, 0}, 1},
};
// Three tables instantiate this one suite, and GoogleTest needs a different prefix for each.
INSTANTIATE_TEST_SUITE_P(TypedNumbers, EntryValueTest, ::testing::ValuesIn(TypedNumberCases),
                         testkit::RowName{});

TEST_F(EntryTest, LoneMinusGivesMinusZero) {
  Run("-");
  // The sign bit has to be tested directly, since -0.0 == 0.0 would let a plain zero pass.
  EXPECT_TRUE(std::signbit(finalState.stack[0].value.re));
}

// Sized for the length limit: ".5" and 508 zeros make 510 characters, so the next key is the
// 511th. It must stay above BackspaceCases, because objects in one source file are initialised in
// the order they are defined.
const std::string Digits508 = Repeat('0', 508);
const ValueCase BackspaceCases[] = {
    {"last digit", "12\b", {1, 0}},
    {"digit then more digits", "12\b3", {13, 0}},
    {"fraction digit and point", "1.5\b\b", {1, 0}},
    {"point can be typed again", "1.5\b\b5", {15, 0}},
    {"exponent digits and letter", "1E5\b\b", {1, 0}},
    {"exponent sign", "1E-\b5", {100000, 0}},
    {"number sign", "-\b5", {5, 0}},
    {"hexadecimal E is a digit", Hex + "1E\b", {1, 0}},
    {"separator restores the first part", Complex + "3,4\b\b", {3, 0}},
    {"separator can be typed again", Complex + "3,4\b\b,5", {3, 5}},
    {"polar separator", Complex + Degrees + "2<90\b\b\b,1", {2, 1}},
    // The second Backspace ends the empty entry and goes to the caller,
    // which finds nothing to remove at the bottom.
    {"everything taken back", "5\b\b", {0, 0}, 1, false},
    // Up to 511 characters are kept: a Backspace as the 511th still takes
    // back, one after a full text ends the number and clears the operand.
    {"backspace as 511th character", ".5" + Digits508 + "\b", {0.5, 0}},
    {"backspace after 511 characters", ".5" + Digits508 + "0\b", {0, 0}, 0, false},
};
INSTANTIATE_TEST_SUITE_P(BackspaceTakesBackTypedCharacters, EntryValueTest,
                         ::testing::ValuesIn(BackspaceCases), testkit::RowName{});

// A failed number leaves zero and three beeps, even where plain arithmetic would give zero, as in
// 0E999 or 1E-999. A complex pair with one failed part still fails once, while two failed numbers
// give six beeps. The failure counts only when the number ends: in the first row of the last group
// eleven Backspaces leave "1E", the 2 makes it 1E2, and no beep is expected.
const ValueCase BeyondTheRangeCases[] = {
    {"exponent beyond the range", "1E999", {0, 0}, 3},
    {"digits beyond the range", "1" + Repeat('0', 400), {0, 0}, 3},
    {"exponent digits beyond 32 bits", "1E99999999999", {0, 0}, 3},
    {"exponent at the 32-bit limit", "1E4294967295", {0, 0}, 3},
    {"power of the negative exponent beyond the range", "1E-999", {0, 0}, 3},
    {"zero with a huge exponent", "0E999", {0, 0}, 3},
    {"failed first part", Complex + "1E999,2", {0, 0}, 3},
    {"failed second part", Complex + "2,1E999", {0, 0}, 3},
    {"each number beeps once", "1E999+1E999=", {0, 0}, 6},
    // Taking back the digits that went beyond brings the number back.
    {"exponent digits taken back", "1E99999999999" + Repeat('\b', 11) + "2", {100, 0}},
    {"integer digits taken back",
     "1" + Repeat('0', 400) + Repeat('\b', 400),
     {1, 0},
     0,
     true,
     1e-12},
    {"failed first part taken back", Complex + "1E999,\b\b", {1E99, 0}, 0, true, 1E84},
};
INSTANTIATE_TEST_SUITE_P(NumbersBeyondTheDoubleRangeFailLikeACalculation, EntryValueTest,
                         ::testing::ValuesIn(BeyondTheRangeCases), testkit::RowName{});

struct LineZeroCase {
  const char* name;
  std::string keys;
  // Compared with its padding, so formatted values come from FormatRealText and typed text is
  // written without blanks.
  std::string line0;  // exactly
};
// The limit for showing typed text is ten characters: 0.10000000 has exactly ten and stays as
// typed, one more zero switches to the formatted value. The rows also rely on the closing Esc
// leaving typed text on the line.
const LineZeroCase LineZeroCases[] = {
    {"typed text as typed", "-1.5", "-1.5"},
    {"ten characters", "1234567890", "1234567890"},
    {"ten characters that format otherwise", "0.10000000", "0.10000000"},
    {"eleventh character shows the value", "0.100000000", FormatRealText(0.1, 10)},
    {"long number", "12345678901", FormatRealText(12345678901.0, 10)},
    {"backspace shows the shorter text", "12\b", "1"},
    {"everything taken back", "5\b", ""},
    {"failed number shows its result", "1E999", FormatRealText(0, 10)},
};

using LineZeroTest = EngineTableTest<LineZeroCase>;

TEST_P(LineZeroTest, ShowsTypedTextThenTheFormattedValue) {
  Run(GetParam().keys);
  EXPECT_EQ(display.lineValue[0], GetParam().line0);
}

INSTANTIATE_TEST_SUITE_P(Entry, LineZeroTest, ::testing::ValuesIn(LineZeroCases),
                         testkit::RowName{});

TEST_F(EntryTest, LongPolarEntryKeepsTheTypedMagnitude) {
  Run(Complex + Degrees + "2<90.0000000");
  // The blanks around < show that this is the formatted value and not the typed text. The
  // magnitude must read 2, not a value rounded on the way through the rectangular form.
  EXPECT_EQ(Line(0), "2 < 90");
  EXPECT_TRUE(finalState.stack[0].polar);
}

TEST_F(EntryTest, NumberBeyondTheRangeShowsStarsWhileTyped) {
  for (const bool complex : {false, true}) {
    SCOPED_TRACE(complex ? "complex" : "real");
    // Both passes share the fixture's sound device, so without this reset the second pass would
    // start with the three beeps of the first.
    sound.errorBeeps = 0;
    Session session(display, sound, SettingsFile());
    if (complex) session.Type(Complex);
    session.Type("1E999999999");
    // The stars fill the whole value field, whose width depends on whether the field is real or
    // complex.
    EXPECT_EQ(display.lineValue[0], std::string(complex ? ComplexValueWidth : ValueWidth, '*'));
    EXPECT_EQ(sound.errorBeeps, 0);  // not before the number ends
    // Eight of the nine exponent digits go, leaving 1E9, which is in range and shows as typed
    // again.
    session.Type("\b\b\b\b\b\b\b\b");
    EXPECT_EQ(display.lineValue[0], "1E9");
    session.Type("99999999+");
    EXPECT_EQ(sound.errorBeeps, 3);
    EXPECT_EQ(Line(1), "0");
  }
}

struct OperandKeyCase {
  const char* name;
  std::string keys;
  const char* line0;
  std::array<const char*, 4> shownMemory;
};
// A key after S or M that is not a register digit still does its own work: 5S+3= stores 5 in M0
// and then adds, giving 8. In binary, S5 and M5 still name register 5, and 1 + 1 shows as 10.
// Recalling a complex register in the real field hides the imaginary part without losing it.
const OperandKeyCase OperandKeyCases[] = {
    {"store into M7, not shown", "5S7", "5", {"0", "0", "0", "0"}},
    {"store without a digit takes M0", "5S+3=", "8", {"5", "0", "0", "0"}},
    {"recall", "7S2+M2=", "14", {"0", "0", "7", "0"}},
    {"recall without a digit takes M0", "7S0M+1=", "8", {"7", "0", "0", "0"}},
    {"register digits are decimal in any base", Binary + "1S5M5+1=", "10", {"0", "0", "0", "0"}},
    {"pi", "P", "3.14159265", {"0", "0", "0", "0"}},
    {"complex register recalled in the real field",
     Complex + "3,4S3" + Real + "M3",
     "3",
     {"0", "0", "0", "3"}},
    {"its imaginary part shows again",
     Complex + "3,4S3" + Real + "M3" + Complex,
     "3 , 4",
     {"0", "0", "0", "3 , 4"}},
};

using OperandKeyTest = EngineTableTest<OperandKeyCase>;

TEST_P(OperandKeyTest, StoreRecallAndPi) {
  const OperandKeyCase& c = GetParam();
  Run(c.keys);
  EXPECT_EQ(Line(0), c.line0);
  // Only the first registers have panes, so a store into M7 must leave all of these at 0.
  for (int k = 0; k < ShownMemoryCount; ++k) EXPECT_EQ(Trim(display.memory[k]), c.shownMemory[k]);
  EXPECT_EQ(sound.errorBeeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Registers, OperandKeyTest, ::testing::ValuesIn(OperandKeyCases),
                         testkit::RowName{});

TEST_F(EntryTest, RegistersKeepTheValueAndItsPolarForm) {
  Run("5S7");
  // M7 has no pane, so its content is checked through the snapshot.
  EXPECT_EQ(finalState.memory[7].value, (ComplexValue{5, 0}));
  // The 5 typed before the recall replaces the polar value in the accumulator, so a polar flag
  // afterwards can only have come from M1.
  Run(Complex + Degrees + "2<90S1" + "5M1");
  EXPECT_TRUE(finalState.stack[0].polar) << "recall brings the polar form along";
  EXPECT_TRUE(finalState.operandReady);
}

}  // namespace
}  // namespace tabulex::test
