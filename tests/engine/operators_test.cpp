// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Operators in both fields, percent, the divisions and the answer to a failed
// calculation, through algebraic expressions on the whole engine.

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <string_view>

#include "tests/engine/mode_keys.h"
#include "tests/support/param_names.h"

namespace tabulex::test {
namespace {

using OperatorsTest = ModeTest;
using OperatorKeys = KeyTableTest;

// The four tables below share this one body, and each row starts a fresh calculator, so no
// register or field setting carries over to the next. A row without a beep count expects no error
// beep. Rows with 1 expect a division by zero, rows with 3 a math error.
TEST_P(OperatorKeys, LeaveTheirLinesAndBeeps) { Check(GetParam()); }

// The bit rows are chosen so that a wrong conversion shows: 2.6 must round to 3, as cutting it to
// 2 would give 2&7 = 2, and 3000000000 is even, so a result of 1 needs the clamp to an odd limit
// first. A failed step leaves 0 and the rest is still evaluated: 7/0+2 becomes 0+2 = 2.
const KeyCase RealFieldCases[] = {
    {"and", "12&10=", "8"},
    {"or", "12|3=", "15"},
    {"and of a negative value", "-1&255=", "255"},
    {"operands are rounded", "2.6&7=", "3"},
    {"words clamp", "3000000000&1=", "1"},
    {"power", "2^.5=", "1.41421356"},
    {"power of a negative base", "-8^2=", "0", 3},
    {"power of zero", "0^2=", "0", 3},
    {"division by zero", "7/0=", "0", 1},
    {"zero by zero", "0/0=", "0", 1},
    {"division by minus zero", "7/-0=", "0", 1},
    {"evaluation goes on after division by zero", "7/0+2=", "2", 1},
    {"product overflows", "1E200*1E200=", "0", 3},
    {"quotient overflows", "1E300/1E-300=", "0", 3},
    {"sum overflows", "1E308+1E308=", "0", 3},
    {"evaluation goes on after a math error", "1E200*1E200+5=", "5", 3},
};
INSTANTIATE_TEST_SUITE_P(RealField, OperatorKeys, ::testing::ValuesIn(RealFieldCases),
                         testkit::RowName{});

// The quotient is (1+2i)(3-4i)/25 = (11+2i)/25, hence 0.44 , 0.08. Bit operators work on each
// part: 12&10 = 8 and 5&3 = 1. A negative real part is a valid base here, unlike in the real
// field.
const KeyCase ComplexFieldCases[] = {
    {"sum", Complex + "1,1+2,3=", "3 , 4"},
    {"product", Complex + "1,2*3,4=", "-5 , 10"},
    {"quotient", Complex + "1,2/3,4=", "0.44 , 0.08"},
    {"division by zero", Complex + "1,2/0,0=", "0", 1},
    {"division by a real divisor", Complex + "4,2/2=", "2 , 1"},
    {"and part by part", Complex + "12,5&10,3=", "8 , 1"},
    {"power", Complex + "-1,2^2=", "-3 , -4"},
    {"power of zero", Complex + "0^0=", "0", 3},
    {"percent", Complex + "10,10+50%=", "15 , 15"},
};
INSTANTIATE_TEST_SUITE_P(ComplexField, OperatorKeys, ::testing::ValuesIn(ComplexFieldCases),
                         testkit::RowName{});

// 3,4 stored in M1, then back to the real field.
const std::string ComplexInM1 = Complex + "3,4S1" + Real;
// The trailing Complex key makes a hidden imaginary part visible: M1+1 shows 4 in the real field
// and 4 , 4 after the switch. ComplexInM1 has to be defined above this table, because objects of
// one file are initialized in order of definition.
const KeyCase RealFieldCarriesImaginaryPartsCases[] = {
    {"sum shows the real part", ComplexInM1 + "M1+1=", "4"},
    {"sum keeps the imaginary part", ComplexInM1 + "M1+1=" + Complex, "4 , 4"},
    {"difference keeps it too", ComplexInM1 + "M1-1=" + Complex, "2 , 4"},
    {"product drops it", ComplexInM1 + "M1+1=*2=" + Complex, "8"},
};
INSTANTIATE_TEST_SUITE_P(RealFieldCarriesImaginaryParts, OperatorKeys,
                         ::testing::ValuesIn(RealFieldCarriesImaginaryPartsCases),
                         testkit::RowName{});

// Percent takes its share of the left operand, whatever the operator: 200*10% first turns 10 into
// 20, then = gives 200*20 = 4000. In the last row the failed percent leaves 0, so the pending
// product is 1E300*0 and adds no further beeps.
const KeyCase PercentCases[] = {
    {"added", "200+10%=", "220"},
    {"as a factor", "200*10%=", "4000"},
    {"math error", "1E300*1E300%", "0", 3},
    {"math error, then the pending product", "1E300*1E300%=", "0", 3},
};
INSTANTIATE_TEST_SUITE_P(Percent, OperatorKeys, ::testing::ValuesIn(PercentCases),
                         testkit::RowName{});

// A sound device and a display that leave invalid operation, division by zero
// and overflow flagged after every call, as code of the platform's may: what
// they do is no calculation of the engine's.
void RaiseErrorFlags() { std::feraiseexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }

// The flags are raised last, after the base class has counted the beep, so they are still set when
// control returns to the engine.
class FlagRaisingSound : public CountingSound {
 public:
  void Beep(uint32_t hz, uint32_t ms) override {
    CountingSound::Beep(hz, ms);
    RaiseErrorFlags();
  }
};

class FlagRaisingDisplay : public RecordingDisplay {
 public:
  void ShowLineValue(int line, std::string_view text) override {
    RecordingDisplay::ShowLineValue(line, text);
    RaiseErrorFlags();
  }
  void ShowLineLabel(int line, std::string_view text) override {
    RecordingDisplay::ShowLineLabel(line, text);
    RaiseErrorFlags();
  }
  void ShowMemory(int reg, std::string_view text) override {
    RecordingDisplay::ShowMemory(reg, text);
    RaiseErrorFlags();
  }
};

// Floating-point flags stay set until cleared, so flags left by an earlier beep or display call
// could pass for an error of the next calculation. The two overflow rows guard the other side:
// real errors must still be reported.
TEST_F(OperatorsTest, FlagsLeftBySoundOrDisplayAreNoMathErrors) {
  const KeyCase cases[] = {
      {"product", "2*3=", "6"},
      {"typed numbers", "1.5E3-5=", "1495"},
      {"power", "2^0.5=", "1.41421356"},
      {"division by zero beeps once", "1/0=", "0", 1},
      {"after a division by zero", "1/0+5=", "5", 1},
      {"an overflow still fails", "1E300*1E300=", "0", 3},
      {"so does a typed number beyond the range", "1E400+1=", "1", 3},
  };
  // Each row gets its own display and speaker, so beeps do not add up across rows.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlagRaisingDisplay panes;
    FlagRaisingSound speaker;
    Run(c.keys, panes, speaker);
    EXPECT_EQ(Trim(panes.lineValue[0]), c.line0);
    EXPECT_EQ(speaker.errorBeeps, c.beeps);
  }
}

// 9 is stored in M0 first so that an overwrite would show. The square of 1E200 is 1E400, beyond
// the range of a double.
TEST_F(OperatorsTest, FailedSeparatorLeavesM0Untouched) {
  RunFresh("9S0" + Polar + "1E200,1E200=");
  EXPECT_EQ(Line(0), "0");
  EXPECT_EQ(Trim(display.memory[0]), "9");
  EXPECT_EQ(sound.errorBeeps, 3);
}

}  // namespace
}  // namespace tabulex::test
