// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key scripts for the mode tests and a fixture that runs one fresh calculator
// per case of a table.

#include <optional>
#include <string>

#include "engine/calculator.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/key_script.h"

namespace tabulex::test {

// One key script and what it leaves: line 0 (and line 1 when given) as
// shown, without the blanks of the field, and the number of error beeps.
struct KeyCase {
  const char* name;
  std::string keys;
  std::string line0;
  int beeps = 0;
  std::optional<std::string> line1 = std::nullopt;
};

class ModeTest : public EngineTest {
 protected:
  // Runs keys on a calculator started afresh (no settings file).
  void RunFresh(const std::string& keys) {
    display = RecordingDisplay{};
    sound.errorBeeps = 0;
    sound.clicks = 0;
    sound.other = 0;
    Run(keys);
  }

  void Check(const KeyCase& c) {
    SCOPED_TRACE(c.name);
    RunFresh(c.keys);
    EXPECT_EQ(Line(0), c.line0);
    if (c.line1) {
      EXPECT_EQ(Line(1), *c.line1);
    }
    EXPECT_EQ(sound.errorBeeps, c.beeps);
  }
};

// One row of a key table, on a calculator of its own.
class KeyTableTest : public ModeTest, public ::testing::WithParamInterface<KeyCase> {};

}  // namespace tabulex::test
