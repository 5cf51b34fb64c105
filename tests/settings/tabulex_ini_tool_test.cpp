// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tabulex-ini as a whole program: its output, exit statuses and files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// Within single quotes the shell takes every character as it is except the quote itself. That one
// closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct ToolRun {
  // This is the exit status, or -1 if the shell did not exit normally.
  int status;
  std::string out;
  std::string err;
};

// How a run is started: shell commands before it (limits, variables), the
// words before the tool (another user), where its output goes.
struct RunHow {
  // The text is put straight in front of the command, so it must end in a separator, as "ulimit -f
  // 4; " does, or in a blank after a variable. The wrapper needs its closing blank too.
  std::string before;
  std::string wrapper;
  // This goes into the command unquoted, as the target of the redirection. The error output is
  // captured in either case.
  std::string out;  // empty: captured
  const char* tool = TABULEX_INI_TOOL;
};

class ToolTest : public ::testing::Test {
 protected:
  ToolRun Run(const std::vector<std::string>& args, const RunHow& how = {}) {
    // A hanging run fails.
    std::string command = how.before + "timeout 30 " + how.wrapper + ShellQuoted(how.tool);
    // Quoting keeps an empty argument as '', so an empty application or key name reaches the tool
    // as an argument of its own.
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    command += " >" + (how.out.empty() ? ShellQuoted(dir / "out") : how.out) + " 2>" +
               ShellQuoted(dir / "err");
    // The shell opens the two output files before it starts the tool, so a wrapper that changes
    // the user does not affect the captures. A run stopped by timeout ends with status 124, which
    // no test expects.
    const int raw = std::system(command.c_str());
    // The output is read from the capture file, so after a run with its output sent elsewhere, out
    // says nothing about that run.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytesOf(dir / "out"),
            ReadBytesOf(dir / "err")};
  }

  // Only the data directory is counted, so the captures in dir do not matter. A directory in it
  // counts as well.
  size_t FileCount() const { return testkit::FilesIn(data).size(); }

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
// Each row is a command line refused as a whole. The name rows hold characters that mean something
// in the file, such as a line break, an equals sign or a bracket; written out, they would be read
// back as something else.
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
  // The file named here does not exist, so an empty directory afterwards proves that the arguments
  // were checked before the file was created.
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
  // A get never creates its file. The two set commands fail for another reason: the folder is
  // missing, or the name belongs to a directory.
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
  // Reading /dev/zero never ends, and opening the FIFO for reading waits for a writer. Without the
  // early refusal these runs would last until the timeout and give another status than 2.
  for (const std::string& special : {std::string("/dev/zero"), fifo}) {
    const ToolRun dump = Run({special, "dump"});
    EXPECT_EQ(dump.status, 2) << special;
    EXPECT_NE(dump.err.find("cannot open " + special), std::string::npos);
    EXPECT_EQ(Run({special, "set", "A", "k", "01"}).status, 2) << special;
  }
}

TEST_F(ToolTest, AFormatFileThatIsNoRegularFileIsPassedOver) {
  const std::string file = data / "s.ini";
  // A file s.FMT beside s.ini is looked at as its format file. Here it is a FIFO that nobody
  // writes to, so waiting for it would hang a run that needs nothing from it.
  ASSERT_EQ(mkfifo((data / "s.FMT").c_str(), 0600), 0);
  const ToolRun run = Run({file, "set", "A", "k", "01"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The one byte 01 is written as a number with its size in front: (1) for one byte, then the
  // value 1. A four-byte number, as in the next test, has no size.
  EXPECT_EQ(ReadBytesOf(file), "[A]\r\n   k=(1)1\r\n[/A]\r\n");
}

TEST_F(ToolTest, SetsGetsAndDumpsInOrderOnTheFileAtExactlyItsPath) {
  const std::string file = data / "settings.INI";
  const ToolRun set =
      Run({file, "set", "Options", "Base", "0a000000", "set-text", "Font", "MainFrame", "8.Helv",
           "set", "Options", "Empty", "", "get", "Options", "Base", "size", "Font", "MainFrame"});
  EXPECT_EQ(set.status, 0) << set.err;
  // The get prints the four raw bytes of Base without a line end, and the size follows at once: 6
  // for the characters of 8.Helv.
  EXPECT_EQ(set.out, std::string("\x0A\0\0\0", 4) + "6\n") << "each command sees the earlier ones";
  // Font stands before Options although Options was set first. The hex digits 0a000000 are the
  // bytes of a little-endian number, hence Base=10.
  EXPECT_EQ(ReadBytesOf(file),
            "[Font]\r\n   MainFrame='8.Helv'\r\n[/Font]\r\n[Options]\r\n   Base=10\r\n   "
            "Empty=\r\n[/Options]\r\n");
  EXPECT_EQ(FileCount(), 1u) << "no .TNI, no temporary file";

  // An application without keys is added by hand. The dump gives it a line with its name alone, so
  // it is not lost among those with keys.
  WriteBytesTo(file, ReadBytesOf(file) + "[Lonely]\r\n[/Lonely]\r\n");
  const ToolRun dump = Run({file, "dump"});
  EXPECT_EQ(dump.status, 0);
  EXPECT_EQ(dump.out,
            "Font\tMainFrame\t382e48656c76\nLonely\nOptions\tBase\t0a000000\nOptions\tEmpty\t\n");

  // The application list takes 5 + 7 + 8 + 1 = 21 bytes and the key list of Options 5 + 6 + 1 =
  // 12. The length 33 is given because the literal contains nuls.
  const ToolRun lists = Run({file, "get", "", "", "get", "Options", ""});
  EXPECT_EQ(lists.out, std::string("Font\0Lonely\0Options\0\0Base\0Empty\0\0", 33));
}

TEST_F(ToolTest, MissingItemsGiveStatusOneAndLaterCommandsStillRun) {
  const std::string file = data / "s.ini";
  WriteBytesTo(file, "[A]\r\n   k=value\r\n[/A]\r\n");
  // Neither missing item prints anything; they only set the status to 1. The later get and the
  // write still take effect.
  const ToolRun run = Run(
      {file, "get", "A", "nope", "size", "B", "k", "get", "A", "k", "set-text", "A", "n", "new"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "value");
  // The three bytes of new are 6e 65 77, which as a little-endian number are 0x77656e = 7824750,
  // so the short text is stored as (3)7824750.
  EXPECT_EQ(ReadBytesOf(file), "[A]\r\n   k=value\r\n   n=(3)7824750\r\n[/A]\r\n");
}

TEST_F(ToolTest, AFailedWriteBackIsReportedWithItsReasonAndLeavesTheFileAsItWas) {
  const std::string file = data / "s.ini";
  // Files may grow to 2048 bytes only; the signal that would end the run is
  // ignored, so that the write fails with EFBIG.
  const RunHow limited{"trap '' XFSZ; ulimit -f 4; ", "", ""};
  for (const bool existed : {true, false}) {
    if (existed) WriteBytesTo(file, "[A]\r\n   k=value\r\n[/A]\r\n");
    // The 5000 characters go well past the 2048 bytes allowed, so the write must fail. The shell
    // sets the limit and the tool inherits it.
    const ToolRun run = Run({file, "set-text", "A", "k", std::string(5000, 'x')}, limited);
    EXPECT_EQ(run.status, 2) << existed;
    EXPECT_EQ(run.err, "tabulex-ini: cannot write " + file +
                           "; it is left as it was: " + std::strerror(EFBIG) + "\n")
        << existed;
    if (existed) {
      EXPECT_EQ(ReadBytesOf(file), "[A]\r\n   k=value\r\n[/A]\r\n");
      // Removing the file lets the second round start with no file at all, and lets the count
      // below be 0 in both rounds.
      std::filesystem::remove(file);
    }
    EXPECT_EQ(FileCount(), 0u) << "a file this run would have created is not there";
  }
}

TEST_F(ToolTest, NamesUpToTheLongestAreWritten) {
  // The length includes the four characters of .ini, so 255 means 251 times n. That is the longest
  // name common Linux file systems take, and a temporary name made by adding to it would be too
  // long.
  for (const size_t length : {248, 252, 255}) {
    const std::string file = data / (std::string(length - 4, 'n') + ".ini");
    const ToolRun run = Run({file, "set-text", "A", "k", "value"});
    EXPECT_EQ(run.status, 0) << length << run.err;
    EXPECT_EQ(ReadBytesOf(file), "[A]\r\n   k=value\r\n[/A]\r\n") << length;
    std::filesystem::remove(file);
    EXPECT_EQ(FileCount(), 0u) << "no temporary file is left";
  }
}

// A file this user may read, not write: as another user where the test runs
// as root (who may write everything), else by its mode.
TEST_F(ToolTest, AFileThatMayOnlyBeReadIsShownAndNeverWritten) {
  const std::string file = data / "s.ini";
  const std::string text = "[A]\r\n   k=value\r\n[/A]\r\n";
  WriteBytesTo(file, text);
  RunHow reader;
  // Root may write a file whatever its mode, so the tool runs as user 65534 instead. The directory
  // must then be open to others, and mode 0644 lets that user read the file but not write it.
  if (geteuid() == 0) {
    reader.wrapper = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    std::filesystem::permissions(data.Path(), std::filesystem::perms(0755));
    std::filesystem::permissions(file, std::filesystem::perms(0644));
  } else {
    std::filesystem::permissions(file, std::filesystem::perms(0444));
  }
  const ToolRun dump = Run({file, "dump"}, reader);
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(dump.out, "A\tk\t76616c7565\n");

  // The get comes after the change and sees it, since the commands work on the model in memory.
  // The failure appears only when the file is written back, so the output is there along with
  // status 2.
  const ToolRun set = Run({file, "set-text", "A", "k", "other", "get", "A", "k"}, reader);
  EXPECT_EQ(set.status, 2);
  EXPECT_EQ(set.out, "other") << "the change holds in memory";
  EXPECT_EQ(set.err, "tabulex-ini: cannot write " + file +
                         "; it is left as it was: " + std::strerror(EACCES) + "\n");
  EXPECT_EQ(ReadBytesOf(file), text);
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(ToolTest, DumpShowsControlCharactersAndBackslashesInNamesEscaped) {
  const std::string file = data / "s.ini";
  // The first name holds a tab, which also separates the fields of a dump line. Escaped as \x09 it
  // cannot be taken for a separator, and the escape character in k cannot reach a terminal.
  WriteBytesTo(file,
               "[Plain]\r\n   key=1\r\n[/Plain]\r\n"
               "[Tab\tApp]\r\n   k\x1b[31m=2\r\n   back\\slash=3\r\n   del\x7f=4\r\n[/Tab\tApp]\r\n"
               "[Empty\x01]\r\n[/Empty\x01]\r\n");
  const ToolRun dump = Run({file, "dump"});
  EXPECT_EQ(dump.status, 0) << dump.err;
  // The backslash is escaped too, so a name that really contains \x09 as text looks different from
  // one with a tab. The values 2, 3 and 4 are shown as four little-endian bytes.
  EXPECT_EQ(dump.out,
            "Empty\\x01\n"
            "Plain\tkey\t01000000\n"
            "Tab\\x09App\tback\\x5cslash\t03000000\n"
            "Tab\\x09App\tdel\\x7f\t04000000\n"
            "Tab\\x09App\tk\\x1b[31m\t02000000\n");
}

TEST_F(ToolTest, AnOutputThatCannotBeWrittenIsAFailure) {
  const std::string file = data / "s.ini";
  WriteBytesTo(file, "[A]\r\n   k=value\r\n[/A]\r\n");
  const RunHow full{"", "", "/dev/full"};
  // Writes to /dev/full fail with ENOSPC. These outputs are short and could sit in a buffer until
  // the end, so the error must be noticed even when it comes with the last flush.
  const std::vector<std::vector<std::string>> runs = {
      {file, "dump"}, {file, "get", "A", "k"}, {file, "size", "A", "k"}, {"--help"}};
  for (const auto& args : runs) {
    const ToolRun run = Run(args, full);
    EXPECT_EQ(run.status, 2) << args[1];
    EXPECT_EQ(run.err, std::string("tabulex-ini: cannot write the standard output: ") +
                           std::strerror(ENOSPC) + "\n")
        << args[1];
  }
#ifdef TABULEX_BATCH_TOOL
  // The copy keeps the full output and changes only the program, so the batch tool is held to the
  // same message under its own name.
  RunHow batch = full;
  batch.tool = TABULEX_BATCH_TOOL;
  WriteBytesTo(data / "keys", "1+2\n");
  const ToolRun run = Run({data / "keys"}, batch);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, std::string("tabulex-batch: cannot write the standard output: ") +
                         std::strerror(ENOSPC) + "\n");
#endif
}

// A build of the tool whose file system calls fail as TABULEX_FILE_FAULT says
// (tests/support/fileops_faults.h).
class FaultyToolTest : public ToolTest {
 protected:
  ToolRun RunWithFault(const std::vector<std::string>& args, const std::string& fault) {
    // The assignment stands directly before the command, so the shell sets the variable for this
    // run alone and timeout passes it on to the tool.
    RunHow how{"TABULEX_FILE_FAULT=" + ShellQuoted(fault) + " ", "", ""};
    how.tool = TABULEX_INI_TOOL_WITH_FAULTS;
    return Run(args, how);
  }
};

TEST_F(FaultyToolTest, ReadErrorsAreErrorsWithTheirReason) {
  const std::string file = data / "s.ini";
  const std::string text = "[A]\r\n   k=value\r\n[/A]\r\n";
  WriteBytesTo(file, text);
  for (const std::vector<std::string>& commands :
       {std::vector<std::string>{"dump"}, std::vector<std::string>{"set-text", "A", "n", "x"}}) {
    std::vector<std::string> args{file};
    args.insert(args.end(), commands.begin(), commands.end());
    // The fields are the call, the bytes that still succeed, the error number and the file. Ten
    // bytes are "[A]", the line end and "   k=", so a tool that took the part read for the whole
    // would see k with an empty value.
    const ToolRun run = RunWithFault(args, "read:10:5:s.ini");  // EIO after 10 bytes
    EXPECT_EQ(run.status, 2) << commands[0];
    EXPECT_EQ(run.out, "") << "nothing of the part read is shown";
    EXPECT_EQ(run.err, "tabulex-ini: cannot open " + file + ": " + std::strerror(EIO) + "\n");
    EXPECT_EQ(ReadBytesOf(file), text) << "nothing is written back from a part";
  }
}

TEST_F(FaultyToolTest, AFullDiskIsReportedWithItsReason) {
  const std::string file = data / "s.ini";
  const std::string text = "[A]\r\n   k=value\r\n[/A]\r\n";
  WriteBytesTo(file, text);
  // Here the first write fails already, with error 28, which is ENOSPC on Linux. No file is named,
  // so the fault is not tied to s.ini and also meets a temporary file.
  const ToolRun run = RunWithFault({file, "set-text", "A", "k", "other"}, "write:0:28");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tabulex-ini: cannot write " + file +
                         "; it is left as it was: " + std::strerror(ENOSPC) + "\n");
  EXPECT_EQ(ReadBytesOf(file), text);
  // The count of 1 shows that nothing half written is left beside the file.
  EXPECT_EQ(FileCount(), 1u);
}

}  // namespace
}  // namespace tabulex
