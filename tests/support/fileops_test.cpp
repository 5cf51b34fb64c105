// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fileops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/linereader.h"
#include "tests/support/fileops_faults.h"
#include "tests/support/param_names.h"
#include "tests/support/temp_dir.h"

namespace tabulex {
namespace {

using testkit::FileCall;
using testkit::FileFault;
using testkit::InjectedFault;
using testkit::ReadBytesOf;
using testkit::TempDir;
using testkit::WriteBytesTo;

// Checks the file layer against real files in temporary directories: the line rules of ReadLine,
// opening, creating and renaming, buffered writes, locking and link following. Errors that a disk
// will not give on demand come from InjectedFault, which acts on the calls beneath the layer while
// it lives. Several tests check a failure both by the result of the call and by the reason that
// LastFileFailure or HandleError keeps. The constant here is the one character ReadLine stores at
// the end of a file.
const std::string Eof(1, '\x1A');

// One ReadLine result: the characters stored, and whether a NUL followed.
struct Line {
  std::string text;
  bool terminated;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << '"' << line.text << '"' << (line.terminated ? "+NUL" : "");
}

// Gives each call a fresh buffer. count has to include the end marks wanted, since the loop does
// not stop at the end of the file.
template <typename Reader>
std::vector<Line> ReadLines(Reader read, uint32_t capacity, size_t count) {
  std::vector<Line> lines;
  for (size_t i = 0; i < count; ++i) {
    std::string buffer(capacity + 1, '#');  // '#' past the capacity: never written
    const uint32_t stored = read(buffer.data(), capacity);
    EXPECT_EQ(buffer[capacity], '#');
    // At stored == capacity there is no room for a NUL and buffer[capacity] is the guard
    // character, so the line counts as unterminated.
    const bool terminated = stored < capacity && buffer[stored] == '\0';
    lines.push_back({buffer.substr(0, stored), terminated});
  }
  return lines;
}

struct ReadLineCase {
  const char* name;
  std::string bytes;
  uint32_t capacity;
  std::vector<Line> expected;  // then the end-of-file mark for good
};

const std::vector<ReadLineCase>& ReadLineCases() {
  // The 300-character line at capacity 256 yields its first 256 characters, and the other 44 must
  // not turn up as a line of their own. "abc\n" at capacity 3 leaves no room for a NUL, yet its
  // line feed is used up, so the end mark comes next and not an empty line. "\r\r" gives no line,
  // as nothing is left once the carriage returns are dropped.
  static const std::vector<ReadLineCase> cases = {
      {"crlf_then_last_line_without_lf", "ab\r\ncd", 10, {{"ab", true}, {"cd", true}}},
      {"long_line_cut_without_nul",
       std::string(300, 'x') + "\nnext\n",
       256,
       {{std::string(256, 'x'), false}, {"next", true}}},
      {"line_that_fills_buffer_exactly", "abc\n", 3, {{"abc", false}}},
      {"empty_line_is_not_end", "\r\n\n", 5, {{"", true}, {"", true}}},
      {"cr_dropped_anywhere", "a\rb\r\r\nc\r", 5, {{"ab", true}, {"c", true}}},
      {"empty_file", "", 5, {}},
      {"only_cr_before_end", "\r\r", 5, {}},
      {"nul_is_an_ordinary_byte", std::string("a\0b\n", 4), 5, {{std::string("a\0b", 3), true}}},
  };
  return cases;
}

TEST(ReadLine, FollowsTheLineRulesFromMemoryAndFromFiles) {
  TempDir dir;
  for (const ReadLineCase& c : ReadLineCases()) {
    SCOPED_TRACE(c.name);
    std::vector<Line> expected = c.expected;
    // Three end marks show that reading on past the end keeps giving the same answer. The mark
    // takes one character, so a NUL fits behind it from capacity 2 on.
    expected.insert(expected.end(), 3, Line{Eof, c.capacity > 1});

    MemoryByteStream memory(c.bytes);
    auto fromMemory = [&](char* b, uint32_t n) { return memory.ReadLine(b, n); };
    EXPECT_EQ(ReadLines(fromMemory, c.capacity, expected.size()), expected);

    const std::string path = dir / c.name;
    WriteBytesTo(path, c.bytes);
    const FileHandle handle = OpenFile(path, false);
    ASSERT_NE(handle, InvalidHandle);
    auto fromFile = [&](char* b, uint32_t n) { return ReadLine(handle, b, n); };
    EXPECT_EQ(ReadLines(fromFile, c.capacity, expected.size()), expected);
    EXPECT_TRUE(CloseFile(handle));
  }
}

TEST(ReadLine, LargeFileReadsAsInMemoryAcrossBlockBoundaries) {
  std::mt19937 random(7);
  std::string bytes;
  while (bytes.size() < 200000) {
    // About a third of the lines may run up to 39999 characters, far beyond the capacity of 512;
    // the rest stay below 80. The fixed seed makes a failure repeatable.
    const size_t length = random() % 3 == 0 ? random() % 40000 : random() % 80;
    for (size_t i = 0; i < length; ++i) bytes += "ab\rc"[random() % 4];
    bytes += '\n';
  }
  TempDir dir;
  WriteBytesTo(dir / "big", bytes);
  const FileHandle handle = OpenFile(dir / "big", false);
  MemoryByteStream memory(bytes);
  for (;;) {
    char fromFile[513], fromMemory[513];
    const uint32_t n = ReadLine(handle, fromFile, 512);
    ASSERT_EQ(n, memory.ReadLine(fromMemory, 512));
    ASSERT_EQ(std::string(fromFile, n), std::string(fromMemory, n));
    // The bytes are made of a, b, c, CR and LF alone, so a lone 0x1A can only be the end mark.
    if (n == 1 && fromFile[0] == '\x1A') break;
  }
  CloseFile(handle);
}

TEST(FileOps, OpensAndCreatesOnlyWhatTheModeAllows) {
  TempDir dir;
  const std::string existing = dir / "existing";
  WriteBytesTo(existing, "x");
  bool exists = false;

  EXPECT_EQ(OpenFile(dir / "missing", false), InvalidHandle);
  EXPECT_EQ(OpenFile(dir / "missing", true), InvalidHandle);
  EXPECT_FALSE(FileExists(dir / "missing"));
  EXPECT_EQ(CreateFile(existing), InvalidHandle);
  EXPECT_EQ(CreateNewFile(existing, exists), InvalidHandle);
  EXPECT_TRUE(exists);
  // exists was left true by the call before, so the false below proves that a failure for another
  // reason clears it.
  EXPECT_EQ(CreateNewFile(dir / "no-dir/file", exists), InvalidHandle);
  EXPECT_FALSE(exists);

  // Only regular files open: a FIFO without a writer or an endless device
  // would leave a reader waiting or reading for ever.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "directory");
  alarm(20);  // a hanging open ends the test
  for (const std::string& special :
       {dir / "fifo", dir / "directory", std::string("/dev/zero"), std::string("/dev/null")}) {
    for (const bool forWriting : {false, true}) {
      EXPECT_EQ(OpenFile(special, forWriting), InvalidHandle) << special << " " << forWriting;
    }
  }
  alarm(0);

  const FileHandle created = CreateNewFile(dir / "new", exists);
  ASSERT_NE(created, InvalidHandle);
  EXPECT_TRUE(CloseFile(created));
  EXPECT_EQ(ReadBytesOf(dir / "new"), "");
  EXPECT_FALSE(CloseFile(created)) << "a closed handle is no longer known";
}

struct ExistsCase {
  const char* name;
  std::string path;  // below the test's directory, which holds "file" and "sub/"
  bool exists;
};
// A '/' after a regular file is ignored here, although the system itself would refuse such a name.
// The last row passes a length of 9 to keep the NUL and "junk" in the string; the lookup is
// expected to use "file" alone.
const ExistsCase ExistsCases[] = {
    {"file", "file", true},
    {"file and separator", "file/", true},
    {"directory", "sub", true},
    {"directory and separator", "sub/", true},
    {"directory and backslash", "sub\\", true},
    {"missing and separator", "missing/", false},
    {"name ends at its nul", std::string("file\0junk", 9), true},
};

class FileExistsTest : public ::testing::TestWithParam<ExistsCase> {};

TEST_P(FileExistsTest, DropsOneTrailingSeparator) {
  TempDir dir;
  WriteBytesTo(dir / "file", "");
  std::filesystem::create_directory(dir.Path() / "sub");
  EXPECT_EQ(FileExists(dir.Path().string() + "/" + GetParam().path), GetParam().exists);
}

INSTANTIATE_TEST_SUITE_P(FileOps, FileExistsTest, ::testing::ValuesIn(ExistsCases),
                         testkit::RowName{});

TEST(FileOps, AnEmptyNameIsNoFile) { EXPECT_FALSE(FileExists("")); }

TEST(FileOps, DeleteRecreateRenameAndReplace) {
  TempDir dir;
  const std::string a = dir / "a", b = dir / "b";
  WriteBytesTo(a, "old");
  RecreateFile(a);
  EXPECT_EQ(ReadBytesOf(a), "");
  RecreateFile(dir / "fresh");
  EXPECT_TRUE(FileExists(dir / "fresh"));

  WriteBytesTo(a, "A");
  WriteBytesTo(b, "B");
  EXPECT_FALSE(RenameFile(a, b)) << "a rename never replaces a file";
  EXPECT_EQ(ReadBytesOf(b), "B");
  EXPECT_TRUE(ReplaceFile(a, b));
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(ReadBytesOf(b), "A");
  EXPECT_TRUE(RenameFile(b, a));
  EXPECT_EQ(ReadBytesOf(a), "A");
  EXPECT_FALSE(ReplaceFile(b, a)) << "b is gone";

  EXPECT_TRUE(DeleteFile(a));
  EXPECT_FALSE(DeleteFile(a));
  std::filesystem::create_directory(dir.Path() / "sub");
  // The directory is empty, so it is its kind and not its contents that makes the delete fail.
  EXPECT_FALSE(DeleteFile(dir / "sub"));
}

TEST(FileOps, WritesReachTheFileInOrder) {
  TempDir dir;
  const FileHandle handle = CreateFile(dir / "out");
  ASSERT_NE(handle, InvalidHandle);
  // The string view holds five bytes, but the file is expected to get "ab": WriteString stops at
  // the NUL. WriteLine adds CR LF.
  EXPECT_TRUE(WriteString(handle, std::string_view("ab\0cd", 5)));
  EXPECT_TRUE(WriteChar(handle, '!'));
  EXPECT_TRUE(WriteLine(handle));
  const std::string big(100000, 'z');  // larger than the write buffer
  EXPECT_TRUE(WriteBytes(handle, big.data(), static_cast<uint32_t>(big.size())));
  EXPECT_TRUE(WriteBytes(handle, "end", 3));
  EXPECT_TRUE(SyncFile(handle));
  EXPECT_TRUE(CloseFile(handle));
  EXPECT_EQ(ReadBytesOf(dir / "out"), "ab!\r\n" + big + "end");
}

TEST(FileOps, AWriteAfterAReadContinuesWhereTheReaderStands) {
  TempDir dir;
  WriteBytesTo(dir / "f", "line1\nline2\n");
  const FileHandle handle = OpenFile(dir / "f", true);
  char line[16];
  ReadLine(handle, line, sizeof line);
  EXPECT_STREQ(line, "line1");
  // ReadLine has taken the six bytes of "line1\n", so X must land at offset 6, over the l of
  // "line2", even if more of the file was fetched ahead. The next read goes on at offset 7.
  WriteChar(handle, 'X');
  ReadLine(handle, line, sizeof line);
  EXPECT_STREQ(line, "ine2") << "the read sees the write";
  EXPECT_TRUE(CloseFile(handle));
  EXPECT_EQ(ReadBytesOf(dir / "f"), "line1\nXine2\n");
}

TEST(FileOps, WriteFailuresShowAtSyncAndClose) {
  TempDir dir;
  WriteBytesTo(dir / "f", "x");
  // A read-only handle makes the system refuse the write without an injected fault. The bytes wait
  // in the buffer, so the error first shows at the sync; after that the handle refuses writes and
  // its close fails.
  const FileHandle readOnly = OpenFile(dir / "f", false);
  EXPECT_TRUE(WriteBytes(readOnly, "abc", 3)) << "buffered";
  EXPECT_FALSE(SyncFile(readOnly));
  EXPECT_FALSE(WriteBytes(readOnly, "abc", 3)) << "the handle has failed";
  EXPECT_FALSE(CloseFile(readOnly));

  const FileHandle unsynced = OpenFile(dir / "f", false);
  ASSERT_NE(unsynced, InvalidHandle);
  EXPECT_TRUE(WriteBytes(unsynced, "abc", 3));
  EXPECT_FALSE(CloseFile(unsynced)) << "the buffered bytes fail to go out at the close";
}

// Restores the process's descriptor limit at the end of a test.
class DescriptorLimit {
 public:
  DescriptorLimit() { getrlimit(RLIMIT_NOFILE, &saved_); }
  // Works because Exhaust lowers the soft limit alone; a process may raise that again up to its
  // hard limit.
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
  static rlim_t Current() {
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
  }
  // Lowers the soft limit to the lowest free descriptor: no open succeeds.
  static rlim_t Exhaust() {
    // dup gives the lowest free number. If that is 6, then 0 to 5 are taken, and a soft limit of 6
    // rules out descriptor 6 and those above it.
    const int lowest = dup(0);
    close(lowest);
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(lowest);
    setrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
  }

 private:
  rlimit saved_;
};

TEST(FileOps, OpenAndCreateRaiseTheHandleLimitWhenOutOfHandles) {
  TempDir dir;
  WriteBytesTo(dir / "f", "x");
  // Declared after dir and so destroyed before it: the limit is back when dir's destructor runs.
  DescriptorLimit restore;

  rlim_t limit = DescriptorLimit::Exhaust();
  // Starts as true, so that the false after the call shows it was cleared: running out of
  // descriptors is not a taken name.
  bool exists = true;
  EXPECT_EQ(CreateNewFile(dir / "n", exists), InvalidHandle) << "no retry";
  EXPECT_FALSE(exists);
  const FileHandle opened = OpenFile(dir / "f", false);
  EXPECT_NE(opened, InvalidHandle);
  // OpenFile raised the soft limit by 32 and tried again: from a limit of 6 it would now be 38.
  EXPECT_EQ(DescriptorLimit::Current(), limit + 32);
  CloseFile(opened);

  limit = DescriptorLimit::Exhaust();
  const FileHandle created = CreateFile(dir / "c");
  EXPECT_NE(created, InvalidHandle);
  EXPECT_EQ(DescriptorLimit::Current(), limit + 32);
  CloseFile(created);
}

TEST(ReadLine, AReadErrorEndsTheLinesAndIsToldApartFromTheEnd) {
  TempDir dir;
  const std::string lines = "first\nsecond\nthird\n";
  WriteBytesTo(dir / "f", lines);
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "read fails after 8 bytes" : "no fault");
    // The optional lets the second round alone arm the fault, which ends with that round.
    // InjectedFault cannot be copied, so emplace builds it in place.
    std::optional<InjectedFault> fault;
    if (failing) fault.emplace(FileFault{FileCall::Read, 8, EIO, dir / "f"});
    const FileHandle handle = OpenFile(dir / "f", false);
    ASSERT_NE(handle, InvalidHandle);
    auto read = [&](char* b, uint32_t n) { return ReadLine(handle, b, n); };
    // The fault lets 8 bytes through: "first\n" takes 6, which leaves "se" for the second line.
    // The end mark then follows as it would at a real end, so HandleError is what tells the two
    // apart.
    const std::vector<Line> expected =
        failing
            ? std::vector<Line>{{"first", true}, {"se", true}, {Eof, true}}
            : std::vector<Line>{{"first", true}, {"second", true}, {"third", true}, {Eof, true}};
    EXPECT_EQ(ReadLines(read, 16, expected.size()), expected) << "the bytes up to the error only";
    EXPECT_EQ(HandleError(handle), failing ? EIO : 0);
    CloseFile(handle);
  }
}

TEST(FileOps, FailuresKeepTheirReason) {
  TempDir dir;
  WriteBytesTo(dir / "existing", "x");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Each call returns true on success, so each row must give false and leave its reason behind.
  // The FIFO row expects 0, as it is refused for its file type and not by a failed system call.
  const struct {
    const char* what;
    std::function<bool()> call;
    FileError kind;
    int systemError;
  } cases[] = {
      {"open of a missing file", [&] { return OpenFile(dir / "missing", false) != InvalidHandle; },
       FileError::Missing, ENOENT},
      {"open of a FIFO", [&] { return OpenFile(dir / "fifo", true) != InvalidHandle; },
       FileError::NotRegular, 0},
      {"open in a missing directory",
       [&] { return OpenFile(dir / "no-dir/f", true) != InvalidHandle; }, FileError::Missing,
       ENOENT},
      {"create of a taken name", [&] { return CreateFile(dir / "existing") != InvalidHandle; },
       FileError::Exists, EEXIST},
      {"rename onto a taken name", [&] { return RenameFile(dir / "fifo", dir / "existing"); },
       FileError::Exists, EEXIST},
      {"delete of a missing file", [&] { return DeleteFile(dir / "missing"); }, FileError::Missing,
       ENOENT},
      {"write to an unknown handle", [&] { return WriteBytes(InvalidHandle - 1, "x", 1); },
       FileError::Other, EBADF},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(LastFileFailure().kind, c.kind) << c.what;
    EXPECT_EQ(LastFileFailure().systemError, c.systemError) << c.what;
  }

  // A write error shows at the sync and close with the system's reason.
  const InjectedFault full(FileFault{FileCall::Write, 0, ENOSPC, dir / "out"});
  const FileHandle handle = CreateFile(dir / "out");
  ASSERT_NE(handle, InvalidHandle);
  EXPECT_TRUE(WriteBytes(handle, "buffered", 8));
  EXPECT_FALSE(SyncFile(handle));
  EXPECT_EQ(LastFileFailure().systemError, ENOSPC);
  EXPECT_EQ(HandleError(handle), ENOSPC);
  EXPECT_FALSE(CloseFile(handle));
  EXPECT_EQ(LastFileFailure().systemError, ENOSPC);
}

TEST(FileOps, AWriteOfMoreThanFourGibibytesIsPassedOnWhole) {
  TempDir dir;
  // 2^32 + 5 is 4294967301. A length cut to 32 bits on the way would write 5 bytes and could still
  // report success.
  const size_t size = (size_t{1} << 32) + 5;  // 5 bytes in 32 bits
  // Untouched anonymous memory reads as zeros and takes no room.
  void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  const FileHandle handle = CreateFile(dir / "huge");
  ASSERT_NE(handle, InvalidHandle);
  {
    // Counts the bytes and drops them, so no disk space is needed; the error of 0 is not used. The
    // sync inside this block pushes out what is buffered while the fault is still armed, or the
    // close would send it to the real file.
    const InjectedFault dropped(FileFault{FileCall::Write, 0, 0, dir / "huge", 0, true});
    EXPECT_TRUE(WriteBytes(handle, memory, size));
    EXPECT_TRUE(SyncFile(handle));
    EXPECT_EQ(dropped.Strikes(), size) << "every byte reached the system";
  }
  EXPECT_TRUE(CloseFile(handle));
  munmap(memory, size);
}

TEST(FileOps, AnUnnamedFileAppearsOnlyWhenNamedAndNeverOverAnotherFile) {
  TempDir dir;
  const FileHandle dropped = CreateUnnamedFile(dir.Path().string());
  // Skips for this one reason; another failure goes on to the assertion below.
  if (dropped == InvalidHandle && LastFileFailure().kind == FileError::Unsupported)
    GTEST_SKIP() << "no unnamed files on this file system";
  ASSERT_NE(dropped, InvalidHandle);
  EXPECT_TRUE(WriteString(dropped, "never seen"));
  EXPECT_TRUE(CloseFile(dropped));
  EXPECT_TRUE(testkit::FilesIn(dir).empty());

  WriteBytesTo(dir / "taken", "old");
  const FileHandle handle = CreateUnnamedFile(dir.Path().string());
  ASSERT_NE(handle, InvalidHandle);
  EXPECT_TRUE(WriteString(handle, "new"));  // still buffered: the naming writes it out
  // The refused name must leave the handle and its contents usable, because the same handle gets
  // the name "named" below.
  EXPECT_FALSE(NameUnnamedFile(handle, dir / "taken"));
  EXPECT_EQ(LastFileFailure().kind, FileError::Exists);
  EXPECT_EQ(ReadBytesOf(dir / "taken"), "old");
  EXPECT_TRUE(NameUnnamedFile(handle, dir / "named"));
  EXPECT_TRUE(CloseFile(handle));
  EXPECT_EQ(ReadBytesOf(dir / "named"), "new");
  EXPECT_EQ(testkit::FilesIn(dir), (std::set<std::string>{"named", "taken"}));

  // Matches opens that carry all the bits of O_TMPFILE, so the answer of a file system without
  // unnamed files can be tested on one that has them.
  const InjectedFault unsupported(FileFault{FileCall::Open, 0, EOPNOTSUPP, "", O_TMPFILE});
  EXPECT_EQ(CreateUnnamedFile(dir.Path().string()), InvalidHandle);
  EXPECT_EQ(LastFileFailure().kind, FileError::Unsupported);
}

TEST(FileOps, TheLockIsExclusiveAndGoesWithTheClose) {
  TempDir dir;
  WriteBytesTo(dir / "f", "x");
  // Both handles belong to one process and still exclude each other, so the lock goes with the
  // open file and not with the process. The second is read-only and must get the lock all the
  // same.
  const FileHandle first = OpenFile(dir / "f", true);
  const FileHandle second = OpenFile(dir / "f", false);
  ASSERT_NE(first, InvalidHandle);
  ASSERT_NE(second, InvalidHandle);
  ASSERT_TRUE(LockFile(first));
  std::atomic<bool> locked{false};
  std::thread waiter([&] {
    EXPECT_TRUE(LockFile(second));
    locked = true;
  });
  // Time for a wrongly granted lock to show. A slow start of the thread cannot fail the check,
  // since locked then stays false.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(locked) << "the second handle waits";
  const FileHandle reader = OpenFile(dir / "f", false);
  EXPECT_NE(reader, InvalidHandle) << "an open never waits for the lock";
  CloseFile(reader);
  // Must come before the join: the waiter gets the lock through this close and would otherwise
  // block for good.
  CloseFile(first);
  waiter.join();
  EXPECT_TRUE(locked);
  CloseFile(second);
}

struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // name, target
  std::string start;
  std::string end;  // below the test's directory
};

// A relative target is joined to the directory of the link that holds it, and ".." is kept as
// written. In the chain, a leads to b, b to sub/c, and sub/c with "../file" to sub/../file.
const LinkCase LinkCases[] = {
    {"no link", {}, "file", "file"},
    {"link in the same directory", {{"link", "file"}}, "link", "file"},
    {"relative link into a directory", {{"link", "sub/file"}}, "link", "sub/file"},
    {"relative link from a directory", {{"sub/link", "../file"}}, "sub/link", "sub/../file"},
    {"chain of links", {{"a", "b"}, {"b", "sub/c"}, {"sub/c", "../file"}}, "a", "sub/../file"},
    {"link to a missing file", {{"link", "missing"}}, "link", "missing"},
};

class FollowLinksTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(FollowLinksTest, EndsAtTheFileTheNameLeadsTo) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "sub");
  // The files at the end are not created in any row, so FollowLinks must also accept a name that
  // does not exist.
  for (const auto& [name, target] : GetParam().links)
    std::filesystem::create_symlink(target, dir.Path() / name);
  EXPECT_EQ(FollowLinks(dir / GetParam().start), dir / GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(FileOps, FollowLinksTest, ::testing::ValuesIn(LinkCases),
                         testkit::RowName{});

TEST(FileOps, FollowLinksTakesAnAbsoluteTargetAndStopsInALoop) {
  TempDir dir;
  std::filesystem::create_symlink(dir / "file", dir.Path() / "absolute");
  EXPECT_EQ(FollowLinks(dir / "absolute"), dir / "file");
  // The link points to itself, so each step gives the same path again; the call must give up by
  // itself and return that path.
  std::filesystem::create_symlink("loop", dir.Path() / "loop");
  EXPECT_EQ(FollowLinks(dir / "loop"), dir / "loop") << "ends, and an open then fails";
}

}  // namespace
}  // namespace tabulex
