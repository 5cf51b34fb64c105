// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's remembered place and font in the settings file.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/headless/headless_window_system.h"
#include "settings/ini.h"
#include "settings/window_placement.h"
#include "tests/window/window_fixture.h"
#include "window/resources/main_dialog.h"

namespace tabulex::windowtest {
namespace {

using platform::Rect;

// Two screens side by side, each given as x, y, width and height. Together they span x from 0 to
// 3199, and the second is 56 lower in height than the first. The cases below choose their
// positions against these bounds.
const std::array<Rect, 2> Screens{{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}};

// Builds the eight stored bytes, x before y, each with its lowest byte first. 100 becomes 64 00 00
// 00 in hex. The cast to unsigned makes a negative value shift as its two's complement pattern, so
// -200 becomes 38 FF FF FF.
std::string Position(int32_t x, int32_t y) {
  std::string bytes;
  for (int32_t v : {x, y}) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
  }
  return bytes;
}

struct PlacementCase {
  const char* name;
  std::optional<std::string> position;  // raw bytes stored under WindowPos, or none
  std::optional<std::string> font;      // stored under Font, or none
  // With no value, the dialog must stay where it was created.
  std::optional<platform::Point> movedTo;
  std::string fontSet;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {
 protected:
  ScratchDir dir_;
  platform::HeadlessWindowSystem windowSystem_;
};

TEST_P(Placement, Restore) {
  const PlacementCase& c = GetParam();
  const std::string file = dir_ / "Tabulex.INI";
  // With neither entry given, no file is made here, so the restore meets a missing one and the
  // existence check below shows that it created it.
  if (c.position || c.font) {
    IniHandle ini = IniCreate(file, false);
    if (c.position) {
      IniWriteBytes(ini, "WindowPos", "MainFrame", c.position->data(),
                    static_cast<uint32_t>(c.position->size()));
    }
    // Tests for presence, not content: the EmptyFont case does write an entry, with an empty
    // string.
    if (c.font) IniWriteString(ini, "Font", "MainFrame", *c.font);
    IniClose(ini);
  }
  auto dialog = windowSystem_.CreateHeadlessDialog(resources::MainDialog);
  // Taken before the restore, as the reference for the size and for the cases that must not move.
  const Rect before = dialog->Frame();
  RestoreWindowPlacement(*dialog, Screens, file, "MainFrame", false);

  const Rect after = dialog->Frame();
  const platform::Point expected = c.movedTo.value_or(platform::Point{before.x, before.y});
  EXPECT_EQ((platform::Point{after.x, after.y}), expected);
  EXPECT_EQ(after.cx, before.cx);  // the size is not touched
  EXPECT_EQ(dialog->OwnFont(), c.fontSet);
  EXPECT_TRUE(std::filesystem::exists(file));  // created when it was missing

  // Whatever was stored stays stored.
  IniHandle ini = IniOpen(file, false);
  uint32_t size = 0;
  // Only presence is compared, so the seven-byte entry of WrongSize counts as kept too.
  EXPECT_EQ(IniQuerySize(ini, "WindowPos", "MainFrame", size), c.position.has_value());
  IniClose(ini);
}

// PartlyOffScreen has its origin outside both screens and is still restored, so the origin alone
// does not decide. OffEveryScreen has x 6000, past the right edge at 3200. BelowTheDesktop keeps x
// within the first screen, so y alone rules it out. WrongSize cuts a good position to seven of its
// eight bytes.
INSTANTIATE_TEST_SUITE_P(
    Window, Placement,
    ::testing::Values(PlacementCase{"NoFile", std::nullopt, std::nullopt, std::nullopt, "8.Helv"},
                      PlacementCase{"Stored", Position(100, 200), "12.Courier Bold",
                                    platform::Point{100, 200}, "12.Courier Bold"},
                      PlacementCase{"OnSecondScreen", Position(2500, 300), std::nullopt,
                                    platform::Point{2500, 300}, "8.Helv"},
                      PlacementCase{"PartlyOffScreen", Position(-200, -50), std::nullopt,
                                    platform::Point{-200, -50}, "8.Helv"},
                      PlacementCase{"WrongSize", Position(100, 200).substr(0, 7), std::nullopt,
                                    std::nullopt, "8.Helv"},
                      PlacementCase{"OffEveryScreen", Position(6000, 5000), std::nullopt,
                                    std::nullopt, "8.Helv"},
                      PlacementCase{"BelowTheDesktop", Position(100, -4000), std::nullopt,
                                    std::nullopt, "8.Helv"},
                      PlacementCase{"EmptyFont", std::nullopt, "", std::nullopt, "8.Helv"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the save writes the entries instead of Position, so this checks that both directions agree
// on the format.
TEST(PlacementRoundTrip, SavedPlaceAndFontComeBack) {
  ScratchDir dir;
  const std::string file = dir / "Tabulex.INI";
  platform::HeadlessWindowSystem windowSystem;
  auto first = windowSystem.CreateHeadlessDialog(resources::MainDialog);
  first->MoveTo({321, 123});
  first->SetFont("10.Courier");
  SaveWindowPlacement(*first, file, "MainFrame", false);  // creates the file

  // A new dialog from the same template, so the moved place and the changed font can reach it only
  // through the file.
  auto second = windowSystem.CreateHeadlessDialog(resources::MainDialog);
  RestoreWindowPlacement(*second, Screens, file, "MainFrame", false);
  EXPECT_EQ(second->Frame().x, 321);
  EXPECT_EQ(second->Frame().y, 123);
  EXPECT_EQ(second->OwnFont(), "10.Courier");
}

}  // namespace
}  // namespace tabulex::windowtest
