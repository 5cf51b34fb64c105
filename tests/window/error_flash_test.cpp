// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The error beep made visible, on the headless window system with its clock
// moved by the test: how long each flash shows, how beeps that come during
// one follow it, and that the control's own colours never change.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_window_system.h"
#include "tests/support/param_names.h"
#include "window/error_flash.h"
#include "window/resources/main_dialog.h"

namespace tabulex {
namespace {

using std::chrono::milliseconds;

constexpr platform::ControlId Accumulator = 110;

class ErrorFlashTest : public ::testing::Test {
 protected:
  platform::HeadlessControl& Control() { return *dialog->Find(Accumulator); }

  // Runs the clock from 0 to end in 10 ms steps, with a beep at each of the
  // times given (multiples of 10), and returns the spans in which the
  // control showed inverted, as "from-to" in ms.
  std::string InvertedSpans(const std::vector<int>& beeps, int end) {
    std::string spans;
    int from = -1;
    for (int t = 0; t <= end; t += 10) {
      for (int beep : beeps) {
        if (beep == t) flash->Beeped();
      }
      const bool inverted = Control().ShownInverted();
      if (inverted && from < 0) from = t;
      if (!inverted && from >= 0) {
        spans += (spans.empty() ? "" : " ") + std::to_string(from) + "-" + std::to_string(t);
        from = -1;
      }
      windowSystem.AdvanceClock(milliseconds(10));
    }
    if (from >= 0) spans += (spans.empty() ? "" : " ") + std::to_string(from) + "-";
    return spans;
  }

  platform::HeadlessWindowSystem windowSystem;
  std::unique_ptr<platform::HeadlessDialog> dialog =
      windowSystem.CreateHeadlessDialog(resources::MainDialog);
  std::unique_ptr<ErrorFlash> flash = std::make_unique<ErrorFlash>(windowSystem, Control());
};

struct SpansCase {
  const char* name;
  std::vector<int> beeps;  // ms
  std::string spans;
};

class ErrorFlashSpans : public ErrorFlashTest, public ::testing::WithParamInterface<SpansCase> {};

TEST_P(ErrorFlashSpans, EachBeepShowsFor150MsAndTheNextFollowsAfterAGap) {
  EXPECT_EQ(InvertedSpans(GetParam().beeps, 1500), GetParam().spans);
  EXPECT_EQ(windowSystem.RunningTimers(), 0);
  EXPECT_FALSE(Control().ShownInverted());
}

INSTANTIATE_TEST_SUITE_P(
    Beeps, ErrorFlashSpans,
    ::testing::Values(
        SpansCase{"None", {}, ""},
        SpansCase{"One", {0}, "0-150"},
        SpansCase{"TwoFarApart", {0, 600}, "0-150 600-750"},
        // A failed calculation: three beeps 100 ms apart, three flashes.
        SpansCase{"ThreeOfAFailedCalculation", {0, 100, 200}, "0-150 250-400 500-650"},
        // One that comes as a flash ends, or in the gap after it, waits for
        // the gap's end: it never merges with the flash before it.
        SpansCase{"AsAFlashEnds", {0, 150}, "0-150 250-400"},
        SpansCase{"InTheGap", {0, 200}, "0-150 250-400"},
        SpansCase{"AfterTheGap", {0, 300}, "0-150 300-450"},
        // A burst keeps as many as a failed calculation shows.
        SpansCase{"Burst", {0, 10, 20, 30, 40, 50, 60, 70}, "0-150 250-400 500-650"}),
    testkit::RowName{});

// The flash exchanges what the control shows, never its presentation
// parameters, which a harvest or the settings file would take over.
TEST_F(ErrorFlashTest, OwnColoursStayAsTheyAre) {
  Control().SetColour(platform::ColourRole::Background, 0x00FFFF);
  flash->Beeped();
  EXPECT_TRUE(Control().ShownInverted());
  EXPECT_EQ(Control().OwnColour(platform::ColourRole::Background), 0x00FFFFu);
  EXPECT_EQ(Control().OwnColour(platform::ColourRole::Foreground), std::nullopt);
}

TEST_F(ErrorFlashTest, GoingAwayLeavesTheControlUpright) {
  flash->Beeped();
  flash->Beeped();
  ASSERT_TRUE(Control().ShownInverted());
  flash.reset();
  EXPECT_FALSE(Control().ShownInverted());
  EXPECT_EQ(windowSystem.RunningTimers(), 0);
  windowSystem.AdvanceClock(milliseconds(1000));
  EXPECT_EQ(Control().Inversions(), 1);
}

}  // namespace
}  // namespace tabulex
