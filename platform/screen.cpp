// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace tabulex::platform {
namespace {

constexpr int ScreenFd = STDERR_FILENO;
constexpr uint32_t DefaultColumns = 80;
constexpr uint32_t DefaultRows = 25;
constexpr int CursorReplyLimitMs = 200;

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nothing to be done about a failed write
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string CursorTo(ScreenPosition at) {
  return "\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.column + 1) + "H";
}

bool SameDevice(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

// Parses "ESC [ row ; column R" (1-based) out of whatever the terminal sent.
std::optional<ScreenPosition> ParseCursorReply(std::string_view reply) {
  const std::size_t start = reply.rfind("\x1b[");
  if (start == std::string_view::npos) return std::nullopt;
  unsigned row = 0, column = 0;
  if (std::sscanf(std::string(reply.substr(start + 2)).c_str(), "%u;%uR", &row, &column) != 2 ||
      row == 0 || column == 0) {
    return std::nullopt;
  }
  return ScreenPosition{row - 1, column - 1};
}

// Asks the terminal where its cursor is (the "device status report"). Only
// a process in the terminal's foreground may change its modes; others, and
// terminals that do not answer in time, get no answer.
std::optional<ScreenPosition> QueryCursor() {
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return std::nullopt;
  std::optional<ScreenPosition> result;
  termios saved{};
  if (SameDevice(tty, ScreenFd) && tcgetpgrp(tty) == getpgrp() && tcgetattr(tty, &saved) == 0) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(tty, TCSANOW, &raw) == 0) {
      WriteAll(tty, "\x1b[6n");
      std::string reply;
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(CursorReplyLimitMs);
      while (reply.size() < 32 && (reply.empty() || reply.back() != 'R')) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{tty, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char c;
        if (::read(tty, &c, 1) != 1) break;
        reply.push_back(c);
      }
      tcsetattr(tty, TCSANOW, &saved);
      result = ParseCursorReply(reply);
    }
  }
  ::close(tty);
  return result;
}

// A terminal on standard error, driven with ANSI escapes.
class TerminalScreen final : public CharacterScreen {
 public:
  TerminalScreen() {
    winsize size{};
    if (::ioctl(ScreenFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) {
      rows_ = size.ws_row;
      columns_ = size.ws_col > 0 ? size.ws_col : DefaultColumns;
    }
    // Without an answer the trace starts on the bottom row, where new
    // output would appear anyway.
    start_ = QueryCursor().value_or(ScreenPosition{rows_ - 1, 0});
  }

  uint32_t Columns() const override { return columns_; }
  uint32_t Rows() const override { return rows_; }
  ScreenPosition StartCursor() const override { return start_; }

  void WriteAt(ScreenPosition at, std::string_view text) override {
    WriteAll(ScreenFd, CursorTo(at) + std::string(text));
  }
  void MoveCursor(ScreenPosition to) override { WriteAll(ScreenFd, CursorTo(to)); }
  void ScrollUp() override {
    // Plain attributes first, so that the new bottom row is blank in the
    // terminal's normal colours; then scroll the whole screen by one row.
    WriteAll(ScreenFd, "\x1b[0m\x1b[S" + CursorTo({rows_ - 1, 0}));
  }

 private:
  uint32_t columns_ = DefaultColumns;
  uint32_t rows_ = DefaultRows;
  ScreenPosition start_;
};

// Standard error without a terminal (a pipe, a file, a log): every trace line
// becomes one text line, never wrapped.
class PlainStreamScreen final : public CharacterScreen {
 public:
  uint32_t Columns() const override { return std::numeric_limits<uint32_t>::max(); }
  uint32_t Rows() const override { return DefaultRows; }
  ScreenPosition StartCursor() const override { return {}; }

  void WriteAt(ScreenPosition, std::string_view text) override { WriteAll(ScreenFd, text); }
  void MoveCursor(ScreenPosition) override { WriteAll(ScreenFd, "\n"); }
  void ScrollUp() override { WriteAll(ScreenFd, "\n"); }
};

}  // namespace

std::unique_ptr<CharacterScreen> OpenProcessScreen() {
  if (::isatty(ScreenFd)) return std::make_unique<TerminalScreen>();
  return std::make_unique<PlainStreamScreen>();
}

}  // namespace tabulex::platform
