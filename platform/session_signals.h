// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signals with which a desktop session asks a program to end: SIGTERM
// (a logout, a shutdown), SIGHUP (its terminal closed) and SIGINT (Ctrl+C in
// that terminal). While a SessionSignals object lives, the first of them is
// caught and announced on a pipe that the window thread watches; from then
// on the three have their default action again, so that a second one ends
// the process at once while the first is still being answered. A signal
// that the process was started with ignored (nohup's SIGHUP) stays ignored.

namespace tabulex::platform {

class SessionSignals {
 public:
  // At most one at a time in a process. Valid() is false when the pipe could
  // not be made; the signals then keep their actions.
  SessionSignals();
  // Gives the three signals back the actions they had before.
  ~SessionSignals();
  SessionSignals(const SessionSignals&) = delete;
  SessionSignals& operator=(const SessionSignals&) = delete;

  bool Valid() const { return readEnd_ >= 0; }
  // Readable once a signal has been caught; never blocks on reading.
  int ReadEnd() const { return readEnd_; }
  // Reads what the pipe holds; true when a signal was caught since the last
  // call.
  bool TakeCaught();

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

}  // namespace tabulex::platform
