// SPDX-License-Identifier: GPL-3.0-or-later
// tabulex-ini as a whole program: its output, exit statuses and files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/param_names.h"
#include "tests/support/temp_dir.h"

namespace tabulex {
namespace {

using testkit::ReadBytesOf;
using testkit::TempDir;
using testkit::WriteBytesTo;

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class ToolTest : public ::testing::Test {
 protected:
  ToolRun Run(const std::vector<std::string>& args) {
    std::string command = "timeout 30 " + ShellQuoted(TABULEX_INI_TOOL);  // a hanging run fails
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    command += " >" + ShellQuoted(dir / "out") + " 2>" + ShellQuoted(dir / "err");
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytesOf(dir / "out"),
            ReadBytesOf(dir / "err")};
  }

  size_t FileCount() const {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data.Path()))
      ++count;
    return count;
  }

  TempDir dir;   // output captures
  TempDir data;  // the files the tool works on
};

TEST_F(ToolTest, Help) {
  const ToolRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: tabulex-ini FILE COMMAND"), std::string::npos);
}

struct UsageErrorCase {
  const char* name;
  std::vector<std::string> commands;  // after the file name
  bool withoutFile = false;           // no argument at all
};
const UsageErrorCase UsageErrorCases[] = {
    {"no argument", {}, true},
    {"no command", {}},
    {"unknown command", {"frobnicate"}},
    {"get without a key", {"get", "A"}},
    {"odd number of hex digits", {"set", "A", "k", "abc"}},
    {"no hex digits", {"set", "A", "k", "zz"}},
    // Names the file format cannot hold: refused before anything is written.
    {"line break in an application name", {"set", "A\n[B]", "k", "01"}},
    {"equals sign in a key name", {"set-text", "A", "k=x", "v"}},
    {"leading blank in a key name", {"set-text", "A", " k", "v"}},
    {"leading bracket in a key name", {"set-text", "A", "[k", "v"}},
    {"application name like an end line", {"set", "/A", "k", "01"}},
    {"empty application name", {"set", "", "k", "01"}},
    {"key name too long", {"set", "A", std::string(128, 'k'), "01"}},
};

class UsageErrorTest : public ToolTest, public ::testing::WithParamInterface<UsageErrorCase> {};

TEST_P(UsageErrorTest, ShowsTheUsageAndCreatesNothing) {
  std::vector<std::string> args;
  if (!GetParam().withoutFile) args.push_back(data / "s.ini");
  args.insert(args.end(), GetParam().commands.begin(), GetParam().commands.end());
  const ToolRun run = Run(args);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("usage:"), std::string::npos);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(FileCount(), 0u) << "nothing created";
}

INSTANTIATE_TEST_SUITE_P(ToolTest, UsageErrorTest, ::testing::ValuesIn(UsageErrorCases),
                         testkit::RowName{});

TEST_F(ToolTest, AFileThatCannotBeOpenedIsAnErrorAndNothingIsCreated) {
  const std::string missing = data / "missing.ini";
  const ToolRun get = Run({missing, "get", "A", "k"});
  EXPECT_EQ(get.status, 2);
  EXPECT_NE(get.err.find("cannot open " + missing), std::string::npos);
  const ToolRun inDirectory = Run({data / "no-dir/s.ini", "set", "A", "k", "01"});
  EXPECT_EQ(inDirectory.status, 2);
  std::filesystem::create_directory(data.Path() / "dir.ini");
  EXPECT_EQ(Run({data / "dir.ini", "set", "A", "k", "01"}).status, 2);
  EXPECT_EQ(FileCount(), 1u) << "only the directory made by the test";

  // Files that are no regular files are refused at once rather than read
  // for ever (a device) or waited on (a FIFO without a writer).
  const std::string fifo = data / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& special : {std::string("/dev/zero"), fifo}) {
    const ToolRun dump = Run({special, "dump"});
    EXPECT_EQ(dump.status, 2) << special;
    EXPECT_NE(dump.err.find("cannot open " + special), std::string::npos);
    EXPECT_EQ(Run({special, "set", "A", "k", "01"}).status, 2) << special;
  }
}

TEST_F(ToolTest, AFormatFileThatIsNoRegularFileIsPassedOver) {
  const std::string file = data / "s.ini";
  ASSERT_EQ(mkfifo((data / "s.FMT").c_str(), 0600), 0);
  const ToolRun run = Run({file, "set", "A", "k", "01"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytesOf(file), "[A]\r\n   k=(1)1\r\n[/A]\r\n");
}

TEST_F(ToolTest, SetsGetsAndDumpsInOrderOnTheFileAtExactlyItsPath) {
  const std::string file = data / "settings.INI";
  const ToolRun set =
      Run({file, "set", "Options", "Base", "0a000000", "set-text", "Font", "MainFrame", "8.Helv",
           "set", "Options", "Empty", "", "get", "Options", "Base", "size", "Font", "MainFrame"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, std::string("\x0A\0\0\0", 4) + "6\n") << "each command sees the earlier ones";
  EXPECT_EQ(ReadBytesOf(file),
            "[Font]\r\n   MainFrame='8.Helv'\r\n[/Font]\r\n[Options]\r\n   Base=10\r\n   "
            "Empty=\r\n[/Options]\r\n");
  EXPECT_EQ(FileCount(), 1u) << "no .TNI, no temporary file";

  WriteBytesTo(file, ReadBytesOf(file) + "[Lonely]\r\n[/Lonely]\r\n");
  const ToolRun dump = Run({file, "dump"});
  EXPECT_EQ(dump.status, 0);
  EXPECT_EQ(dump.out,
            "Font\tMainFrame\t382e48656c76\nLonely\nOptions\tBase\t0a000000\nOptions\tEmpty\t\n");

  const ToolRun lists = Run({file, "get", "", "", "get", "Options", ""});
  EXPECT_EQ(lists.out, std::string("Font\0Lonely\0Options\0\0Base\0Empty\0\0", 33));
}

TEST_F(ToolTest, MissingItemsGiveStatusOneAndLaterCommandsStillRun) {
  const std::string file = data / "s.ini";
  WriteBytesTo(file, "[A]\r\n   k=value\r\n[/A]\r\n");
  const ToolRun run = Run(
      {file, "get", "A", "nope", "size", "B", "k", "get", "A", "k", "set-text", "A", "n", "new"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "value");
  EXPECT_EQ(ReadBytesOf(file), "[A]\r\n   k=value\r\n   n=(3)7824750\r\n[/A]\r\n");
}

TEST_F(ToolTest, AFailedWriteBackIsReportedAndLeavesTheFileAsItWas) {
  const std::string file = data / (std::string(250, 'n') + ".ini");  // no room for a temporary name
  for (const bool existed : {true, false}) {
    if (existed) WriteBytesTo(file, "[A]\r\n   k=value\r\n[/A]\r\n");
    const ToolRun run = Run({file, "set-text", "A", "k", "other"});
    EXPECT_EQ(run.status, 2) << existed;
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << existed;
    if (existed) {
      EXPECT_EQ(ReadBytesOf(file), "[A]\r\n   k=value\r\n[/A]\r\n");
      std::filesystem::remove(file);
    }
    EXPECT_EQ(FileCount(), 0u) << "a file this run created is gone again";
  }
}

}  // namespace
}  // namespace tabulex
