// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The write-back under failing system calls, with modes, owners, symbolic
// links and long names, and beside another writer of the same file: two
// stores of one process keep separate copies of a file, as two processes do.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "settings/textini.h"
#include "settings/textini_reader.h"
#include "support/fileops.h"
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

// Every file below the directory, by its path from there.
std::set<std::string> FilesBelow(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    // Symbolic links to files are listed under their own names, as is a link without a target.
    // Directories are left out, so an empty one does not show.
    if (!entry.is_directory()) names.insert(entry.path().lexically_relative(dir.Path()).string());
  }
  return names;
}

// A settings file of about 300 KB: more than the write buffer and more than
// one piece of the formatted text.
std::string LargeText() {
  // Long enough that faults set after 100000 or 150000 bytes strike in the middle of the text.
  std::string text = "[Options]\r\n";
  for (int k = 0; k < 10000; ++k) text += "   Key" + std::to_string(k) + "='value'\r\n";
  return text + "[/Options]\r\n";
}

// Makes the write-back take the route with named temporary files, whatever the file system can do.
const FileFault NoUnnamedFiles{FileCall::Open, 0, EOPNOTSUPP, "", O_TMPFILE};

std::string Value(TextIniFile* file, std::string_view app, std::string_view key) {
  uint32_t size = 0;
  // The size is asked for first because the data query succeeds only with the exact size.
  if (!TextIniQuerySize(file, app, key, size)) return "<missing>";
  std::string value(size, '\0');
  TextIniQueryData(file, app, key, value.data(), size);
  return value;
}

std::string ValueOnDisk(const std::string& path, std::string_view app, std::string_view key) {
  // Reads the file anew, past any store, so it shows what was really written and not a copy in
  // memory. The value is copied into the result before the model it belongs to goes away.
  const TextIniModel model = ReadTextIniBytes(ReadBytesOf(path));
  const TextIniKey* found = model.FindKey(app, key);
  return found ? found->value : "<missing>";
}

// Each row is run once over an existing file and once for a new one. The two can end differently,
// hence two expected errors.
struct FaultCase {
  const char* name;
  std::vector<FileFault> faults;   // armed for the close only
  int error;                       // the reason the close gives; 0: the new file stands
  int errorWhenCreating;           // the same for a file that did not exist
  bool needsUnnamedFiles = false;  // of the file system the test runs on
};

// Whether the file system of dir makes unnamed files (else the write-back
// uses named temporary files from the start).
bool MakesUnnamedFiles(const TempDir& dir) {
  const FileHandle probe = CreateUnnamedFile(dir.Path().string());
  if (probe == InvalidHandle) return false;
  // The probe has no directory entry, so closing it is enough to make it disappear.
  CloseFile(probe);
  return true;
}

// The number after the call tells how much succeeds before the fault: bytes for a write, calls for
// a flush. {Sync, 0} thus fails the flush of the new file, and {Sync, 1} lets that pass and fails
// the flush of the directory, when the new file is already in place. The fault under test must
// come last in its row, after NoUnnamedFiles, because the test looks at the last one to see that
// it was met.
const FaultCase FaultCases[] = {
    {"unnamed file refused", {{FileCall::Open, 0, EACCES, "", O_TMPFILE}}, EACCES, EACCES},
    {"no space at once", {{FileCall::Write, 0, ENOSPC}}, ENOSPC, ENOSPC},
    {"no space after 100000 bytes", {{FileCall::Write, 100000, ENOSPC}}, ENOSPC, ENOSPC},
    {"flush fails", {{FileCall::Sync, 0, EIO}}, EIO, EIO},
    {"temporary name refused", {{FileCall::Link, 0, EIO}}, EIO, EIO, true},
    // A first file is named at once; only a replacement is renamed.
    {"rename fails", {{FileCall::Rename, 0, EIO}}, EIO, 0, true},
    {"directory flush fails after the rename", {{FileCall::Sync, 1, EIO}}, 0, 0},
    {"settings file no longer opens for writing",
     {{FileCall::Open, 0, EACCES, "Tabulex.TNI", O_RDWR}},
     EACCES,
     EACCES},
    {"named temporary file refused",
     {NoUnnamedFiles, {FileCall::Open, 0, EACCES, ".TMP", O_CREAT}},
     EACCES,
     EACCES},
    {"named temporary file, no space",
     {NoUnnamedFiles, {FileCall::Write, 5000, ENOSPC}},
     ENOSPC,
     ENOSPC},
    {"named temporary file, flush fails", {NoUnnamedFiles, {FileCall::Sync, 0, EIO}}, EIO, EIO},
    {"named temporary file, rename fails", {NoUnnamedFiles, {FileCall::Rename, 0, EIO}}, EIO, EIO},
};

class WriteBackFaultTest : public ::testing::TestWithParam<FaultCase> {};

// The file on disk is afterwards byte for byte what it was (or still absent)
// with the system's reason, or wholly the new one; no temporary file is left.
TEST_P(WriteBackFaultTest, LeavesTheFileAsItWasOrWhollyNew) {
  // With named temporary files these rows would expect the wrong thing: a first file is then
  // renamed too, so "rename fails" would end in EIO where the row has 0.
  if (GetParam().needsUnnamedFiles && !MakesUnnamedFiles(TempDir()))
    GTEST_SKIP() << "no unnamed files on this file system";
  const std::string oldText = LargeText();
  // A new file holds nothing but this value, so it must itself be longer than the 100000 bytes
  // after which one of the write faults strikes.
  const std::string big(200000, 'b');
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "replacing a file" : "creating a file");
    TempDir expected;
    TempDir dir;
    TextIniStore store;
    // The same steps run in both directories, first without faults. That gives the bytes to
    // compare with when the new file stands, without spelling out the text here.
    for (const TempDir* where : {&expected, &dir}) {
      const std::string path = *where / "Tabulex.TNI";
      if (existing) WriteBytesTo(path, oldText);
      TextIniFile* file = existing ? store.Open(path) : store.Create(path);
      ASSERT_NE(file, nullptr);
      TextIniWrite(file, "Options", "Big", big.data(), static_cast<uint32_t>(big.size()));
      if (where == &expected) {
        ASSERT_TRUE(store.Close(file));  // the new file, without faults
        continue;
      }

      // The faults are made after the open and the change, so they can strike only the close, and
      // they last to the end of this pass. They are held by pointer so that the vector can grow
      // without moving them.
      std::vector<std::unique_ptr<InjectedFault>> faults;
      for (const FileFault& fault : GetParam().faults)
        faults.push_back(std::make_unique<InjectedFault>(fault));
      TextIniError error;
      const bool written = store.Close(file, &error);
      const int expectedError = existing ? GetParam().error : GetParam().errorWhenCreating;
      EXPECT_EQ(written, expectedError == 0);
      if (expectedError != 0) {
        EXPECT_EQ(error.fault, TextIniFault::CannotWrite);
        EXPECT_EQ(error.systemError, expectedError);
        // Asked only where an error is expected: creating a file under "rename fails" makes no
        // rename, so that fault is not met.
        EXPECT_GT(faults.back()->Strikes(), 0u) << "the fault was met";
      }
      const bool unchanged = expectedError != 0;
      if (unchanged && existing) {
        EXPECT_EQ(ReadBytesOf(path), oldText);
      } else if (!unchanged) {
        EXPECT_EQ(ReadBytesOf(path), ReadBytesOf(expected / "Tabulex.TNI"));
      }
      // A failed creation must leave the directory empty, which also covers the settings file
      // itself. In the other cases it is the one file there.
      EXPECT_EQ(FilesBelow(dir), (unchanged && !existing ? std::set<std::string>{}
                                                         : std::set<std::string>{"Tabulex.TNI"}))
          << "no temporary file is left";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TextIniWriteBack, WriteBackFaultTest, ::testing::ValuesIn(FaultCases),
                         testkit::RowName{});

struct ReadFaultCase {
  const char* name;
  uint64_t after;  // bytes read before the error
};

class ReadFaultTest : public ::testing::TestWithParam<ReadFaultCase> {};

// A file that cannot be read to its end does not open: nothing can then be
// written back from the part that was read.
TEST_P(ReadFaultTest, AFileThatCannotBeReadWholeDoesNotOpen) {
  TempDir dir;
  TextIniStore store;
  const std::string path = dir / "Tabulex.TNI";
  const std::string text = LargeText();
  WriteBytesTo(path, text);
  {
    // The inner block ends the fault before the file is read and opened again below.
    const InjectedFault fault(FileFault{FileCall::Read, GetParam().after, EIO, path});
    TextIniError error;
    EXPECT_EQ(store.Open(path, &error), nullptr);
    EXPECT_EQ(error.fault, TextIniFault::CannotRead);
    EXPECT_EQ(error.systemError, EIO);
    EXPECT_EQ(DescribeTextIniError(error), "Input/output error");
  }
  // A failed open must leave no entry behind, or the next open would share it instead of reading
  // the file.
  EXPECT_EQ(store.OpenFileCount(), 0u);
  EXPECT_EQ(ReadBytesOf(path), text);
  TextIniFile* file = store.Open(path);
  ASSERT_NE(file, nullptr) << "the next open reads it afresh";
  // Key9999 stands on the last key line, so finding it shows that the file was read to its end.
  EXPECT_EQ(Value(file, "Options", "Key9999"), "value");
  store.Close(file);
}

INSTANTIATE_TEST_SUITE_P(TextIniStore, ReadFaultTest,
                         ::testing::Values(ReadFaultCase{"at the start", 0},
                                           ReadFaultCase{"in the middle", 150000}),
                         testkit::RowName{});

TEST(TextIniStore, AFileThatWouldNeedTooMuchMemoryIsRefusedAndLeftAlone) {
  TempDir dir;
  TextIniStore store;
  const std::string path = dir / "Tabulex.TNI";
  // Each "1 " of this list is a number of 64 bytes: 9 MB of text ask for
  // more than 256 MiB.
  std::string text = "[A]\r\n   k=(64)";
  // The "+" at the end of a line continues the list on the next. One piece is 403 bytes of text
  // and 200 numbers, or 12800 bytes of value. Filling up to 9000000 bytes takes 22333 pieces, so
  // the value would need about 285.9 million bytes, where 256 MiB are about 268.4 million.
  std::string numbers;
  for (int i = 0; i < 200; ++i) numbers += "1 ";
  numbers += "+\r\n";
  while (text.size() < 9000000) text += numbers;
  // The last line has no "+" and so ends the list: the text is well formed, and its size is the
  // one reason to refuse it.
  text += "1\r\n[/A]\r\n";
  WriteBytesTo(path, text);
  TextIniError error;
  EXPECT_EQ(store.Open(path, &error), nullptr);
  EXPECT_EQ(error.fault, TextIniFault::TooLarge);
  EXPECT_EQ(DescribeTextIniError(error), "its contents would need more than 256 MiB of memory");
  EXPECT_EQ(store.OpenFileCount(), 0u);
  EXPECT_EQ(ReadBytesOf(path), text);
}

// Names of 248 to 255 characters: a temporary name made from them would be
// longer than a name may be.
TEST(TextIniWriteBack, TheLongestNamesAreWrittenBack) {
  for (const bool unnamedFiles : {true, false}) {
    std::optional<InjectedFault> noUnnamed;
    if (!unnamedFiles) noUnnamed.emplace(NoUnnamedFiles);
    // 248 is the first length where dropping the extension is not enough: 244 characters and the
    // 12 of "00000000.TMP" make 256, one more than a name may have.
    for (const size_t length : {248, 251, 255}) {
      SCOPED_TRACE(std::to_string(length) + (unnamedFiles ? " unnamed" : " named"));
      TempDir dir;
      TextIniStore store;
      const std::string name = std::string(length - 4, 'n') + ".TNI";
      WriteBytesTo(dir / name, "[A]\r\n   k=old\r\n[/A]\r\n");
      TextIniFile* file = store.Open(dir / name);
      ASSERT_NE(file, nullptr);
      TextIniWrite(file, "A", "k", "newer", 5);
      EXPECT_TRUE(store.Close(file));
      EXPECT_EQ(ReadBytesOf(dir / name), "[A]\r\n   k=newer\r\n[/A]\r\n");
      EXPECT_EQ(FilesBelow(dir), std::set<std::string>{name});
    }
  }
}

struct ModeCase {
  const char* name;
  // Mode 0 stands for a file that does not exist yet, so a row cannot test an existing file with
  // no permissions at all.
  mode_t mode;   // of the file before; none: a new file
  mode_t umask;  // of the process
  mode_t after;
};

// An existing file keeps its mode whatever the umask: 0666 stays 0666 under 022, and 0600 gains
// nothing under 0. A new file gets 0666 less the umask, so 027 gives 0640.
const ModeCase ModeCases[] = {
    {"private file", 0600, 022, 0600},          {"private file under umask 0", 0600, 0, 0600},
    {"group may read", 0640, 077, 0640},        {"others may read, group not", 0604, 022, 0604},
    {"everyone may write", 0666, 022, 0666},    {"new file", 0, 022, 0644},
    {"new file under umask 027", 0, 027, 0640}, {"new file under umask 0", 0, 0, 0666},
};

class WriteBackModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WriteBackModeTest, TheNewFileHasTheModeOfTheOldOne) {
  for (const bool unnamedFiles : {true, false}) {
    SCOPED_TRACE(unnamedFiles ? "unnamed file" : "named file");
    std::optional<InjectedFault> noUnnamed;
    if (!unnamedFiles) noUnnamed.emplace(NoUnnamedFiles);
    TempDir dir;
    TextIniStore store;
    const std::string path = dir / "Tabulex.TNI";
    // The umask belongs to the whole process. It is set before the file is made and put back after
    // the close, so that the write-back runs under it and later tests do not.
    const mode_t saved = umask(GetParam().umask);
    TextIniFile* file = nullptr;
    if (GetParam().mode != 0) {
      WriteBytesTo(path, "[A]\r\n   k=old\r\n[/A]\r\n");
      // The umask trims the mode of a file as it is created, but not a chmod, so the mode is set
      // in a second step.
      chmod(path.c_str(), GetParam().mode);
      file = store.Open(path);
    } else {
      file = store.Create(path);
    }
    ASSERT_NE(file, nullptr);
    TextIniWrite(file, "A", "k", "newer", 5);
    EXPECT_TRUE(store.Close(file));
    umask(saved);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, GetParam().after);
    EXPECT_EQ(ValueOnDisk(path, "A", "k"), "newer");
  }
}

INSTANTIATE_TEST_SUITE_P(TextIniWriteBack, WriteBackModeTest, ::testing::ValuesIn(ModeCases),
                         testkit::RowName{});

TEST(TextIniWriteBack, TheNewFileKeepsTheOwnerAndGroupOfTheOldOne) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  constexpr uid_t Other = 65534;  // nobody
  constexpr gid_t OtherGroup = 65534;
  for (const bool unnamedFiles : {true, false}) {
    SCOPED_TRACE(unnamedFiles ? "unnamed file" : "named file");
    std::optional<InjectedFault> noUnnamed;
    if (!unnamedFiles) noUnnamed.emplace(NoUnnamedFiles);
    TempDir dir;
    TextIniStore store;
    const std::string path = dir / "Tabulex.TNI";
    WriteBytesTo(path, "[A]\r\n   k=old\r\n[/A]\r\n");
    ASSERT_EQ(chown(path.c_str(), Other, OtherGroup), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // The replacement is another file, made by root. Without steps to carry them over, it would
    // have root as its owner and a mode of its own.
    TextIniFile* file = store.Open(path);
    TextIniWrite(file, "A", "k", "newer", 5);
    EXPECT_TRUE(store.Close(file));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, Other);
    EXPECT_EQ(info.st_gid, OtherGroup);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // name, target
  std::string file;                                        // where the settings really are
};

// A target is taken from the directory of its link, not from the top: sub/b.TNI points to
// "real.TNI", which is sub/real.TNI.
const LinkCase LinkCases[] = {
    {"link beside the file", {{"Tabulex.TNI", "real.TNI"}}, "real.TNI"},
    {"link into a directory", {{"Tabulex.TNI", "sub/real.TNI"}}, "sub/real.TNI"},
    {"chain of links",
     {{"Tabulex.TNI", "a.TNI"}, {"a.TNI", "sub/b.TNI"}, {"sub/b.TNI", "real.TNI"}},
     "sub/real.TNI"},
};

class WriteBackLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WriteBackLinkTest, ALinkStaysALinkAndItsFileIsWritten) {
  for (const bool unnamedFiles : {true, false}) {
    SCOPED_TRACE(unnamedFiles ? "unnamed file" : "named file");
    std::optional<InjectedFault> noUnnamed;
    if (!unnamedFiles) noUnnamed.emplace(NoUnnamedFiles);
    TempDir dir;
    TextIniStore store;
    std::filesystem::create_directory(dir.Path() / "sub");
    // The expected names are the links and the real file, since FilesBelow lists links too.
    std::set<std::string> files{GetParam().file};
    for (const auto& [name, target] : GetParam().links) {
      std::filesystem::create_symlink(target, dir.Path() / name);
      files.insert(name);
    }
    WriteBytesTo(dir / GetParam().file, "[A]\r\n   k=old\r\n[/A]\r\n");
    TextIniFile* file = store.Open(dir / "Tabulex.TNI");
    ASSERT_NE(file, nullptr);
    TextIniWrite(file, "A", "k", "newer", 5);
    EXPECT_TRUE(store.Close(file));
    for (const auto& [name, target] : GetParam().links) {
      // A rename onto the link's own path would put a plain file in its place and leave the real
      // one old. The write-back must therefore follow the links to the end and replace the file
      // there.
      EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / name)) << name;
      EXPECT_EQ(std::filesystem::read_symlink(dir.Path() / name), target) << name;
    }
    EXPECT_EQ(ReadBytesOf(dir / GetParam().file), "[A]\r\n   k=newer\r\n[/A]\r\n");
    EXPECT_EQ(FilesBelow(dir), files) << "nothing else, in either directory";
  }
}

INSTANTIATE_TEST_SUITE_P(TextIniWriteBack, WriteBackLinkTest, ::testing::ValuesIn(LinkCases),
                         testkit::RowName{});

TEST(TextIniWriteBack, AFileCreatedThroughADanglingLinkAppearsAtItsTarget) {
  TempDir dir;
  TextIniStore store;
  std::filesystem::create_directory(dir.Path() / "sub");
  std::filesystem::create_symlink("sub/real.TNI", dir.Path() / "Tabulex.TNI");
  // The link exists but its target does not, so the name counts as free. The directory of the
  // target is made beforehand, as Create does not make one.
  TextIniFile* file = store.Create(dir / "Tabulex.TNI");
  ASSERT_NE(file, nullptr);
  TextIniWrite(file, "A", "k", "newer", 5);
  EXPECT_TRUE(store.Close(file));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "Tabulex.TNI"));
  EXPECT_EQ(ReadBytesOf(dir / "sub/real.TNI"), "[A]\r\n   k=newer\r\n[/A]\r\n");
}

TEST(TextIniStore, AFileThatMayOnlyBeReadIsReadAndNeverWritten) {
  TempDir dir;
  TextIniStore store;
  const std::string path = dir / "Tabulex.TNI";
  const std::string text = "[A]\r\n   k=old\r\n[/A]\r\n";
  WriteBytesTo(path, text);
  // As the system answers a user who may read the file, not write it.
  const InjectedFault readOnly(FileFault{FileCall::Open, 0, EACCES, path, O_RDWR});
  TextIniFile* file = store.Open(path);
  ASSERT_NE(file, nullptr);
  // The open for reading and writing is refused, yet the file still opens, marked as read-only.
  EXPECT_TRUE(TextIniIsReadOnly(file));
  EXPECT_EQ(Value(file, "A", "k"), "old");
  TextIniWrite(file, "A", "k", "newer", 5);
  EXPECT_EQ(Value(file, "A", "k"), "newer") << "kept in memory";
  TextIniError error;
  // The close fails because there is a change that cannot be saved. The error keeps the reason the
  // system gave for refusing the open.
  EXPECT_FALSE(store.Close(file, &error));
  EXPECT_EQ(error.fault, TextIniFault::ReadOnly);
  EXPECT_EQ(error.systemError, EACCES);
  EXPECT_EQ(ReadBytesOf(path), text);

  // The last close dropped the file with its unsaved change, so this open starts again from the
  // disk and has nothing to write.
  file = store.Open(path);
  EXPECT_TRUE(store.Close(file, &error)) << "nothing changed: nothing to report";
}

// Two stores play two processes: each reads the file into a copy of its own.
class TwoWritersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytesTo(path, "[A]\r\n   shared=old\r\n[/A]\r\n[X]\r\n   x=old\r\n[/X]\r\n");
  }
  TempDir dir;
  // Members are initialised in the order of their declaration, so dir must stand before the path
  // built from it. SetUp runs after both and can use them.
  const std::string path = dir / "Tabulex.TNI";
  TextIniStore first;
  TextIniStore second;
};

TEST_F(TwoWritersTest, NeitherLosesTheOthersKeys) {
  TextIniFile* a = first.Open(path);
  TextIniFile* b = second.Open(path);
  TextIniWrite(a, "A", "fromFirst", "1", 1);
  TextIniWrite(b, "A", "fromSecond", "2", 1);
  TextIniWrite(b, "B", "new", "22", 2);
  // The second store writes first. The first then finds a file other than the one it read, and
  // must put its changes into that one instead of writing its whole copy over it.
  EXPECT_TRUE(second.Close(b));
  EXPECT_TRUE(first.Close(a));
  EXPECT_EQ(ValueOnDisk(path, "A", "fromFirst"), "1");
  EXPECT_EQ(ValueOnDisk(path, "A", "fromSecond"), "2");
  EXPECT_EQ(ValueOnDisk(path, "B", "new"), "22");
  EXPECT_EQ(ValueOnDisk(path, "A", "shared"), "old");
}

// Changes reach the disk with the close, so the order of the closes decides which value stays.
TEST_F(TwoWritersTest, TheLastWriterOfAKeyWins) {
  TextIniFile* a = first.Open(path);
  TextIniFile* b = second.Open(path);
  TextIniWrite(a, "A", "shared", "first", 5);
  TextIniWrite(b, "A", "shared", "second", 6);
  EXPECT_TRUE(first.Close(a));
  EXPECT_TRUE(second.Close(b));
  EXPECT_EQ(ValueOnDisk(path, "A", "shared"), "second");
}

TEST_F(TwoWritersTest, RemovalsApplyToTheFileAsItIsNow) {
  TextIniFile* a = first.Open(path);
  TextIniFile* b = second.Open(path);
  // The first store has not seen this key, yet its removal of X must take it away, since the
  // removal applies to what is on the disk at the close.
  TextIniWrite(b, "X", "later", "b", 1);
  TextIniWrite(b, "A", "fromSecond", "2", 1);
  EXPECT_TRUE(second.Close(b));
  // Changes to X are kept in order with its removal: "gone" is stored before it and vanishes,
  // "again" comes after it and stays.
  TextIniWrite(a, "X", "gone", "a", 1);
  TextIniRemoveApplication(a, "X");
  TextIniWrite(a, "X", "again", "a", 1);
  EXPECT_TRUE(first.Close(a));
  const TextIniModel onDisk = ReadTextIniBytes(ReadBytesOf(path));
  ASSERT_NE(onDisk.FindApp("X"), nullptr);
  EXPECT_EQ(onDisk.FindApp("X")->keys.size(), 1u) << "only what came after the removal";
  EXPECT_EQ(ValueOnDisk(path, "X", "again"), "a");
  EXPECT_EQ(ValueOnDisk(path, "A", "fromSecond"), "2");

  a = first.Open(path);
  b = second.Open(path);
  TextIniWrite(b, "A", "latest", "b", 1);
  EXPECT_TRUE(second.Close(b));
  // Removing everything works in the same way: "latest" goes too, though it was written after this
  // store read the file.
  TextIniRemoveAll(a);
  TextIniWrite(a, "C", "only", "a", 1);
  EXPECT_TRUE(first.Close(a));
  // A value of one byte is written as a number, and "a" is 97.
  EXPECT_EQ(ReadBytesOf(path), "[C]\r\n   only=(1)97\r\n[/C]\r\n");
}

TEST_F(TwoWritersTest, TwoCreatesOfOneNameBothReachTheFile) {
  const std::string fresh = dir / "fresh.TNI";
  TextIniFile* a = first.Create(fresh);
  // The second Create succeeds because the first file is not on the disk yet and another store
  // knows nothing of it. Its close then finds a file that was not there before and adds its key to
  // it.
  TextIniFile* b = second.Create(fresh);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  TextIniWrite(a, "A", "fromFirst", "1", 1);
  TextIniWrite(b, "A", "fromSecond", "2", 1);
  EXPECT_TRUE(first.Close(a));
  EXPECT_TRUE(second.Close(b));
  EXPECT_EQ(ValueOnDisk(fresh, "A", "fromFirst"), "1");
  EXPECT_EQ(ValueOnDisk(fresh, "A", "fromSecond"), "2");
}

TEST_F(TwoWritersTest, AFileRemovedMeanwhileGetsOnlyThisWritersChanges) {
  TextIniFile* a = first.Open(path);
  std::filesystem::remove(path);
  TextIniWrite(a, "A", "mine", "1", 1);
  EXPECT_TRUE(first.Close(a));
  // The old keys "shared" and "x" do not come back from the copy in memory, as they were not
  // changed here. The 49 is the byte "1".
  EXPECT_EQ(ReadBytesOf(path), "[A]\r\n   mine=(1)49\r\n[/A]\r\n");
}

TEST_F(TwoWritersTest, AChangedFileThatCannotBeReadAgainIsLeftAsTheOtherWroteIt) {
  TextIniFile* a = first.Open(path);
  TextIniFile* b = second.Open(path);
  TextIniWrite(b, "A", "fromSecond", "2", 1);
  EXPECT_TRUE(second.Close(b));
  const std::string written = ReadBytesOf(path);
  TextIniWrite(a, "A", "fromFirst", "1", 1);
  // Set only after the second store has closed. The first must read the changed file again to add
  // its key, and that read fails.
  const InjectedFault fault(FileFault{FileCall::Read, 0, EIO, path});
  TextIniError error;
  EXPECT_FALSE(first.Close(a, &error));
  // The reason given is the read, not the write: without the other writer's keys there is nothing
  // complete to put in place, so the write-back stops there.
  EXPECT_EQ(error.fault, TextIniFault::CannotRead);
  EXPECT_EQ(error.systemError, EIO);
  EXPECT_EQ(ReadBytesOf(path), written);
  EXPECT_EQ(FilesBelow(dir), std::set<std::string>{"Tabulex.TNI"});
}

}  // namespace
}  // namespace tabulex
