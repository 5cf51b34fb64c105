// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "settings/textini_writer.h"
#include "support/fileops.h"
#include "tests/support/fileops_faults.h"
#include "tests/support/temp_dir.h"

namespace tabulex {
namespace {

using testkit::FileCall;
using testkit::FileFault;
using testkit::FilesIn;
using testkit::InjectedFault;
using testkit::ReadBytesOf;
using testkit::TempDir;
using testkit::WriteBytesTo;

// Exercises the settings store with real files in a temporary directory: opening and creating,
// sharing one file in memory between opens, querying and changing values, and the write-back that
// comes with the last close. The tests of the first fixture each get a new directory and a new
// store, and judge the outcome by return values and by the names and bytes found on disk. Later
// suites hand a model and a name counter straight to the write-back, or make system calls fail to
// see what it leaves behind. ExampleText serves both as input and as the exact text expected from
// the writer.
const char* const ExampleText =
    "[Font]\r\n   MainFrame='8.Helv'\r\n[/Font]\r\n[Options]\r\n   Base=10\r\n   [Recent]\r\n"
    "      alpha\r\n      beta\r\n   [/Recent]\r\n   Title='Hello world'0\r\n[/Options]\r\n"
    "[WindowPos]\r\n   MainFrame=(X) 78 00 00 00 50 00 00 00\r\n[/WindowPos]\r\n";

class TextIniStoreTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the store goes before the directory that its files
  // lie in.
  TempDir dir;
  TextIniStore store;
};

TEST_F(TextIniStoreTest, OpenNeedsAFileAndCreateANewName) {
  TextIniError error;
  EXPECT_EQ(store.Open(dir / "missing.TNI", &error), nullptr);
  EXPECT_EQ(error.fault, TextIniFault::Missing);
  EXPECT_TRUE(FilesIn(dir).empty());

  TextIniFile* created = store.Create(dir / "new.TNI", &error);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(error.fault, TextIniFault::None);
  EXPECT_TRUE(FilesIn(dir).empty()) << "on the disk only when it is written whole";
  EXPECT_EQ(store.Create(dir / "new.TNI", &error), nullptr) << "the name is taken";
  EXPECT_EQ(error.fault, TextIniFault::Exists);
  EXPECT_EQ(store.Open(dir / "new.TNI"), created) << "an open of the name shares it";
  uint32_t size = 99;
  // The list of names ends with a NUL of its own, so a list without names has size 1. The 99 shows
  // that the query really sets the size.
  EXPECT_TRUE(TextIniQuerySize(created, "", "", size));
  EXPECT_EQ(size, 1u) << "an empty file lists no applications";
  // Create and the Open that shared its file count as two uses, so it takes two closes to reach
  // the disk. The first of them succeeds without writing.
  EXPECT_TRUE(store.Close(created));
  EXPECT_TRUE(FilesIn(dir).empty()) << "not the last close";
  EXPECT_TRUE(store.Close(created));
  EXPECT_EQ(store.OpenFileCount(), 0u);
  EXPECT_EQ(ReadBytesOf(dir / "new.TNI"), "") << "a created file is written even when empty";
  // Now the file on disk takes the name. Before the closes it was the store's own entry, as the
  // disk held nothing yet.
  EXPECT_EQ(store.Create(dir / "new.TNI", &error), nullptr);
  EXPECT_EQ(error.fault, TextIniFault::Exists);
  // The missing directory is reported at once, not left for the close to find, and no entry stays
  // in the store.
  EXPECT_EQ(store.Create(dir / "no-dir/new.TNI", &error), nullptr);
  EXPECT_EQ(error.fault, TextIniFault::CannotCreate);
  EXPECT_EQ(error.systemError, ENOENT);
  EXPECT_EQ(store.OpenFileCount(), 0u);
}

TEST_F(TextIniStoreTest, OpensOfOneFileShareItUnderAnyName) {
  const std::string path = dir / "shared.tni";
  WriteBytesTo(path, "[a]\r\n   k=first\r\n[/a]\r\n");
  // The directory has to exist, or the system could not resolve "sub/../shared.tni".
  std::filesystem::create_directory(dir.Path() / "sub");
  TextIniFile* first = store.Open(path);
  TextIniFile* second = store.Open(dir / "sub/../shared.tni");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(store.OpenFileCount(), 1u);

  // Changed through one pointer and closed through the other: both are the same file, so the first
  // close just gives up one use and the change stays readable in memory.
  TextIniWrite(second, "a", "k", "again", 5);
  EXPECT_TRUE(store.Close(first));
  EXPECT_EQ(ReadBytesOf(path), "[a]\r\n   k=first\r\n[/a]\r\n") << "not the last close";
  char value[6] = {};
  EXPECT_TRUE(TextIniQueryString(second, "a", "k", value, sizeof value));
  EXPECT_STREQ(value, "again");
  EXPECT_TRUE(store.Close(second));
  EXPECT_EQ(ReadBytesOf(path), "[a]\r\n   k=again\r\n[/a]\r\n");
}

// Needs a file system that tells small letters from capitals, as both names must exist side by
// side.
TEST_F(TextIniStoreTest, NamesThatDifferInCaseAreDifferentFiles) {
  WriteBytesTo(dir / "a.tni", "[a]\r\n   k=lower\r\n[/a]\r\n");
  WriteBytesTo(dir / "A.TNI", "[a]\r\n   k=upper\r\n[/a]\r\n");
  TextIniFile* lower = store.Open(dir / "a.tni");
  TextIniFile* upper = store.Open(dir / "A.TNI");
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(lower, upper);
  EXPECT_EQ(store.OpenFileCount(), 2u);
  char value[6] = {};
  EXPECT_TRUE(TextIniQueryString(upper, "a", "k", value, sizeof value));
  EXPECT_STREQ(value, "upper");

  // Two of the four files are changed. A.TNI must keep its bytes, and b.tni must appear empty
  // because it was created, though nothing was stored in it.
  TextIniWrite(lower, "a", "k", "fresh", 5);
  TextIniFile* created = store.Create(dir / "B.TNI");
  TextIniFile* createdLower = store.Create(dir / "b.tni");
  ASSERT_NE(created, nullptr);
  ASSERT_NE(createdLower, nullptr);
  EXPECT_NE(created, createdLower);
  TextIniWrite(created, "b", "k", "large", 5);
  for (TextIniFile* file : {lower, upper, created, createdLower}) EXPECT_TRUE(store.Close(file));
  EXPECT_EQ(ReadBytesOf(dir / "a.tni"), "[a]\r\n   k=fresh\r\n[/a]\r\n");
  EXPECT_EQ(ReadBytesOf(dir / "A.TNI"), "[a]\r\n   k=upper\r\n[/a]\r\n");
  EXPECT_EQ(ReadBytesOf(dir / "B.TNI"), "[b]\r\n   k=large\r\n[/b]\r\n");
  EXPECT_EQ(ReadBytesOf(dir / "b.tni"), "");
}

TEST_F(TextIniStoreTest, AFileNeverWrittenIsLeftAsItWas) {
  const std::string path = dir / "untouched.TNI";
  // The writer would give CRLF line ends, an indent of three blanks and no blanks around "=", so
  // even a rewrite with equal values would show in the bytes.
  const std::string text = "[b]\nk = odd spacing\n[/b]\n";
  WriteBytesTo(path, text);
  TextIniFile* file = store.Open(path);
  uint32_t size = 0;
  // The blank before "=" belongs to the key's name, so the key is found as "k ".
  EXPECT_TRUE(TextIniQuerySize(file, "b", "k ", size));
  store.Close(file);
  EXPECT_EQ(ReadBytesOf(path), text);
}

TEST_F(TextIniStoreTest, WriteBackGivesTheWritersText) {
  const std::string path = dir / "Tabulex.TNI";
  TextIniFile* file = store.Create(path);
  // Applications and keys are stored in the reverse of the expected order, so the sorting must
  // come from the model or the writer. The values cover the forms: eight bytes as a hex list, a
  // string with its NUL as '...'0, a list of strings as a block, four bytes as a number (0A 00 00
  // 00 is 10), and a string without NUL as plain quotes.
  TextIniWrite(file, "WindowPos", "MainFrame", "\x78\0\0\0\x50\0\0\0", 8);
  TextIniWrite(file, "Options", "Title", "Hello world\0", 12);
  TextIniWrite(file, "Options", "Recent", "alpha\0beta\0\0", 12);
  TextIniWrite(file, "Options", "Base", "\x0A\0\0\0", 4);
  TextIniWrite(file, "Font", "MainFrame", "8.Helv", 6);
  EXPECT_TRUE(store.Close(file));
  EXPECT_EQ(ReadBytesOf(path), ExampleText);
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{"Tabulex.TNI"}) << "no temporary file is left";
}

TEST_F(TextIniStoreTest, QueriesFollowTheSizeRules) {
  WriteBytesTo(dir / "q.TNI", ExampleText);
  TextIniFile* file = store.Open(dir / "q.TNI");
  uint32_t size = 0;
  EXPECT_TRUE(TextIniQuerySize(file, "", "", size));
  // One NUL after each of the three names and one to end the list: 4 + 7 + 9 + 4 = 24.
  EXPECT_EQ(size, std::strlen("Font") + std::strlen("Options") + std::strlen("WindowPos") + 4);
  char list[64];
  // The size must be exact: "Base", "Recent" and "Title" with a NUL each take 5 + 7 + 6 bytes, and
  // the closing NUL makes 19.
  ASSERT_TRUE(TextIniQueryData(file, "Options", "", list, 19));
  EXPECT_EQ(std::string(list, 19), std::string("Base\0Recent\0Title\0\0", 19));
  EXPECT_FALSE(TextIniQuerySize(file, "Nope", "", size));
  // A failed size query sets the size to 0 and does not leave the earlier 24 in place.
  EXPECT_EQ(size, 0u);

  char buffer[8] = {'u', 'n', 't', 'o', 'u', 'c', 'h', 'd'};
  // Base has four bytes. A data query with any other size fails and must not touch the buffer, not
  // even with the part that would fit.
  EXPECT_FALSE(TextIniQueryData(file, "Options", "Base", buffer, 8)) << "size differs";
  EXPECT_FALSE(TextIniQueryData(file, "Options", "Nope", buffer, 0))
      << "a missing item, even for size 0";
  EXPECT_EQ(std::string(buffer, 8), "untouchd");
  EXPECT_TRUE(TextIniQueryData(file, "Options", "Base", buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), std::string("\x0A\0\0\0", 4));

  // "8.Helv" has six characters. Capacity 5 fails and copies nothing, 6 fills the space without a
  // NUL so that the seventh "#" survives, and 7 leaves room for the NUL.
  char text[7] = {'#', '#', '#', '#', '#', '#', '#'};
  EXPECT_FALSE(TextIniQueryString(file, "Font", "MainFrame", text, 5))
      << "longer than the capacity";
  EXPECT_EQ(text[0], '#');
  EXPECT_TRUE(TextIniQueryString(file, "Font", "MainFrame", text, 6));
  EXPECT_EQ(std::string(text, 7), "8.Helv#") << "exactly the capacity: no NUL";
  EXPECT_TRUE(TextIniQueryString(file, "Font", "MainFrame", text, 7));
  EXPECT_EQ(std::string(text, 7), std::string("8.Helv\0", 7));
  store.Close(file);
}

TEST_F(TextIniStoreTest, RemovingAnApplicationIsAChange) {
  WriteBytesTo(dir / "r.TNI", ExampleText);
  TextIniFile* file = store.Open(dir / "r.TNI");
  TextIniRemoveApplication(file, "Options");
  // Removing an application that is not there must do no harm to the rest.
  TextIniRemoveApplication(file, "Nope");
  store.Close(file);
  EXPECT_EQ(ReadBytesOf(dir / "r.TNI"),
            "[Font]\r\n   MainFrame='8.Helv'\r\n[/Font]\r\n"
            "[WindowPos]\r\n   MainFrame=(X) 78 00 00 00 50 00 00 00\r\n[/WindowPos]\r\n");
}

TEST_F(TextIniStoreTest, TheFormatFileSetsFormsForOneWriteBack) {
  const std::string path = dir / "f.TNI";
  // The format file lies beside the settings file and differs from it in the extension. Here "*"
  // keeps a key out of the written text, (2) asks for two-byte numbers, so that 01 00 02 00
  // becomes 1 2, and '0 gives the quoted form with a 0 after it. The entry for "none" matches no
  // key and has no effect.
  WriteBytesTo(dir / "f.FMT", "[A]\n  gone=*\n  pair=(2)\n  name='0\n  none=*\n[/A]\n");
  TextIniFile* file = store.Create(path);
  TextIniWrite(file, "A", "gone", "xxxxx", 5);
  TextIniWrite(file, "A", "pair", "\1\0\2\0", 4);
  TextIniWrite(file, "A", "name", "abc", 3);
  store.Close(file);
  EXPECT_EQ(ReadBytesOf(path), "[A]\r\n   name='abc'0\r\n   pair=(2)1 2\r\n[/A]\r\n");
}

// Starts the test's write-back with a temporary file that cannot be made or
// written; the settings file must stay exactly as it was.
class FailedWriteBackTest : public TextIniStoreTest {
 protected:
  void ExpectUnchangedAfterChange(const std::string& path) {
    const std::string before = ReadBytesOf(path);
    TextIniFile* file = store.Open(path);
    ASSERT_NE(file, nullptr);
    // The value of 4000 bytes takes the new text past the limit of 1000 bytes that one of the
    // tests sets.
    TextIniWrite(file, "Options", "Big", std::string(4000, 'b').data(), 4000);
    EXPECT_FALSE(store.Close(file));
    EXPECT_EQ(ReadBytesOf(path), before);
    EXPECT_EQ(FilesIn(dir).size(), 1u) << "no temporary file is left";
  }
};

TEST_F(FailedWriteBackTest, TemporaryFileCannotBeCreated) {
  const std::string path = dir / "Tabulex.TNI";
  WriteBytesTo(path, ExampleText);
  // The fault strikes opens with O_TMPFILE, so the settings file itself still opens. EACCES counts
  // as a real failure, whereas EOPNOTSUPP would send the write-back on to a named temporary file.
  const InjectedFault noUnnamedFile(FileFault{FileCall::Open, 0, EACCES, "", O_TMPFILE});
  ExpectUnchangedAfterChange(path);
}

TEST_F(FailedWriteBackTest, TemporaryFileCannotBeWritten) {
  const std::string path = dir / "Tabulex.TNI";
  WriteBytesTo(path, ExampleText);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Lowering the soft limit alone lets the process raise it again afterwards without privileges.
  small.rlim_cur = 1000;
  // A write past the limit raises SIGXFSZ, which ends the process by default. It must be ignored
  // before the limit is set, so that the write fails with an error instead.
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  // A failed ASSERT in this helper returns from the helper alone, so the limit and the handler are
  // still restored below.
  ExpectUnchangedAfterChange(path);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
}

// With and without unnamed files: both name the new file with a temporary
// name before the rename over an existing file.
class TempNameTest : public ::testing::TestWithParam<bool> {};

TEST_P(TempNameTest, SkipsTakenTemporaryNamesAndCountsOn) {
  TempDir dir;
  std::optional<InjectedFault> noUnnamedFiles;
  // EOPNOTSUPP is how a file system without unnamed files answers, and it makes the write-back use
  // a named temporary file from the start.
  if (!GetParam()) noUnnamedFiles.emplace(FileFault{FileCall::Open, 0, EOPNOTSUPP, "", O_TMPFILE});
  TempNameCounter counter;
  WriteBytesTo(dir / "a.TNI", "");
  WriteBytesTo(dir / "b.TNI", "");
  // Another writer's file in progress: it holds the file's lock.
  WriteBytesTo(dir / "a00000000.TMP", "someone else's");
  const FileHandle otherWriter = OpenFile(dir / "a00000000.TMP", true);
  // The lock marks the file as in use. Without it the name would fit a leftover of a.TNI, which
  // the write-back removes.
  ASSERT_TRUE(LockFile(otherWriter));
  TextIniModel model;
  model.Store("A", "k", "value").changed = true;
  TextIniError error;
  EXPECT_TRUE(TextIniWriteBack(dir / "a.TNI", model, {}, counter, error));
  EXPECT_TRUE(TextIniWriteBack(dir / "b.TNI", model, {}, counter, error));
  // The counter is shared by both files and does not start again: b went on from 00000001 although
  // b00000000.TMP was free.
  EXPECT_EQ(counter.Take(), "00000003") << "a took 00000001, b 00000002";
  EXPECT_EQ(ReadBytesOf(dir / "a00000000.TMP"), "someone else's");
  EXPECT_EQ(ReadBytesOf(dir / "b.TNI"), "[A]\r\n   k=value\r\n[/A]\r\n");
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"a.TNI", "a00000000.TMP", "b.TNI"}));
  CloseFile(otherWriter);
}

// A write-back cut short between naming its new file and putting it in place
// leaves the file under its temporary name; the next write-back of the same
// file removes such files when no writer holds them, and nothing else: not
// another writer's file in progress, not a name that only looks alike.
TEST_P(TempNameTest, StaleTemporaryFilesAreRemovedByTheNextWriteBack) {
  TempDir dir;
  std::optional<InjectedFault> noUnnamedFiles;
  if (!GetParam()) noUnnamedFiles.emplace(FileFault{FileCall::Open, 0, EOPNOTSUPP, "", O_TMPFILE});
  // Leftovers have the settings file's stem, eight characters out of 0-9 and A-Z, and ".TMP".
  const std::vector<std::string> stale{"Tabulex00000000.TMP", "Tabulex0000ZZZ1.TMP",
                                       "TabulexA1B2C3D4.TMP"};
  const std::set<std::string> kept{"Tabulex0000000.TMP",   // seven characters
                                   "Tabulex0000000a.TMP",  // a small letter
                                   "Tabulex00000001.tmp", "Tabulex00000002.TMP.1",
                                   "Other00000000.TMP",     // another file's
                                   "Tabulex00000003.TMP"};  // held by a writer
  for (const std::string& name : stale) WriteBytesTo(dir / name, "[A]\r\n");
  for (const std::string& name : kept) WriteBytesTo(dir / name, "kept");
  const FileHandle writer = OpenFile(dir / "Tabulex00000003.TMP", false);
  ASSERT_TRUE(LockFile(writer));
  WriteBytesTo(dir / "Tabulex.INI", "");
  // Starts beyond the numbers used above, so that the new file's own temporary name meets none of
  // the prepared ones.
  TempNameCounter counter("00000004");
  TextIniModel model;
  model.Store("A", "k", "value").changed = true;
  TextIniError error;
  EXPECT_TRUE(TextIniWriteBack(dir / "Tabulex.INI", model, {}, counter, error));
  std::set<std::string> expected = kept;
  expected.insert("Tabulex.INI");
  EXPECT_EQ(FilesIn(dir), expected);
  for (const std::string& name : kept) EXPECT_EQ(ReadBytesOf(dir / name), "kept") << name;
  CloseFile(writer);
}

INSTANTIATE_TEST_SUITE_P(TextIniWriteBack, TempNameTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "unnamed" : "named") + "_files";
                         });

struct CounterCase {
  const char* start;
  const char* next;
};

class TempNameCounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(TempNameCounterTest, CountsInBase36AndWrapsAround) {
  TempNameCounter counter(GetParam().start);
  // Take hands out the current name and then counts on, so the first call returns the start
  // itself.
  EXPECT_EQ(counter.Take(), GetParam().start);
  EXPECT_EQ(counter.Take(), GetParam().next);
}

// Z stands for 35, so 0000000Z is followed by 36, written 10. A carry runs through any row of Zs,
// and past the last name the count returns to zero.
INSTANTIATE_TEST_SUITE_P(Names, TempNameCounterTest,
                         ::testing::Values(CounterCase{"00000000", "00000001"},
                                           CounterCase{"00000009", "0000000A"},
                                           CounterCase{"0000000Z", "00000010"},
                                           CounterCase{"0ZZZZZZZ", "10000000"},
                                           CounterCase{"ZZZZZZZZ", "00000000"}),
                         [](const ::testing::TestParamInfo<CounterCase>& info) {
                           return std::string("from_") + info.param.start;
                         });

// The stem is the path without its last four characters, whether or not they are an extension. A
// file name shorter than four is kept whole: cutting "dir/abc" by four would take the slash and
// put the temporary file in another directory.
TEST(TempFileStem, KeepsTheTemporaryFileInTheSameDirectory) {
  EXPECT_EQ(TempFileStem("Tabulex.TNI"), "Tabulex");
  EXPECT_EQ(TempFileStem("dir/abcd"), "dir/");
  EXPECT_EQ(TempFileStem("dir/abc"), "dir/abc");
  EXPECT_EQ(TempFileStem("x"), "x");
}

// The counter and ".TMP" add 12 characters and a name may have 255, which leaves 243 for the stem.
// A name of 247 just fits after losing four; from 248 on the stem must be cut further.
TEST(TempFileStem, LeavesRoomForTheCounterInEveryName) {
  for (const size_t length : {247, 248, 251, 252, 255}) {
    const std::string name(length, 'n');
    const std::string stem = TempFileStem("dir/" + name);
    EXPECT_EQ(stem.substr(0, 4), "dir/") << length;
    EXPECT_EQ(stem.size() - 4, std::min<size_t>(length - 4, 243)) << length;
    EXPECT_LE(stem.size() - 4 + std::string("00000000.TMP").size(), 255u) << length;
  }
}

}  // namespace
}  // namespace tabulex
