// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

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

// Each test runs in a fresh current directory, as the program does with its
// "Tabulex.INI".
class IniTest : public ::testing::Test {
 protected:
  // The old current directory is saved before the change, and TearDown goes back to it while dir_
  // still exists, since members are destroyed only after TearDown. Every relative name in these
  // tests therefore lands in a directory of its own.
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override { std::filesystem::current_path(saved_); }

 private:
  TempDir dir_;
  std::filesystem::path saved_;
};

TEST(TextStoreName, ReplacesTheThirdCharacterFromTheEnd) {
  EXPECT_EQ(TextStoreName("Tabulex.INI"), "Tabulex.TNI");
  // In "ABCD" the third character from the end is B, which becomes T. "ABC" stays as it is
  // although it has such a character, so a name needs at least four characters to be changed.
  EXPECT_EQ(TextStoreName("ABCD"), "ATCD");
  EXPECT_EQ(TextStoreName("ABC"), "ABC");
  // The explicit length 9 carries the nul into the call. The name ends there: "xyz" is dropped,
  // and the third character from the end is counted in "a.ini".
  EXPECT_EQ(TextStoreName(std::string_view("a.ini\0xyz", 9)), "a.Tni");
}

TEST_F(IniTest, ProfileStoreOpensOnlyExistingFilesUnderTheirOwnName) {
  EXPECT_EQ(IniOpen("Tabulex.INI", false), nullptr);
  EXPECT_EQ(IniOpen("OS2.INI", false), nullptr) << "no system profile";
  EXPECT_FALSE(FileExists("Tabulex.INI"));

  // The profile store keeps the name as given, so the file is Tabulex.INI itself. The value 8.Helv
  // comes out in quotes, while a plain word such as three in a later test is written bare.
  IniHandle created = IniCreate("Tabulex.INI", false);
  ASSERT_NE(created, nullptr);
  IniWriteString(created, "Font", "MainFrame", "8.Helv");
  IniClose(created);
  EXPECT_EQ(ReadBytesOf("Tabulex.INI"), "[Font]\r\n   MainFrame='8.Helv'\r\n[/Font]\r\n");

  // For the profile store a create over an existing file is allowed and starts from nothing.
  // Closing it without a write still leaves the file empty, so the old contents are gone for good.
  IniHandle replaced = IniCreate("Tabulex.INI", false);
  ASSERT_NE(replaced, nullptr);
  uint32_t size = 0;
  EXPECT_FALSE(IniQuerySize(replaced, "Font", "MainFrame", size)) << "replaced by an empty file";
  IniClose(replaced);
  EXPECT_EQ(ReadBytesOf("Tabulex.INI"), "");
}

TEST_F(IniTest, TextStoreUsesTheRenamedFileAndCreatesOnlyNewOnes) {
  // The text store turns Tabulex.INI into Tabulex.TNI, so the file is laid down under the changed
  // name. Its create refuses a name that exists, unlike that of the profile store.
  WriteBytesTo("Tabulex.TNI", "[Options]\r\n   Base=16\r\n[/Options]\r\n");
  EXPECT_EQ(IniCreate("Tabulex.INI", true), nullptr) << "Tabulex.TNI exists";
  IniHandle text = IniOpen("Tabulex.INI", true);
  ASSERT_NE(text, nullptr);
  // The number 16 in the file is read back as a four-byte integer, so the query must ask for
  // exactly 4 bytes.
  uint32_t base = 0;
  EXPECT_TRUE(IniQueryData(text, "Options", "Base", &base, 4));
  EXPECT_EQ(base, 16u);
  IniClose(text);
  EXPECT_FALSE(FileExists("Tabulex.INI"));

  IniHandle fresh = IniCreate("Other.INI", true);
  EXPECT_NE(fresh, nullptr);
  IniClose(fresh);
  EXPECT_TRUE(FileExists("Other.TNI"));
}

// A store of either kind ("q.INI" in the test's directory) holding four
// bytes, "abc" and an empty string under A.
class FilledStore {
 public:
  // The three values cover a fixed-size number, a text of three characters and a value of no
  // bytes. A failed create leaves a null handle, which the writes and the close accept, so tests
  // check Handle() before they go on.
  explicit FilledStore(bool isText) : ini_(IniCreate("q.INI", isText)) {
    const uint32_t four = 0x01020304;
    IniWriteData(ini_, "A", "four", &four, 4);
    IniWriteString(ini_, "A", "abc", "abc");
    IniWriteString(ini_, "A", "empty", "");
  }
  ~FilledStore() { IniClose(ini_); }
  // The destructor closes the handle, so a copy would close it a second time.
  FilledStore(const FilledStore&) = delete;
  FilledStore& operator=(const FilledStore&) = delete;
  IniHandle Handle() const { return ini_; }

 private:
  IniHandle ini_;
};

std::string StoreName(bool isText) { return isText ? "text_store" : "profile_store"; }

class IniQueryTest : public IniTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IniQueryTest, DataNeedsTheExactSize) {
  const FilledStore store(GetParam());
  const IniHandle ini = store.Handle();
  ASSERT_NE(ini, nullptr);
  // The buffer is larger than the four bytes stored. Asking for 8 must fail without copying the 4
  // that are there, and the text "untouchd" shows that nothing was written.
  char eight[8] = {'u', 'n', 't', 'o', 'u', 'c', 'h', 'd'};
  EXPECT_FALSE(IniQueryData(ini, "A", "four", eight, 8));
  // Size 0 matches an empty value only if the key exists: "missing" fails here, while "empty"
  // succeeds below with the same size.
  EXPECT_FALSE(IniQueryData(ini, "A", "missing", eight, 0));
  EXPECT_EQ(std::string(eight, 8), "untouchd");
  uint32_t value = 0;
  EXPECT_TRUE(IniQueryData(ini, "A", "four", &value, 4));
  EXPECT_EQ(value, 0x01020304u);
  EXPECT_TRUE(IniQueryData(ini, "A", "empty", eight, 0));
  // An empty string is a found value, not a missing one: the query succeeds and the nul replaces
  // the first #.
  std::string empty(4, '#');
  EXPECT_TRUE(IniQueryString(ini, "A", "empty", empty.data(), 4));
  EXPECT_EQ(empty[0], '\0');
}

INSTANTIATE_TEST_SUITE_P(Stores, IniQueryTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return StoreName(info.param);
                         });

struct StringQueryCase {
  const char* name;
  uint32_t capacity;
  bool found;
  std::string text;  // the first four characters afterwards
};
// The stored text is "abc", three characters. Capacity 256 leaves room for the nul; capacity 3
// takes the text alone, so the fourth character stays #; capacity 2 fails and writes nothing. The
// first row gives a length because a string made from a literal would otherwise end at the nul.
const StringQueryCase StringQueryCases[] = {
    {"room for the nul", 256, true, std::string("abc\0", 4)},
    {"room for the text only", 3, true, "abc#"},
    {"too small", 2, false, "####"},
};

class IniStringQueryTest : public IniTest,
                           public ::testing::WithParamInterface<std::tuple<bool, StringQueryCase>> {
};

TEST_P(IniStringQueryTest, NeedsRoomForTheString) {
  const auto& [isText, c] = GetParam();
  const FilledStore store(isText);
  ASSERT_NE(store.Handle(), nullptr);
  // The buffer is longer than the smaller capacities passed, so a write beyond the stated capacity
  // shows up in the # characters instead of running out of bounds.
  std::string text(256, '#');
  EXPECT_EQ(IniQueryString(store.Handle(), "A", "abc", text.data(), c.capacity), c.found);
  EXPECT_EQ(text.substr(0, 4), c.text);
}

// Two stores times three capacities give six tests. The store's name comes first in each test name
// and keeps the same row apart for the two stores.
INSTANTIATE_TEST_SUITE_P(
    Stores, IniStringQueryTest,
    ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(StringQueryCases)),
    [](const ::testing::TestParamInfo<std::tuple<bool, StringQueryCase>>& info) {
      return StoreName(std::get<0>(info.param)) + "_" +
             testkit::NameOf(std::get<1>(info.param).name);
    });

TEST_F(IniTest, EmptyNamesGiveListsAndProfileWritesWithThemRemove) {
  IniHandle ini = IniCreate("p.INI", false);
  IniWriteString(ini, "A", "x", "1x");
  IniWriteString(ini, "A", "y", "2x");
  IniWriteString(ini, "B", "z", "three");

  // Names come as a list, each with its nul and one more nul at the end: A and B take 2 + 2 + 1 =
  // 5 bytes. The size is asked first because the data query needs it exactly.
  uint32_t size = 0;
  ASSERT_TRUE(IniQuerySize(ini, "", "", size));
  char list[16] = {};
  ASSERT_TRUE(IniQueryData(ini, "", "", list, size));
  EXPECT_EQ(std::string(list, size), std::string("A\0B\0\0", 5));
  ASSERT_TRUE(IniQuerySize(ini, "A", "", size));
  ASSERT_TRUE(IniQueryData(ini, "A", "", list, size));
  EXPECT_EQ(std::string(list, size), std::string("x\0y\0\0", 5));
  EXPECT_FALSE(IniQueryString(ini, "", "", list, sizeof list))
      << "the profile store takes empty names literally";

  // The write with an empty application name adds nothing and leaves B's own z alone. The one with
  // an empty key removes A with both its keys. What is left is the list of B, its nul and the
  // closing nul, 3 bytes.
  IniWriteString(ini, "", "z", "ignored");
  IniWriteString(ini, "A", "", "ignored");
  ASSERT_TRUE(IniQuerySize(ini, "", "", size));
  EXPECT_EQ(size, 3u) << "only B is left";
  IniClose(ini);
  EXPECT_EQ(ReadBytesOf("p.INI"), "[B]\r\n   z=three\r\n[/B]\r\n");

  // The same string query that fails on the profile store succeeds here. After A and its nul comes
  // the nul that ends the list.
  IniHandle text = IniCreate("t.INI", true);
  IniWriteString(text, "A", "x", "1x");
  EXPECT_TRUE(IniQueryString(text, "", "", list, sizeof list)) << "the text store gives the list";
  EXPECT_EQ(std::string(list, 4), std::string("A\0\0\0", 4));
  IniClose(text);
}

TEST_F(IniTest, NullHandleIsAnEmptyStore) {
  IniHandle none = IniOpen("missing.INI", false);
  ASSERT_EQ(none, nullptr);
  // The size starts as 7 so that the reset to 0 can be seen. A failed size query clears its
  // result, while the failed data and string queries leave the buffer alone.
  uint32_t size = 7;
  char buffer[4] = {'k', 'e', 'e', 'p'};
  EXPECT_FALSE(IniQuerySize(none, "", "", size));
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(IniQueryData(none, "A", "k", buffer, 4));
  EXPECT_FALSE(IniQueryString(none, "A", "k", buffer, 4));
  EXPECT_EQ(std::string(buffer, 4), "keep");
  // Writes and the close accept a null handle and do nothing, so a caller may go on without a
  // store and no file appears.
  IniWriteBytes(none, "A", "k", buffer, 4);
  IniWriteString(none, "A", "k", "x");
  IniClose(none);
  EXPECT_FALSE(FileExists("missing.INI"));
}

// As the window's placement does: open, and create where that gives null.
IniHandle OpenOrCreate(const std::string& name) {
  // Null from the open can mean a missing file or one that could not be read. The caller does not
  // tell these apart, so the create has to refuse the second kind.
  IniHandle ini = IniOpen(name, false);
  return ini != nullptr ? ini : IniCreate(name, false);
}

struct UnopenedCase {
  const char* name;
  std::vector<FileFault> faults;  // what keeps "Tabulex.INI" from opening as it is
  bool opens;                     // for reading only
  bool onlyDuringOpen = false;    // the create's own open would succeed
};

// The first row's fault is limited to opens with O_RDWR, so an open for reading still succeeds.
// The last row has no such limit and every way of opening the file fails.
const UnopenedCase UnopenedCases[] = {
    {"may only be read", {{FileCall::Open, 0, EACCES, "Tabulex.INI", O_RDWR}}, true},
    {"read error", {{FileCall::Read, 0, EIO, "Tabulex.INI"}}, false},
    {"read error once", {{FileCall::Read, 0, EIO, "Tabulex.INI"}}, false, true},
    {"cannot be opened", {{FileCall::Open, 0, EACCES, "Tabulex.INI"}}, false},
};

class UnopenedFileTest : public IniTest, public ::testing::WithParamInterface<UnopenedCase> {};

TEST_P(UnopenedFileTest, OpenElseCreateNeverEmptiesAFileThatIsThere) {
  const std::string text = "[Options]\r\n   Base=16\r\n[/Options]\r\n";
  WriteBytesTo("Tabulex.INI", text);
  IniHandle ini = nullptr;
  {
    // The faults hold only within this block. The checks after it, and the create in the row "read
    // error once", work on a file that can be read again.
    std::vector<std::unique_ptr<InjectedFault>> faults;
    for (const FileFault& fault : GetParam().faults)
      faults.push_back(std::make_unique<InjectedFault>(fault));
    ini = GetParam().onlyDuringOpen ? IniOpen("Tabulex.INI", false) : OpenOrCreate("Tabulex.INI");
  }
  // The failed open came from a fault that is gone by now, so this create could succeed. It must
  // still give null, or it would empty a file whose contents were never read.
  if (GetParam().onlyDuringOpen) {
    EXPECT_EQ(ini, nullptr);
    ini = IniCreate("Tabulex.INI", false);
  }
  EXPECT_EQ(ini != nullptr, GetParam().opens);
  // A store opened for reading only gives its values, and a null handle gives none, so one
  // comparison serves both kinds of row. The write that follows must not reach the file in either.
  uint32_t base = 0;
  EXPECT_EQ(IniQueryData(ini, "Options", "Base", &base, 4), GetParam().opens);
  IniWriteString(ini, "Options", "Title", "changed");
  IniClose(ini);
  EXPECT_EQ(ReadBytesOf("Tabulex.INI"), text);
}

INSTANTIATE_TEST_SUITE_P(IniTest, UnopenedFileTest, ::testing::ValuesIn(UnopenedCases),
                         testkit::RowName{});

TEST_F(IniTest, ACreateOverAFileThatIsNoRegularFileLeavesItThere) {
  // A FIFO without a writer would block a plain open for reading, so a store that waited on it
  // would hang here. It must be neither opened nor replaced, and lstat looks at the name itself.
  ASSERT_EQ(mkfifo("Tabulex.INI", 0600), 0);
  EXPECT_EQ(OpenOrCreate("Tabulex.INI"), nullptr);
  struct stat info;
  ASSERT_EQ(lstat("Tabulex.INI", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(IniTest, ACreateEmptiesAFileThatOpensAndKeepsItsModeAndLinks) {
  // The store is created through a link to a file of mode 0600. Putting a new file in place of the
  // name would turn the link into a regular file and could lose the mode, so the new contents must
  // arrive in real.INI.
  WriteBytesTo("real.INI", "[Options]\r\n   Base=16\r\n[/Options]\r\n");
  ASSERT_EQ(chmod("real.INI", 0600), 0);
  std::filesystem::create_symlink("real.INI", "Tabulex.INI");
  IniHandle ini = IniCreate("Tabulex.INI", false);
  ASSERT_NE(ini, nullptr);
  uint32_t base = 0;
  EXPECT_FALSE(IniQueryData(ini, "Options", "Base", &base, 4)) << "empty at once";
  IniWriteString(ini, "Font", "MainFrame", "8.Helv");
  IniClose(ini);
  EXPECT_EQ(ReadBytesOf("real.INI"), "[Font]\r\n   MainFrame='8.Helv'\r\n[/Font]\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink("Tabulex.INI"));
  struct stat info;
  ASSERT_EQ(stat("real.INI", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(IniTest, ANameWhoseOpenSucceedsAgainMayBeCreatedAgain) {
  WriteBytesTo("Tabulex.INI", "[Options]\r\n   Base=16\r\n[/Options]\r\n");
  {
    const InjectedFault fault(FileFault{FileCall::Read, 0, EIO, "Tabulex.INI"});
    EXPECT_EQ(IniOpen("Tabulex.INI", false), nullptr);
  }
  // The fault is over, yet the create is refused because the last open of this name failed. A
  // successful open lifts the refusal, and the next create may then empty the file.
  EXPECT_EQ(IniCreate("Tabulex.INI", false), nullptr);
  IniHandle opened = IniOpen("Tabulex.INI", false);
  ASSERT_NE(opened, nullptr);
  IniClose(opened);
  IniHandle created = IniCreate("Tabulex.INI", false);
  ASSERT_NE(created, nullptr);
  IniClose(created);
  EXPECT_EQ(ReadBytesOf("Tabulex.INI"), "");
}

}  // namespace
}  // namespace tabulex
