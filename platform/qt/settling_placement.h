// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's place while the window manager puts its frame around it.
//
// A dialog places its frame's corner, but until the window manager has framed
// the shown window the frame is not known: the dialog places the client area
// as if there were none and, once the frame margins are known, places it
// again. Meanwhile someone else may move the window (the user, the window
// manager): from then on the window stays where they put it. Two clients that
// move one window race: a placement of the dialog's that the window manager
// carries out after the user's move shows up as a move back to one of the
// dialog's places right after the user's, and the window is then put back
// where the user had it.
//
// The client places are y-down desktop pixels (as the window system reports
// them), the corner is the dialog's own (y up). No window system here: the
// dialog tells what it does and hears, and does what it is told.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window_system.h"

namespace tabulex::platform::qt {

struct FrameMargins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool Known() const { return left != 0 || top != 0 || right != 0 || bottom != 0; }
  friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

class SettlingPlacement {
 public:
  // Ticks (of the dialog's timer) that the place asked for is kept when no
  // frame comes, and that the dialog's own placements are watched for
  // overtaking a move of someone else's.
  static constexpr int SettleTicks = 30;
  static constexpr int WatchTicks = 10;

  enum class Step : uint8_t {
    Wait,        // nothing to do until the next tick
    PlaceAgain,  // place the frame at Wanted() with the margins known now
    Stop,        // settled: no more ticks needed
  };

  // The corner the dialog asks for: kept (Wanted) until the frame is known,
  // once the window has been shown.
  void Want(Point corner);
  // The window is shown for the first time; its place settles from now on.
  void Shown();
  // The dialog put the client area at client, with the margins it knew.
  void Placed(Point client, FrameMargins margins);
  // The window system says the client area is at client now: the place to
  // put it back to when that is the dialog's placement overtaking someone
  // else's move.
  std::optional<Point> Moved(Point client, FrameMargins margins);
  Step Tick(FrameMargins margins);

  // The corner asked for while the frame is not known.
  std::optional<Point> Wanted() const { return wanted_; }
  // True while ticks are needed.
  bool Active() const { return shown_ && !settled_; }

 private:
  bool IsOwn(Point client, FrameMargins margins) const;
  void StopWatching();

  bool shown_ = false;
  bool settled_ = false;  // nothing more to watch
  std::optional<Point> wanted_;
  FrameMargins placedWith_;
  std::vector<Point> own_;         // the client places the dialog chose since the show
  std::optional<Point> someones_;  // where someone else last moved the window
  int ticks_ = 0;                  // since the show
  int ticksSincePlaced_ = 0;
};

}  // namespace tabulex::platform::qt
