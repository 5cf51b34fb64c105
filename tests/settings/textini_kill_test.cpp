// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A process killed at a random moment of a large write-back: the settings
// file is afterwards the old one or the new one, byte for byte, and a first
// file is there whole or not at all. Where the file system makes unnamed
// files, temporary files are left only from the two system calls between the
// naming of the new file and its rename.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "settings/textini.h"
#include "settings/textini_reader.h"
#include "settings/textini_writer.h"
#include "support/fileops.h"
#include "tests/support/temp_dir.h"

namespace tabulex {
namespace {

using Clock = std::chrono::steady_clock;
using testkit::ReadBytesOf;
using testkit::TempDir;
using testkit::WriteBytesTo;

constexpr int ReplacingRounds = 80;
constexpr int CreatingRounds = 30;

// About 2 MB of settings.
std::string LargeText() {
  std::string text;
  for (int a = 0; a < 20; ++a) {
    text += "[Application" + std::to_string(a) + "]\r\n";
    for (int k = 0; k < 1000; ++k)
      text +=
          "   Key" + std::to_string(k) + "='a value of some length, " + std::to_string(k) + "'\r\n";
    text += "[/Application" + std::to_string(a) + "]\r\n";
  }
  return text;
}

// What the file holds after a write-back of round's change to text.
std::string TextAfter(const std::string& text, int round) {
  TextIniModel model = ReadTextIniBytes(text);
  model.Store("Application7", "Round", "round " + std::to_string(round));
  return FormatTextIni(model);
}

// Starts a child that opens (or creates) path, makes round's change and
// closes it; returns once the child is about to close.
pid_t StartWriter(const std::string& path, int round, bool create) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    TextIniFile* file = create ? TextIniCreate(path) : TextIniOpen(path);
    if (file == nullptr) _exit(1);
    if (create) {
      const TextIniModel model = ReadTextIniBytes(LargeText());
      for (const auto& [app, entry] : model.Apps()) {
        for (const auto& [key, value] : entry.keys) {
          TextIniWrite(file, app, key, value.value.data(),
                       static_cast<uint32_t>(value.value.size()));
        }
      }
    }
    const std::string value = "round " + std::to_string(round);
    TextIniWrite(file, "Application7", "Round", value.data(), static_cast<uint32_t>(value.size()));
    if (write(ready[1], "r", 1) != 1) _exit(3);
    _exit(TextIniClose(file) ? 0 : 2);
  }
  close(ready[1]);
  char byte;
  const bool started = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return started ? child : -1;
}

int Finish(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

bool MakesUnnamedFiles(const TempDir& dir) {
  const FileHandle probe = CreateUnnamedFile(dir.Path().string());
  if (probe == InvalidHandle) return false;
  CloseFile(probe);
  return true;
}

int TemporaryFiles(const TempDir& dir) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    count += entry.path().extension() == ".TMP";
  return count;
}

class KillTest : public ::testing::Test {
 protected:
  // How long an unhindered write-back of path takes, from the close on.
  std::chrono::microseconds WriteBackTime(const std::string& path, bool create) {
    const pid_t child = StartWriter(path, -1, create);
    const auto start = Clock::now();
    EXPECT_EQ(Finish(child), 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  }

  TempDir dir;
  std::mt19937 random{20240611};
};

TEST_F(KillTest, AReplacedFileIsTheOldOneOrTheNewOne) {
  const std::string path = dir / "Tabulex.TNI";
  WriteBytesTo(path, LargeText());
  std::string text = TextAfter(LargeText(), -1);
  const auto duration = WriteBackTime(path, false);
  ASSERT_EQ(ReadBytesOf(path), text);
  int killedMidway = 0;
  for (int round = 0; round < ReplacingRounds; ++round) {
    const std::string after = TextAfter(text, round);
    const pid_t child = StartWriter(path, round, false);
    ASSERT_GT(child, 0);
    std::uniform_int_distribution<int64_t> delay(0, duration.count() * 5 / 4);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(child, SIGKILL);
    const int status = Finish(child);
    const std::string onDisk = ReadBytesOf(path);
    ASSERT_TRUE(onDisk == text || onDisk == after) << "round " << round << ": a torn file";
    killedMidway += WIFSIGNALED(status) && onDisk == text;
    text = onDisk;
  }
  EXPECT_GT(killedMidway, 0) << "no kill met a write-back";
  // The new file stands under its temporary name for two system calls only,
  // out of a write-back of milliseconds.
  if (MakesUnnamedFiles(dir)) {
    EXPECT_LE(TemporaryFiles(dir), std::max(1, killedMidway / 4));
  }
}

TEST_F(KillTest, AFirstFileIsThereWholeOrNotAtAll) {
  const std::string path = dir / "Tabulex.TNI";
  const std::string whole = TextAfter(LargeText(), 0);
  const auto duration = WriteBackTime(path, true);
  std::filesystem::remove(path);
  int killedMidway = 0;
  for (int round = 0; round < CreatingRounds; ++round) {
    const pid_t child = StartWriter(path, 0, true);
    ASSERT_GT(child, 0);
    std::uniform_int_distribution<int64_t> delay(0, duration.count() * 5 / 4);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(child, SIGKILL);
    const int status = Finish(child);
    const bool exists = std::filesystem::exists(path);
    if (exists) {
      ASSERT_EQ(ReadBytesOf(path), whole) << "round " << round;
    }
    killedMidway += WIFSIGNALED(status) && !exists;
    std::filesystem::remove(path);
  }
  EXPECT_GT(killedMidway, 0) << "no kill met a write-back";
  if (MakesUnnamedFiles(dir)) {
    EXPECT_EQ(TemporaryFiles(dir), 0) << "a first file needs no temporary name";
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  }
}

}  // namespace
}  // namespace tabulex
