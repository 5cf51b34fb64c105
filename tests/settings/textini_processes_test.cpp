// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Processes that write one settings file at once, each its own keys: every
// change of every process must be in the file at the end, whichever process
// made the file and whichever wrote last.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "settings/textini.h"
#include "settings/textini_reader.h"
#include "tests/support/temp_dir.h"

namespace tabulex {
namespace {

using testkit::ReadBytesOf;
using testkit::TempDir;

std::string AppOf(int process) { return "Process" + std::to_string(process); }
std::string KeyOf(int round) { return "Round" + std::to_string(round); }
std::string ValueOf(int process, int round) {
  return "value-" + std::to_string(process) + "-" + std::to_string(round);
}

// Opens the file, or creates it when it is missing; another process may
// create it in between, so a failed create tries the open again.
TextIniFile* OpenOrCreate(const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    TextIniError error;
    if (TextIniFile* file = TextIniOpen(path, &error)) return file;
    if (error.fault != TextIniFault::Missing) return nullptr;
    if (TextIniFile* file = TextIniCreate(path, &error)) return file;
    if (error.fault != TextIniFault::Exists) return nullptr;
  }
  return nullptr;
}

// One process's rounds: a key of its own each round, and "Last" again.
int RunWriter(const std::string& path, int process, int rounds, int start) {
  char go;
  if (read(start, &go, 1) != 1) return 3;  // all begin together
  for (int round = 0; round < rounds; ++round) {
    TextIniFile* file = OpenOrCreate(path);
    if (file == nullptr) return 1;
    const std::string value = ValueOf(process, round);
    const auto size = static_cast<uint32_t>(value.size());
    TextIniWrite(file, AppOf(process), KeyOf(round), value.data(), size);
    TextIniWrite(file, AppOf(process), "Last", value.data(), size);
    if (!TextIniClose(file)) return 2;
  }
  return 0;
}

struct ProcessCase {
  int processes;
  int rounds;
};

class ProcessesTest : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(ProcessesTest, EveryChangeOfEveryProcessReachesTheFile) {
  TempDir dir;
  const std::string path = dir / "Tabulex.TNI";  // made by whichever process comes first
  const auto [processes, rounds] = GetParam();
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int process = 0; process < processes; ++process) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(start[1]);
      _exit(RunWriter(path, process, rounds, start[0]));
    }
    children.push_back(child);
  }
  close(start[0]);
  const std::string go(static_cast<size_t>(processes), 'g');
  ASSERT_EQ(write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
  close(start[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed: " << status;
  }

  const TextIniModel onDisk = ReadTextIniBytes(ReadBytesOf(path));
  for (int process = 0; process < processes; ++process) {
    int missing = 0;
    for (int round = 0; round < rounds; ++round) {
      const TextIniKey* key = onDisk.FindKey(AppOf(process), KeyOf(round));
      missing += key == nullptr || key->value != ValueOf(process, round);
    }
    EXPECT_EQ(missing, 0) << "changes of process " << process << " lost";
    const TextIniKey* last = onDisk.FindKey(AppOf(process), "Last");
    EXPECT_EQ(last ? last->value : "<missing>", ValueOf(process, rounds - 1));
  }
  EXPECT_EQ(testkit::FilesIn(dir), std::set<std::string>{"Tabulex.TNI"})
      << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(TextIniStore, ProcessesTest,
                         ::testing::Values(ProcessCase{2, 60}, ProcessCase{8, 25}),
                         [](const ::testing::TestParamInfo<ProcessCase>& info) {
                           return std::to_string(info.param.processes) + "_processes";
                         });

}  // namespace
}  // namespace tabulex
