// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Composition of the stack lines (labels, values, function names, hints) and
// the memory lines.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/calculator.h"
#include "engine/format.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/key_script.h"
#include "tests/engine/session.h"
#include "tests/support/param_names.h"

namespace tabulex::test {
namespace {

using Lines = std::array<std::string, ShownStackLines>;

// Expected values come from the engine's own formatter, blanks included, so these tests check
// where a text is placed rather than how its digits are made.
std::string Dec(double x) { return FormatRealText(x, 10); }

class StackDisplayTest : public EngineTest {};

// Blanks count in both arrays: a label of " " belongs to a line in use, while "" is a line with no
// entry.
struct LinesCase {
  const char* name;
  std::string keys;
  Lines labels;  // lines 0..4, exactly
  Lines values;
};
const std::string Help = "F1: help", Menu = "Ctrl: menu";
const LinesCase LinesCases[] = {
    {"fresh start", "", {" ", "", "", "", ""}, {"", "", Help, Menu, ""}},
    {"pending operator", "2+", {"+", " ", "", "", ""}, {"", Dec(2), "", "", ""}},
    {"pending function",
     "2+" + Sqrt + "9",
     {" ", "+", " ", "", ""},
     {"9", "sqrt ", Dec(2), "", ""}},
    {"pending negate", Negate, {"-", " ", "", "", ""}, {"", "     ", "", "", ""}},
    {"pending complement", "~", {"~", " ", "", "", ""}, {"", "     ", "", "", ""}},
    {"pending pair function", Xor, {" ", " ", "", "", ""}, {"", "xor  ", "", "", ""}},
    {"pending polar", Polar, {" ", " ", "", "", ""}, {"", "polar", "", "", ""}},
    {"three parentheses", "(((", {" (((", "", "", "", ""}, {"", "", Help, Menu, ""}},
    {"four parentheses", "((((", {" ((((", "", "", "", ""}, {"", "", Help, Menu, ""}},
    {"five parentheses", "(((((", {" (.(", "", "", "", ""}, {"", "", Help, Menu, ""}},
    {"operator and parenthesis", "2*(", {"*(", " ", "", "", ""}, {"", Dec(2), "", "", ""}},
    {"only the top five entries",
     "1+(2*(3^(4-(5&(6",
     {"&(", "-(", "^(", "*(", "+("},
     {"6", Dec(5), Dec(4), Dec(3), Dec(2)}},
    {"hints return with a single entry",
     "2+\b",
     {" ", "", "", "", ""},
     {Dec(2), "", Help, Menu, ""}},
    {"rpn labels are blank", Rpn + "5\r3\r", {" ", " ", " ", "", ""}, {"", Dec(3), Dec(5), "", ""}},
};

using StackLinesTest = EngineTableTest<LinesCase>;

// The comparison is made without trimming, and every shown line is checked, so text left on a line
// that should be empty fails too.
TEST_P(StackLinesTest, ShowLabelsValuesNamesAndHints) {
  const LinesCase& c = GetParam();
  Run(c.keys);
  for (int i = 0; i < ShownStackLines; ++i) {
    EXPECT_EQ(display.lineLabel[i], c.labels[i]) << "label of line " << i;
    EXPECT_EQ(display.lineValue[i], c.values[i]) << "value of line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Stack, StackLinesTest, ::testing::ValuesIn(LinesCases),
                         testkit::RowName{});

// One Session keeps the calculator running across all steps, so each option key meets values
// already on display. Type returns only once the engine is idle, which makes reading the display
// right after it valid.
TEST_F(StackDisplayTest, OptionChangesRedisplayStackAndMemoryLines) {
  Session session(display, sound, SettingsFile());
  session.Type(
      "255S1"
      "5S7"
      "0+");
  EXPECT_EQ(display.memory[1], Dec(255));
  EXPECT_EQ(display.memory[0], Dec(0));  // M7 has no line
  EXPECT_EQ(display.lineValue[1], Dec(0));

  // No value changes here; only the number base does, and both the memory and the stack line must
  // follow.
  session.Type(Hex);
  EXPECT_EQ(display.memory[1], FormatRealText(255, 16));
  EXPECT_EQ(display.lineValue[1], FormatRealText(0, 16));

  // The base is still 16, so the expected text combines the complex form with hexadecimal digits.
  session.Type(Complex);
  EXPECT_EQ(display.memory[1], FormatComplexText({255, 0}, false, false, 16));
  EXPECT_EQ(display.memory[1].size(), ComplexValueWidth);

  // Decimal comes first because the base would otherwise still be 16. The expected text is built
  // from the stored value, so rounding on entry affects both sides alike.
  session.Type(Decimal + "2<1S2");
  const MemoryRegister polar = session.Calc().Snapshot().memory[2];
  ASSERT_TRUE(polar.polar);
  EXPECT_EQ(display.memory[2], FormatComplexText(polar.value, true, false, 10));
  session.Type(Degrees);
  EXPECT_EQ(display.memory[2], FormatComplexText(polar.value, true, true, 10));
  EXPECT_EQ(Trim(display.memory[2]), "2 < 57.2957795");
}

}  // namespace
}  // namespace tabulex::test
