// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A window's place while its frame comes: the place asked for is made again
// with the frame, unless someone else moved the window first; a placement of
// the dialog's that overtakes such a move is undone; once settled, nothing is
// watched any more.

#include "platform/qt/settling_placement.h"

#include <gtest/gtest.h>

#include <optional>

namespace tabulex::platform::qt {
namespace {

using Step = SettlingPlacement::Step;

constexpr FrameMargins NoFrame{};
constexpr FrameMargins Frame{1, 20, 1, 1};
constexpr Point Corner{300, 300};
constexpr Point Unframed{300, 294};  // the client area placed for Corner without a frame
constexpr Point Framed{301, 293};    // and with Frame around it
constexpr Point Users{100, 120};

// Asked for Corner before the show, shown with no frame yet.
SettlingPlacement ShownUnframed() {
  SettlingPlacement s;
  s.Want(Corner);
  s.Placed(Unframed, NoFrame);
  s.Shown();
  s.Placed(Unframed, NoFrame);
  return s;
}

// Ticks with the frame until the placement stops; the number of ticks.
int TicksUntilStop(SettlingPlacement& s, FrameMargins margins) {
  for (int n = 1; n <= 100; ++n) {
    if (s.Tick(margins) == Step::Stop) return n;
  }
  return -1;
}

TEST(SettlingPlacementTest, ThePlaceIsMadeAgainOnceTheFrameIsKnown) {
  SettlingPlacement s = ShownUnframed();
  EXPECT_TRUE(s.Active());
  EXPECT_EQ(s.Tick(NoFrame), Step::Wait);
  EXPECT_EQ(s.Wanted(), Corner);
  EXPECT_EQ(s.Tick(Frame), Step::PlaceAgain);
  s.Placed(Framed, Frame);
  EXPECT_EQ(s.Moved(Framed, Frame), std::nullopt);
  EXPECT_EQ(s.Tick(Frame), Step::Wait);
  EXPECT_EQ(s.Wanted(), std::nullopt);  // settled with the frame
  // Watched a little longer for a move that the placement overtook.
  EXPECT_EQ(TicksUntilStop(s, Frame), SettlingPlacement::WatchTicks - 1);
  EXPECT_FALSE(s.Active());
}

TEST(SettlingPlacementTest, WithoutAFrameThePlaceIsKeptForAWhile) {
  SettlingPlacement s = ShownUnframed();
  for (int n = 1; n < SettlingPlacement::SettleTicks; ++n) ASSERT_EQ(s.Tick(NoFrame), Step::Wait);
  EXPECT_EQ(s.Wanted(), Corner);
  EXPECT_EQ(s.Tick(NoFrame), Step::Stop);
  EXPECT_EQ(s.Wanted(), std::nullopt);
}

// Moves the dialog's own places report: where it put the client area, the
// same framed by a window manager that keeps the frame's top-left corner
// there, and a stale report of an earlier one.
TEST(SettlingPlacementTest, TheDialogsOwnPlacesAreNoOnesMove) {
  for (const Point own : {Unframed, Point{Unframed.x + 1, Unframed.y + 20}}) {
    SettlingPlacement s = ShownUnframed();
    EXPECT_EQ(s.Moved(own, Frame), std::nullopt);
    EXPECT_EQ(s.Wanted(), Corner) << own.x << "," << own.y;
  }
  SettlingPlacement s = ShownUnframed();
  ASSERT_EQ(s.Tick(Frame), Step::PlaceAgain);
  s.Placed(Framed, Frame);
  EXPECT_EQ(s.Moved(Unframed, Frame), std::nullopt);
  EXPECT_EQ(s.Moved(Framed, Frame), std::nullopt);
}

// The user moves the window before the frame is known, and with it.
TEST(SettlingPlacementTest, SomeoneElsesMoveIsWhereTheWindowStays) {
  for (const FrameMargins margins : {NoFrame, Frame}) {
    SettlingPlacement s = ShownUnframed();
    EXPECT_EQ(s.Moved(Users, margins), std::nullopt);
    EXPECT_EQ(s.Wanted(), std::nullopt);
    for (int n = 0; n < SettlingPlacement::SettleTicks; ++n) {
      const Step step = s.Tick(Frame);
      ASSERT_NE(step, Step::PlaceAgain) << "tick " << n;
      if (step == Step::Stop) break;
    }
    EXPECT_FALSE(s.Active());
  }
}

// The window manager carried out the placement with the frame after the
// user's move: the window is reported back at the dialog's place and goes
// back to the user's, once.
TEST(SettlingPlacementTest, APlacementThatOvertookSomeoneElsesMoveIsUndone) {
  SettlingPlacement s = ShownUnframed();
  ASSERT_EQ(s.Tick(Frame), Step::PlaceAgain);
  s.Placed(Framed, Frame);
  EXPECT_EQ(s.Moved(Users, Frame), std::nullopt);
  EXPECT_EQ(s.Moved(Framed, Frame), Users);
  EXPECT_FALSE(s.Active());
  EXPECT_EQ(s.Moved(Framed, Frame), std::nullopt);
  EXPECT_EQ(s.Tick(Frame), Step::Stop);
}

// Moves after the place has settled are nobody's business here, even one
// back to where the dialog once put the window.
TEST(SettlingPlacementTest, NothingIsWatchedOnceSettled) {
  SettlingPlacement s = ShownUnframed();
  ASSERT_EQ(s.Tick(Frame), Step::PlaceAgain);
  s.Placed(Framed, Frame);
  ASSERT_GT(TicksUntilStop(s, Frame), 0);
  EXPECT_EQ(s.Moved(Users, Frame), std::nullopt);
  EXPECT_EQ(s.Moved(Framed, Frame), std::nullopt);
  EXPECT_EQ(s.Wanted(), std::nullopt);
}

// The dialog's own move after the user's is the last word: a report of
// its place then is no overtaking.
TEST(SettlingPlacementTest, TheDialogsMoveAfterSomeoneElsesStands) {
  SettlingPlacement s = ShownUnframed();
  ASSERT_EQ(s.Moved(Users, Frame), std::nullopt);
  s.Want({50, 60});
  s.Placed({51, 400}, Frame);
  EXPECT_EQ(s.Moved({51, 400}, Frame), std::nullopt);
  EXPECT_EQ(s.Moved(Unframed, Frame), std::nullopt);
}

// Before the show there is no frame to wait for; moves are not watched.
TEST(SettlingPlacementTest, BeforeTheShowThePlaceIsTheDialogsAlone) {
  SettlingPlacement s;
  s.Want(Corner);
  s.Placed(Unframed, NoFrame);
  EXPECT_EQ(s.Moved(Users, NoFrame), std::nullopt);
  EXPECT_EQ(s.Wanted(), Corner);
  EXPECT_FALSE(s.Active());
  s.Want({10, 20});
  EXPECT_EQ(s.Wanted(), (Point{10, 20}));
}

}  // namespace
}  // namespace tabulex::platform::qt
