// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How a run ends, whatever ends it: the user's Close, the end of the desktop
// session, or a lost display. The engine ends after the keys it was given,
// everything the run keeps is written in one replacement of the settings
// file (read once at the start, made only by the save), and a save that
// fails is told: a box only when the user closed the window, a line on
// standard error and the exit status 1 in every case.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <fstream>

#include "engine/key_codes.h"
#include "support/little_endian.h"
#include "tests/window/window_fixture.h"
#include "window/resources/popup_menu.h"

namespace tabulex::windowtest {
namespace {

// Counts what happens to one file of a directory, by name.
class FileEvents {
 public:
  FileEvents(const std::string& dir, std::string name) : name_(std::move(name)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_CREATE | IN_MOVED_TO);
  }
  ~FileEvents() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileEvents(const FileEvents&) = delete;
  FileEvents& operator=(const FileEvents&) = delete;

  // The events of the file since the last call: opens, and new versions put
  // in place (created or renamed over it).
  struct Counts {
    int opens = 0;
    int placed = 0;
  };
  Counts Take() {
    Counts counts;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* p = buffer; p < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        if (event->len > 0 && name_ == event->name) {
          if ((event->mask & IN_OPEN) != 0) ++counts.opens;
          if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0) ++counts.placed;
        }
        p += sizeof(inotify_event) + event->len;
      }
    }
    return counts;
  }

 private:
  std::string name_;
  int fd_ = -1;
};

// What ends a run.
enum class Ending { Close, Esc, SessionEnd, DisplayLost };

class RunEndTest : public MainWindowTest {
 protected:
  void End(Ending ending) {
    switch (ending) {
      case Ending::Close: OnWindowThread([this] { window_->OnClose(); }); return;
      case Ending::Esc: OnWindowThread([this] { window_->OnCharacter(KeyEsc); }); return;
      case Ending::SessionEnd: windowSystem_.EndSession(); return;
      case Ending::DisplayLost: windowSystem_.LoseDisplay(); return;
    }
  }

  // Stores 7 in M1 and switches to RPN, without waiting for the engine.
  void GiveKeys() {
    OnWindowThread([this] {
      for (char c : std::string_view("7S1")) window_->OnCharacter(static_cast<uint8_t>(c));
      window_->OnMenuCommand(MenuIdOf(CommandKind::Option, OptionRpn));
    });
  }

  std::optional<double> SavedRegister(int k) const {
    IniHandle ini = IniOpen(SettingsFile(), false);
    uint8_t bytes[16];
    const bool found =
        IniQueryData(ini, "Memory", std::string(1, static_cast<char>('0' + k)), bytes, 16);
    IniClose(ini);
    if (!found) return std::nullopt;
    return std::bit_cast<double>(DecodeLittleEndian(bytes, 8));
  }
  std::optional<uint8_t> SavedOption(const char* key) const {
    IniHandle ini = IniOpen(SettingsFile(), false);
    uint8_t value = 0;
    const bool found = IniQueryData(ini, "Options", key, &value, 1);
    IniClose(ini);
    return found ? std::optional<uint8_t>(value) : std::nullopt;
  }
};

// The end of the session (a signal) ends the run as Close does: after the
// keys already given, everything saved, NumLock given back, status 0.
TEST_F(RunEndTest, SessionEndSavesTheRunAfterTheKeysGiven) {
  keyboard_.numLock = false;
  Open();
  EXPECT_TRUE(keyboard_.numLock);
  GiveKeys();
  windowSystem_.EndSession();
  AwaitEnd();
  EXPECT_EQ(window_->ExitStatus(), 0);
  EXPECT_EQ(SavedRegister(1), 7.0);
  EXPECT_EQ(SavedOption("RPN"), 1);
  EXPECT_FALSE(keyboard_.numLock);
  EXPECT_TRUE(windowSystem_.MessageBoxes().empty());
  EXPECT_EQ(errors_.str(), "");
}

// A lost display ends the run on the spot, while the engine may be waiting
// for the window thread: the engine still ends after its keys, the run is
// saved, one line says what happened, and the status is 1. NumLock is left
// alone: the keyboard went with the display.
TEST_F(RunEndTest, LostDisplaySavesTheRunAndEndsWithStatusOne) {
  Open();
  const int numLockSets = keyboard_.sets;
  OnWindowThread([this] {
    for (char c : std::string_view("5S2")) window_->OnCharacter(static_cast<uint8_t>(c));
    windowSystem_.LoseDisplay();
    // The engine waits for its display work meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  AwaitEnd();
  EXPECT_EQ(window_->ExitStatus(), 1);
  EXPECT_EQ(errors_.str(), "tabulex: the display was lost\n");
  EXPECT_EQ(SavedRegister(2), 5.0);
  IniHandle ini = IniOpen(SettingsFile(), false);
  uint32_t size = 0;
  EXPECT_TRUE(IniQuerySize(ini, "WindowPos", "MainFrame", size));
  IniClose(ini);
  EXPECT_EQ(keyboard_.sets, numLockSets);
  EXPECT_TRUE(windowSystem_.MessageBoxes().empty());
}

// The file is read once at the start, not made there, and put in place once
// at the end, with the engine's part, the panes' and the window's together.
TEST_F(RunEndTest, TheFileIsReadOnceAndReplacedOnce) {
  FileEvents events(dir_.Path().string(), "Tabulex.INI");
  Open();
  Type("3S3");
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));  // nothing written before the end
  Close();
  EXPECT_EQ(events.Take().placed, 1);
  EXPECT_EQ(SavedRegister(3), 3.0);

  // Again, with the file there.
  runner_ = {};
  Open();
  Type("4S3");
  EXPECT_EQ(events.Take().opens, 1);
  Close();
  EXPECT_EQ(events.Take().placed, 1);
  EXPECT_EQ(SavedRegister(3), 4.0);
  EXPECT_EQ(window_->ExitStatus(), 0);
}

// The end's work belongs to the window thread: the engine's end is posted
// there. Done from another thread (the engine's, say), the window system's
// calls stop the program instead of passing unnoticed.
using RunEndDeathTest = RunEndTest;

TEST_F(RunEndDeathTest, TheEndOffTheWindowThreadStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Open();
  EXPECT_DEATH(window_->OnCalculatorDone(), "called off the window thread");
}

struct FailedSaveCase {
  const char* name;
  Ending ending;
  bool box;
  const char* firstLine;  // before the save's line, if any
};

// The settings file's directory is a regular file: nothing can be saved.
class FailedSave : public RunEndTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, IsToldAsTheEndAsks) {
  testkit::WriteBytesTo(dir_ / "blocker", "not a directory");
  settingsName_ = "blocker/Tabulex.INI";
  Open();
  Type("1S1");
  End(GetParam().ending);
  AwaitEnd();
  const std::string message = "Cannot save " + SettingsFile() + ": Not a directory";
  EXPECT_EQ(window_->ExitStatus(), 1);
  EXPECT_EQ(errors_.str(), std::string(GetParam().firstLine) + "tabulex: " + message + "\n");
  const std::vector<platform::RecordedMessageBox> boxes = windowSystem_.MessageBoxes();
  if (GetParam().box) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, message);
    EXPECT_EQ(boxes[0].kind, platform::MessageBoxKind::Error);
  } else {
    EXPECT_TRUE(boxes.empty());
  }
  EXPECT_EQ(std::filesystem::file_size(dir_ / "blocker"), 15u);
}

INSTANTIATE_TEST_SUITE_P(RunEnd, FailedSave,
                         ::testing::Values(FailedSaveCase{"Close", Ending::Close, true, ""},
                                           FailedSaveCase{"Esc", Ending::Esc, true, ""},
                                           FailedSaveCase{"SessionEnd", Ending::SessionEnd, false,
                                                          ""},
                                           FailedSaveCase{"DisplayLost", Ending::DisplayLost, false,
                                                          "tabulex: the display was lost\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tabulex::windowtest
