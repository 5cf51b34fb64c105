// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's state, options, stack primitives, settings and task.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/calculator.h"
#include "engine/mathlib.h"
#include "settings/ini.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/key_script.h"
#include "tests/engine/session.h"
#include "tests/support/param_names.h"

namespace tabulex::test {
namespace {

// Exactly one bottom entry; every entry above it in use; every entry below
// it unused and zero.
void ExpectStackInvariants(const std::array<StackEntry, StackSize>& stack) {
  int bottom = -1;
  for (int i = 0; i < StackSize; ++i) {
    if (stack[i].op == OpBottom) {
      EXPECT_EQ(bottom, -1) << "second bottom at " << i;
      bottom = i;
    } else if (bottom < 0) {
      EXPECT_NE(stack[i].op, OpUnused) << "unused entry " << i << " above the bottom";
    } else {
      EXPECT_EQ(stack[i].op, OpUnused) << "entry " << i << " below the bottom";
      // A leftover value would matter: an RPN swap on a single entry brings up the place below it,
      // which has to count 0.
      EXPECT_EQ(stack[i].value, ComplexValue{}) << "value left below the bottom at " << i;
    }
  }
  // Needed after the loop, because a stack with all its entries in use and none marked as bottom
  // would pass every check inside it.
  EXPECT_GE(bottom, 0) << "no bottom entry";
}

// Adds ways to prepare the settings file. The engine reads it when it starts, so these helpers
// have to be called before Run or before a Session is created.
class CalculatorTest : public EngineTest {
 protected:
  // The profile store only opens existing files: an empty one lets the
  // engine save.
  void CreateEmptySettings() { std::ofstream(SettingsFile()).flush(); }

  // Opens the settings file, lets fill write into it and closes it again before the engine starts.
  // The handle is valid only during the call, so fill must not keep it.
  void WriteSettings(const std::function<void(IniHandle)>& fill) {
    IniHandle ini = IniCreate(SettingsFile(), false);
    // A failed ASSERT leaves this helper only: fill never sees a null handle, but the calling test
    // goes on.
    ASSERT_NE(ini, nullptr);
    fill(ini);
    IniClose(ini);
  }

  void StoreBase(uint32_t base) {
    WriteSettings([&](IniHandle ini) {
      // The setting is four bytes, lowest first, spelled out so that the host's byte order does
      // not matter: 17 is stored as 17, 0, 0, 0.
      const uint8_t bytes[4] = {static_cast<uint8_t>(base), static_cast<uint8_t>(base >> 8),
                                static_cast<uint8_t>(base >> 16), static_cast<uint8_t>(base >> 24)};
      IniWriteData(ini, "Options", "Base", bytes, 4);
    });
  }

  // Joins the four status fields in display order, as in "Alg 10 Real rad", so that one comparison
  // covers all options.
  std::string Status() const {
    return display.mode + " " + display.base + " " + display.field + " " + display.angle;
  }
};

// One row of a case table, on a calculator of its own.
template <typename Row>
class CalculatorTableTest : public CalculatorTest, public ::testing::WithParamInterface<Row> {};

TEST_F(CalculatorTest, FirstStartShowsDefaultsAndHints) {
  Run("");
  EXPECT_EQ(Status(), "Alg 10 Real rad");
  EXPECT_EQ(display.lineLabel[0], " ");
  EXPECT_EQ(display.lineValue[0], "");
  EXPECT_EQ(display.lineValue[1], "");
  EXPECT_EQ(display.lineValue[2], "F1: help");
  EXPECT_EQ(display.lineValue[3], "Ctrl: menu");
  EXPECT_EQ(display.lineValue[4], "");
  // Registers are padded with blanks on the left; other tests trim them before comparing.
  for (const std::string& m : display.memory) EXPECT_EQ(m, "         0");
  for (const MemoryRegister& reg : finalState.memory) EXPECT_EQ(reg.value, ComplexValue{});
  EXPECT_EQ(sound.errorBeeps, 0);
  EXPECT_EQ(sound.clicks, 1);  // the Esc, with clicks on by default
}

TEST_F(CalculatorTest, WithoutSettingsFileNothingIsSavedOrCreated) {
  Run(Rpn + Hex + "5S7");
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  // The second run would pick up anything the first had kept, so finding the defaults shows that
  // options and registers ended with the first run.
  Run("");
  EXPECT_FALSE(finalState.options.rpn);
  EXPECT_EQ(finalState.options.base, 10u);
  EXPECT_EQ(finalState.memory[7].value, ComplexValue{});
}

struct OptionCase {
  const char* name;
  std::string keys;
  const char* status;
};
// Rows that select a default first switch away from it, as in Hex + Decimal; otherwise they would
// pass even if the command did nothing. The last row makes sure that choosing the current base
// again does not toggle it.
const OptionCase OptionCases[] = {
    {"rpn", Rpn, "RPN 10 Real rad"},
    {"algebraic", Rpn + Algebraic, "Alg 10 Real rad"},
    {"binary", Binary, "Alg 2 Real rad"},
    {"octal", Octal, "Alg 8 Real rad"},
    {"decimal", Hex + Decimal, "Alg 10 Real rad"},
    {"hexadecimal", Hex, "Alg 16 Real rad"},
    {"complex", Complex, "Alg 10 Cx rad"},
    {"real", Complex + Real, "Alg 10 Real rad"},
    {"degrees", Degrees, "Alg 10 Real deg"},
    {"radians", Degrees + Radians, "Alg 10 Real rad"},
    {"same base again", Hex + Hex, "Alg 16 Real rad"},
};

using OptionCommandTest = CalculatorTableTest<OptionCase>;

TEST_P(OptionCommandTest, SetsTheStatus) {
  Run(GetParam().keys);
  EXPECT_EQ(Status(), GetParam().status);
  EXPECT_EQ(sound.errorBeeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionCommandTest, ::testing::ValuesIn(OptionCases),
                         testkit::RowName{});

TEST_F(CalculatorTest, OptionPrefixConsumesUnknownCodes) {
  // The byte after "o" is a code even when it looks like a key: 13 is no
  // Enter, 53 no "5", 99 no "c" (which would beep).
  for (int code : {0, 13, 53, 99, 255}) {
    SCOPED_TRACE(code);
    // The beep count carries over from one Run to the next, so it is reset for each code.
    sound.errorBeeps = 0;
    Run(MenuKeys(OptionPrefix, code) + "7");
    // The 7 must stand alone: had code 53 also been taken as the key "5", the line would read 57.
    EXPECT_EQ(display.lineValue[0], "7");
    EXPECT_EQ(Status(), "Alg 10 Real rad");
    EXPECT_EQ(sound.errorBeeps, 0);
  }
}

TEST_F(CalculatorTest, KeyClickFollowsTheOption) {
  // The option takes effect when the engine reads it, so whether its own
  // code byte clicked depends on timing; the keys after it do not.
  Session session(display, sound, SettingsFile());
  session.Type(ClickOff);
  // Taking the count only now leaves out any click of the option's own bytes.
  const int clicksBefore = sound.clicks;
  session.Type("12+3");
  EXPECT_EQ(sound.clicks, clicksBefore);
  session.Type(ClickOn);
  const int clicksAgain = sound.clicks;
  session.Type("4");
  EXPECT_EQ(sound.clicks, clicksAgain + 1);
}

struct SwitchCase {
  const char* name;
  std::string keys;
  std::array<const char*, 3> lines;  // lines 0..2 without blanks
};
const SwitchCase SwitchCases[] = {
    {"pending addition", "2+3" + Rpn, {"3", "2", ""}},
    {"its operands combine in rpn", "2+3" + Rpn + "+", {"5", "", "F1: help"}},
    {"function code stays as a value", "2+" + Sqrt + "9" + Rpn, {"9", "1", "2"}},
    {"open parentheses are dropped", "2*((3" + Rpn, {"3", "2", ""}},
};

using SwitchToRpnTest = CalculatorTableTest<SwitchCase>;

TEST_P(SwitchToRpnTest, KeepsOperandsAsPlainValues) {
  const SwitchCase& c = GetParam();
  Run(c.keys);
  EXPECT_EQ(display.mode, "RPN");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Line(i), c.lines[i]) << "line " << i;
  EXPECT_EQ(display.lineLabel[0], " ");
  ExpectStackInvariants(finalState.stack);
  // No entry may keep an algebraic operator or a parenthesis count, since either would be pending
  // again after a switch back.
  for (const StackEntry& e : finalState.stack) {
    EXPECT_TRUE(e.op == OpStacked || e.op == OpBottom || e.op == OpUnused);
    EXPECT_EQ(e.openParens, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Pending, SwitchToRpnTest, ::testing::ValuesIn(SwitchCases),
                         testkit::RowName{});

// Expected outcome of overfilling the stack: one beep for each entry lost at the bottom.
struct FullStackCase {
  int values;  // RPN values, each lifted with Enter
  int beeps;
  double bottom;  // the lowest value left
};

using FullStackTest = CalculatorTableTest<FullStackCase>;

TEST_P(FullStackTest, PushDropsTheLowestEntry) {
  const FullStackCase& c = GetParam();
  std::string keys = Rpn;
  // "\r" is Enter. It lifts the number, so after the last one the highest value stands at index 1
  // and index 0 is the place for the next number.
  for (int v = 1; v <= c.values; ++v) keys += std::to_string(v) + "\r";
  Run(keys);
  EXPECT_EQ(sound.errorBeeps, c.beeps);
  // With 31 values the lifts just fill the 32 entries: 31 stands at index 1 and 1 at index 31. The
  // 32nd value pushes the 1 out with a beep and leaves 2 at the bottom, the 33rd pushes out the 2.
  ExpectStackInvariants(finalState.stack);
  EXPECT_EQ(finalState.stack[StackSize - 1].op, OpBottom);
  EXPECT_EQ(finalState.stack[StackSize - 1].value.re, c.bottom);
  EXPECT_EQ(finalState.stack[StackSize - 2].value.re, c.bottom + 1);
  EXPECT_EQ(finalState.stack[1].value.re, c.values);
  EXPECT_EQ(Line(1), std::to_string(c.values));
}

INSTANTIATE_TEST_SUITE_P(Lifts, FullStackTest,
                         ::testing::Values(FullStackCase{31, 0, 1}, FullStackCase{32, 1, 2},
                                           FullStackCase{33, 2, 3}),
                         [](const ::testing::TestParamInfo<FullStackCase>& info) {
                           return std::to_string(info.param.values) + "_values";
                         });

TEST_F(CalculatorTest, OptionsAndRegistersPersistAcrossRestart) {
  CreateEmptySettings();
  // Hex comes last so that the numbers before it are read as decimal. The std::string around "PS4"
  // is needed because two literals cannot be joined with "+".
  Run("5S7" + std::string("PS4") + Complex + Degrees + "2<90S9" + "3,4S2" + Rpn + Hex + ClickOff);
  const int clicksOfFirstRun = sound.clicks;
  Run("M7");
  EXPECT_EQ(sound.clicks, clicksOfFirstRun);  // clicks stayed off
  EXPECT_EQ(finalState.options.base, 16u);
  EXPECT_TRUE(finalState.options.rpn);
  EXPECT_TRUE(finalState.options.complex);
  EXPECT_TRUE(finalState.options.degrees);
  EXPECT_EQ(Status(), "RPN 16 Cx deg");
  EXPECT_EQ(finalState.memory[7].value, (ComplexValue{5, 0}));  // never shown, still kept
  // This is the bit pattern of pi as a double. Comparing bits shows that the register comes back
  // exactly, without the loss a rounded decimal text would bring.
  EXPECT_EQ(std::bit_cast<uint64_t>(finalState.memory[4].value.re), 0x400921FB54442D18u);
  EXPECT_EQ(finalState.memory[2].value, (ComplexValue{3, 4}));
  EXPECT_FALSE(finalState.memory[2].polar);
  // 2<90 is kept as real and imaginary part, about 0 and 2, with the polar form as a separate
  // flag. Both have to survive the restart.
  EXPECT_NEAR(finalState.memory[9].value.im, 2.0, 1e-12);
  EXPECT_TRUE(finalState.memory[9].polar);
  EXPECT_EQ(Line(0), "5");  // M7 recalled
  EXPECT_EQ(Trim(display.memory[2]), "3 , 4");
}

TEST_F(CalculatorTest, EscMidNumberEndsTheTaskAndSaves) {
  CreateEmptySettings();
  // Esc completes the 12 without an Enter, and the 99 after it is never read, so the entry is 12
  // and not 1299. The literal is split because "\x1b99" would take the nines as further hex digits
  // of the escape.
  Run("7S4" + Rpn + "12\x1b" + "99");
  EXPECT_EQ(finalState.stack[0].value, (ComplexValue{12, 0}));
  Run("");
  EXPECT_TRUE(finalState.options.rpn);
  EXPECT_EQ(finalState.memory[4].value, (ComplexValue{7, 0}));
}

// Each setting is judged by itself: a bad one falls back to its default while its neighbours are
// still taken.
TEST_F(CalculatorTest, StoredValuesOfAnotherSizeOrNoNumberAreIgnored) {
  const double inf = std::numeric_limits<double>::infinity();
  WriteSettings([&](IniHandle ini) {
    const uint8_t one = 1, two = 2, zero = 0;
    const uint8_t four[4] = {1, 0, 0, 0};
    IniWriteData(ini, "Options", "Base", &one, 1);  // 1 byte instead of 4
    IniWriteData(ini, "Options", "RPN", four, 4);   // 4 bytes instead of 1
    IniWriteData(ini, "Options", "Complex", &one, 1);
    IniWriteData(ini, "Options", "Degrees", &two, 1);  // any non-zero byte is true
    // This option governs the key clicks, hence the click count of 0 below even though Esc is
    // pressed.
    IniWriteData(ini, "Options", "Beep", &zero, 1);
    const double eight[1] = {3.0};
    IniWriteData(ini, "Memory", "3", eight, 8);  // 8 bytes instead of 16
    const double infinite[2] = {inf, 1.0};
    // The size is right here, but one part is infinite, so the whole register is ignored,
    // including the valid 1.0.
    IniWriteData(ini, "Memory", "4", infinite, 16);
    const double good[2] = {6.5, -1.0};
    IniWriteData(ini, "Memory", "5", good, 16);
    const uint8_t twoBytes[2] = {1, 1};
    // The polar flag is checked apart from the value: register 5 keeps 6.5 and -1 but loses its
    // flag, and register 6 gets its flag without any stored value.
    IniWriteData(ini, "MemoryPolar", "5", twoBytes, 2);
    IniWriteData(ini, "MemoryPolar", "6", &one, 1);
  });
  Run("");
  EXPECT_EQ(finalState.options.base, 10u);
  EXPECT_FALSE(finalState.options.rpn);
  EXPECT_TRUE(finalState.options.complex);
  EXPECT_TRUE(finalState.options.degrees);
  EXPECT_EQ(sound.clicks, 0);
  EXPECT_EQ(finalState.memory[3].value, ComplexValue{});
  EXPECT_EQ(finalState.memory[4].value, ComplexValue{});
  EXPECT_EQ(finalState.memory[5].value, (ComplexValue{6.5, -1.0}));
  EXPECT_FALSE(finalState.memory[5].polar);
  EXPECT_TRUE(finalState.memory[6].polar);
}

struct StoredBaseCase {
  uint32_t stored;
  uint32_t base;
  const char* keys;
  double value;
};
// The keys show which base is really used for input: "14" is 9 in base 5, "1b" is 12+11 = 23 in
// base 12, and "19" gives 19 only in decimal. The values 1 and 17 lie just outside the accepted
// range.
const StoredBaseCase StoredBaseCases[] = {
    {0, 10, "19", 19},  {1, 10, "19", 19},          {17, 10, "19", 19},
    {37, 10, "19", 19}, {0xFFFFFFFF, 10, "19", 19}, {2, 2, "101", 5},
    {5, 5, "14", 9},    {12, 12, "1b", 23},         {16, 16, "1f", 31},
};

// Shared by the two suites whose rows have no name of their own; the stored base is unique within
// each.
std::string StoredBaseName(uint32_t stored) { return "stored_" + std::to_string(stored); }

using StoredBaseTest = CalculatorTableTest<StoredBaseCase>;

// Bases 2 to 16 are taken as stored, any other falls back to decimal.
TEST_P(StoredBaseTest, IsTakenWhenTwoToSixteen) {
  const StoredBaseCase& c = GetParam();
  StoreBase(c.stored);
  Run(c.keys);
  EXPECT_EQ(finalState.options.base, c.base);
  EXPECT_EQ(display.base, std::to_string(c.base));
  EXPECT_EQ(finalState.stack[0].value.re, c.value);
}

INSTANTIATE_TEST_SUITE_P(Settings, StoredBaseTest, ::testing::ValuesIn(StoredBaseCases),
                         [](const ::testing::TestParamInfo<StoredBaseCase>& info) {
                           return StoredBaseName(info.param.stored);
                         });

TEST_F(CalculatorTest, StatusClicksCycleTheOptions) {
  Session session(display, sound, SettingsFile());
  // The steps build on each other, since one session runs through them all. Field 1 is the mode, 2
  // the base, 3 the number field and 4 the angle unit; 0 and 5 change nothing. The base goes from
  // 10 to 16, then 2, 8 and back to 10.
  const std::pair<int, const char*> steps[] = {
      {1, "RPN 10 Real rad"}, {1, "Alg 10 Real rad"}, {2, "Alg 16 Real rad"},
      {2, "Alg 2 Real rad"},  {2, "Alg 8 Real rad"},  {2, "Alg 10 Real rad"},
      {3, "Alg 10 Cx rad"},   {3, "Alg 10 Real rad"}, {4, "Alg 10 Real deg"},
      {4, "Alg 10 Real rad"}, {0, "Alg 10 Real rad"}, {5, "Alg 10 Real rad"},
  };
  for (const auto& [index, status] : steps) {
    session.Toggle(index);
    EXPECT_EQ(Status(), status) << "after a click on field " << index;
  }
  // Clicks are on by default and the session has not been ended yet, so not even an Esc has added
  // one.
  EXPECT_EQ(sound.clicks, 0);  // status clicks do not click
}

struct BaseClickCase {
  uint32_t stored;
  const char* next;
};

using BaseClickTest = CalculatorTableTest<BaseClickCase>;

// The cycle consists of 2, 8, 10 and 16. A stored base between them moves to the next larger
// member: 3 and 5 go to 8, 9 goes to 10, 12 and 15 go to 16.
TEST_P(BaseClickTest, OutsideTheCycleGoesToTheNextBaseUp) {
  StoreBase(GetParam().stored);
  Session session(display, sound, SettingsFile());
  session.Toggle(2);
  EXPECT_EQ(display.base, GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(StatusClick, BaseClickTest,
                         ::testing::Values(BaseClickCase{3, "8"}, BaseClickCase{5, "8"},
                                           BaseClickCase{9, "10"}, BaseClickCase{12, "16"},
                                           BaseClickCase{15, "16"}),
                         [](const ::testing::TestParamInfo<BaseClickCase>& info) {
                           return StoredBaseName(info.param.stored);
                         });

struct SwapCase {
  const char* name;
  std::string keys;
  const char* line0;
  const char* line1;
  const char* m0;
};
const SwapCase SwapCases[] = {
    {"rpn two values", Rpn + "5\r3" + Swap, "5", "3", "0"},
    // The empty place below a single value counts 0; the value stays on the stack.
    {"rpn single value", Rpn + "5" + Swap, "0", "5", "0"},
    {"rpn single value, then plus", Rpn + "5" + Swap + "+", "5", "", "0"},
    {"algebraic exchanges with M0", "7S0" + Swap + "3=", "7", "", "3"},
};

using SwapTest = CalculatorTableTest<SwapCase>;

TEST_P(SwapTest, ExchangesWithEntryBelowOrM0) {
  const SwapCase& c = GetParam();
  Run(c.keys);
  EXPECT_EQ(Line(0), c.line0);
  EXPECT_EQ(Line(1), c.line1);
  EXPECT_EQ(Trim(display.memory[0]), c.m0);
  // Swapping a single RPN value moves the bottom one place down, so the marks on both entries have
  // to change together.
  ExpectStackInvariants(finalState.stack);
  EXPECT_EQ(sound.errorBeeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SwapTest, ::testing::ValuesIn(SwapCases), testkit::RowName{});

TEST_F(CalculatorTest, OwnerMayDestroyTheCalculatorOnceTold) {
  // The callback holds the task until the owner has destroyed the
  // calculator; the task must not touch it afterwards (AddressSanitizer
  // reports it when it does).
  auto destroyed = std::make_shared<std::promise<void>>();
  // The callback holds its own copy of this future, which keeps the shared state alive even if the
  // test returns before the task has left the callback.
  std::shared_future<void> destroyedSeen = destroyed->get_future().share();
  std::promise<void> told;
  auto* calc = new Calculator(display, sound, SettingsFile());
  calc->StartCalcTask([&told, destroyedSeen] {
    told.set_value();
    // The wait is limited so that the task does not hang forever if the test never gets as far as
    // releasing it.
    destroyedSeen.wait_for(EngineWaitLimit);
  });
  calc->PutKey(KeyEsc);
  // Asking for the future after the key was sent loses nothing: a promise keeps its value even
  // when it was set before.
  auto toldSeen = told.get_future();
  WithinLimit([&] { toldSeen.wait(); }, "the engine's end");
  // At this point the task is still inside the callback. A destructor that waited for the task to
  // finish would be held up until the callback's time limit ran out.
  delete calc;
  // Only now may the task leave the callback, so whatever it does next happens after the
  // calculator is gone.
  destroyed->set_value();
}

}  // namespace
}  // namespace tabulex::test
