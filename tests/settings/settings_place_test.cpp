// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace tabulex {
namespace {

namespace fs = std::filesystem;

// A directory with a current directory "work", a home "home" and a file
// "plain" that is no directory.
class SettingsPlaceTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "work");
    fs::create_directories(dir_ / "home");
    testkit::WriteBytesTo(dir_ / "plain", "x");
  }

  // SetUp makes the directory work but not this file. Tests that need a local file write it
  // themselves.
  std::string Local() const { return dir_ / "work/Tabulex.INI"; }
  std::string Choose(const std::string& xdg, const std::string& home) const {
    return ChooseSettingsFile({Local(), xdg, home});
  }
  // The mask 07777 keeps the permission bits with the set-id and sticky bits and drops the file
  // type. A path that cannot be examined gives 0.
  static unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  testkit::TempDir dir_;
};

TEST_F(SettingsPlaceTest, TheConfigurationDirectoryUnlessALocalFileExists) {
  struct Case {
    const char* name;
    std::string xdg, home;
    std::string chosen;
  };
  const std::string home = dir_ / "home";
  // An absolute xdg gives xdg/tabulex/Tabulex.INI; an empty or relative one gives way to
  // home/.config. In the last row a file stands where a folder is needed, and the choice falls
  // back to the local name, not to home/.config.
  const std::array<Case, 6> cases{{
      {"XDG_CONFIG_HOME absolute", dir_ / "config", home, dir_ / "config/tabulex/Tabulex.INI"},
      {"folders above made too", dir_ / "a/b", home, dir_ / "a/b/tabulex/Tabulex.INI"},
      {"XDG_CONFIG_HOME unset", "", home, home + "/.config/tabulex/Tabulex.INI"},
      {"XDG_CONFIG_HOME relative is ignored", "config", home,
       home + "/.config/tabulex/Tabulex.INI"},
      {"no configuration directory at all", "", "", Local()},
      {"a folder that cannot be made", dir_ / "plain/config", home, Local()},
  }};
  // The rows share one directory, so the folder under home/.config made for the third row is
  // already there for the fourth.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Choose(c.xdg, c.home), c.chosen);
    if (c.chosen != Local()) {
      // The owner's alone (a umask can take from it, never add).
      EXPECT_EQ(ModeOf(fs::path(c.chosen).parent_path().string()) & 0077u, 0u);
      EXPECT_FALSE(fs::exists(c.chosen)) << "the choice makes the folder, not the file";
    }
  }
  EXPECT_FALSE(fs::exists(Local())) << "nothing is made in the current directory";
}

TEST_F(SettingsPlaceTest, ALocalFileOrALinkToOneComesFirst) {
  testkit::WriteBytesTo(Local(), "");
  EXPECT_EQ(Choose(dir_ / "config", dir_ / "home"), Local());
  // The local file decides before any folder is made, so a run with a local file leaves the
  // configuration directory untouched.
  EXPECT_FALSE(fs::exists(dir_ / "config")) << "no configuration folder made";

  fs::remove(Local());
  // The link leads out of the current directory. The answer is still the link's own name, not the
  // file it points to.
  testkit::WriteBytesTo(dir_ / "elsewhere.INI", "");
  fs::create_symlink(dir_ / "elsewhere.INI", Local());
  EXPECT_EQ(Choose(dir_ / "config", dir_ / "home"), Local());
}

TEST_F(SettingsPlaceTest, AnExistingFolderKeepsItsMode) {
  fs::create_directories(dir_ / "config/tabulex");
  // Mode 0755 has group and other bits that a newly made folder would not get, so a mode set anew
  // on an existing folder would show up here.
  fs::permissions(dir_ / "config/tabulex", fs::perms(0755));
  EXPECT_EQ(Choose(dir_ / "config", ""), dir_ / "config/tabulex/Tabulex.INI");
  EXPECT_EQ(ModeOf(dir_ / "config/tabulex"), 0755u);
}

}  // namespace
}  // namespace tabulex
