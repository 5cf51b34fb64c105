// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/session_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

namespace tabulex::platform {

namespace {

constexpr std::array<int, 3> EndSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe's write end for the handler; -1 while no object lives.
std::atomic<int> announceTo{-1};
std::array<struct sigaction, EndSignals.size()> previous{};
std::array<bool, EndSignals.size()> caught{};  // written before the handler is set

// Set by the first end signal the handler takes.
std::atomic<bool> announced{false};

// Only async-signal-safe calls: the default actions back, one byte into the
// pipe (a full pipe has announced the end already). A second signal that
// another thread takes while the first is still being handled here, before
// the default actions are back, ends the process as the default would.
extern "C" void OnEndSignal(int signal) {
  if (announced.exchange(true)) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  const int savedErrno = errno;
  for (size_t i = 0; i < EndSignals.size(); ++i) {
    if (caught[i]) ::signal(EndSignals[i], SIG_DFL);
  }
  const int fd = announceTo.load(std::memory_order_relaxed);
  const char byte = static_cast<char>(signal);
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

SessionSignals::SessionSignals() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  announceTo.store(writeEnd_, std::memory_order_relaxed);
  announced.store(false);
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  for (const int s : EndSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  // A signal ignored from the start (nohup's SIGHUP) stays ignored.
  for (size_t i = 0; i < EndSignals.size(); ++i) {
    sigaction(EndSignals[i], nullptr, &previous[i]);
    caught[i] = previous[i].sa_handler != SIG_IGN;
  }
  for (size_t i = 0; i < EndSignals.size(); ++i) {
    if (caught[i]) sigaction(EndSignals[i], &action, nullptr);
  }
}

SessionSignals::~SessionSignals() {
  if (!Valid()) return;
  for (size_t i = 0; i < EndSignals.size(); ++i) {
    if (caught[i]) sigaction(EndSignals[i], &previous[i], nullptr);
  }
  announceTo.store(-1, std::memory_order_relaxed);
  ::close(readEnd_);
  ::close(writeEnd_);
}

bool SessionSignals::TakeCaught() {
  bool caught = false;
  char bytes[16];
  while (::read(readEnd_, bytes, sizeof bytes) > 0) caught = true;
  return caught;
}

}  // namespace tabulex::platform
