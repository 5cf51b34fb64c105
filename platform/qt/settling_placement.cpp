// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/settling_placement.h"

#include <algorithm>

namespace tabulex::platform::qt {

void SettlingPlacement::Want(Point corner) {
  if (!shown_ || wanted_) wanted_ = corner;
  // The dialog's own move is the last word over anyone's before it.
  someones_.reset();
}

void SettlingPlacement::Shown() {
  if (shown_) return;
  shown_ = true;
  ticks_ = 0;
  ticksSincePlaced_ = 0;
  if (!wanted_) StopWatching();
}

void SettlingPlacement::Placed(Point client, FrameMargins margins) {
  placedWith_ = margins;
  if (settled_) return;
  ticksSincePlaced_ = 0;
  if (std::find(own_.begin(), own_.end(), client) == own_.end()) own_.push_back(client);
}

// A window manager keeps the client area where it was asked for and puts the
// frame around it, or puts the frame's top-left corner there; either is the
// dialog's own place.
bool SettlingPlacement::IsOwn(Point client, FrameMargins margins) const {
  return std::any_of(own_.begin(), own_.end(), [&](Point p) {
    return p == client || (p.x + margins.left == client.x && p.y + margins.top == client.y);
  });
}

std::optional<Point> SettlingPlacement::Moved(Point client, FrameMargins margins) {
  if (!shown_ || settled_) return std::nullopt;
  if (IsOwn(client, margins)) {
    if (!someones_) return std::nullopt;
    const Point back = *someones_;
    StopWatching();
    return back;
  }
  // Someone else's move: the window stays there, framed or not.
  wanted_.reset();
  someones_ = client;
  return std::nullopt;
}

SettlingPlacement::Step SettlingPlacement::Tick(FrameMargins margins) {
  if (!shown_ || settled_) return Step::Stop;
  ++ticks_;
  ++ticksSincePlaced_;
  if (wanted_) {
    if (margins != placedWith_) return Step::PlaceAgain;
    if (!margins.Known() && ticks_ < SettleTicks) return Step::Wait;
    wanted_.reset();
  }
  // The last placement has long been carried out: nothing can overtake
  // anyone's move any more.
  if (ticksSincePlaced_ < WatchTicks) return Step::Wait;
  StopWatching();
  return Step::Stop;
}

void SettlingPlacement::StopWatching() {
  settled_ = true;
  wanted_.reset();
  someones_.reset();
  own_.clear();
}

}  // namespace tabulex::platform::qt
