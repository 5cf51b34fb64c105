// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pane fonts and colours: the settings file, which controls take what, and
// the harvest of what the user dropped on a control.

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_window_system.h"
#include "settings/ini.h"
#include "tests/window/window_fixture.h"
#include "window/pane_settings.h"
#include "window/resources/main_dialog.h"
#include "window/resources/popup_menu.h"

namespace tabulex::windowtest {
namespace {

using platform::ColourRole;

// Lays a colour out as four bytes, lowest first, whatever the byte order of the machine: 0x123456
// becomes 56 34 12 00.
std::string ColourBytes(Colour c) {
  return {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16),
          static_cast<char>(c >> 24)};
}

// Stores the bytes exactly as given, with their length passed along, so a test can write values of
// a size that SavePaneSettings would not produce. An existing file is opened rather than created
// anew, so several calls in a row add up in one file.
void WriteRaw(const std::string& file, std::string_view app, std::string_view key,
              std::string_view bytes) {
  IniHandle ini = IniOpen(file, false);
  if (ini == nullptr) ini = IniCreate(file, false);
  IniWriteBytes(ini, app, key, bytes.data(), static_cast<uint32_t>(bytes.size()));
  IniClose(ini);
}

// The first check ties the loader to the defaults built into PaneSettings; the literal values
// after it pin those defaults themselves, so changing one in the struct shows up here.
TEST(PaneSettingsFile, DefaultsWithoutAFile) {
  ScratchDir dir;
  const PaneSettings s = LoadPaneSettings(dir / "Tabulex.INI");
  EXPECT_EQ(s, PaneSettings{});
  EXPECT_EQ(s[StyledPane::Status], (PaneLook{"8.Helv", 0xFFFF00, 0x0000FF}));
  EXPECT_EQ(s[StyledPane::Acc], (PaneLook{"12.Courier Bold", 0x00FFFF, 0x000000}));
  EXPECT_EQ(s[StyledPane::Stack].font, "10.Courier");
  EXPECT_EQ(s[StyledPane::Menu].font, "9.WarpSans");
  EXPECT_EQ(s.frameBackground, 0xCCCCCCu);
  EXPECT_TRUE(s.numLock);
}

// A colour counts only at exactly four bytes, and a font name up to 256 characters. A value
// outside these sizes is ignored whole, not cut to fit or padded, and does not disturb the other
// values in the file.
TEST(PaneSettingsFile, UnfitValuesKeepTheirDefaults) {
  ScratchDir dir;
  const std::string file = dir / "Tabulex.INI";
  const std::string font256(256, 'x');
  WriteRaw(file, "BackColour", "Stack", "\x01\x02\x03");             // 3 bytes
  // If the loader read just the first four bytes, Acc's foreground would come out as 0x123456
  // instead of the default 0.
  WriteRaw(file, "ForeColour", "Acc", ColourBytes(0x123456) + "!");  // 5 bytes
  WriteRaw(file, "Font", "Status", font256);                         // taken whole
  // A loader that cut the name to 256 characters would return font256 here, not the default
  // 8.Helv.
  WriteRaw(file, "Font", "Memory", font256 + "y");                   // 257: too long
  WriteRaw(file, "Font", "Stack", "");                               // a value: taken
  WriteRaw(file, "BackColour", "Frame", ColourBytes(0x102030));
  // The length is given explicitly because a literal "\0" would turn into a view of no bytes at
  // all.
  WriteRaw(file, "Options", "NumLock", std::string(1, '\0'));
  const PaneSettings s = LoadPaneSettings(file);
  EXPECT_EQ(s[StyledPane::Stack].background, 0xCCCCCCu);
  EXPECT_EQ(s[StyledPane::Acc].foreground, 0x000000u);
  EXPECT_EQ(s[StyledPane::Status].font, font256);
  EXPECT_EQ(s[StyledPane::Memory].font, "8.Helv");
  EXPECT_EQ(s[StyledPane::Stack].font, "");
  EXPECT_EQ(s.frameBackground, 0x102030u);
  EXPECT_FALSE(s.numLock);
}

TEST(PaneSettingsFile, SavedSettingsReadBack) {
  ScratchDir dir;
  const std::string file = dir / "Tabulex.INI";
  // The file exists but holds no values yet, so whatever is read back below was written by
  // SavePaneSettings.
  IniClose(IniCreate(file, false));
  PaneSettings s;
  // All three values differ from Memory's defaults. One that was not saved would read back as its
  // default and break the comparison.
  s[StyledPane::Memory] = {"14.Courier Italic", 0x010203, 0x040506};
  s[StyledPane::Menu].font = "";
  s.frameBackground = 0xABCDEF;
  s.numLock = false;
  SavePaneSettings(s, file);
  EXPECT_EQ(LoadPaneSettings(file), s);

  // Looks at the stored values directly, since a round trip alone would not show the size of a
  // colour or a key that the loader ignores.
  IniHandle ini = IniOpen(file, false);
  uint32_t size = 0;
  EXPECT_TRUE(IniQuerySize(ini, "ForeColour", "Memory", size));
  EXPECT_EQ(size, 4u);
  EXPECT_FALSE(IniQuerySize(ini, "ForeColour", "Frame", size));  // the frame has no foreground
  IniClose(ini);
}

// The main dialog with the defaults applied.
class PaneLookTest : public ::testing::Test {
 protected:
  // Binding comes first, because it gives the display the controls that the two apply calls then
  // write to.
  void SetUp() override {
    display_.BindPanes(*dialog_);
    ApplyPaneFonts(settings_, display_.Controls());
    ApplyPaneColours(settings_, display_.Controls());
  }
  // The id must be that of a control in MainDialog, as the result of Find is dereferenced
  // directly.
  platform::HeadlessControl& At(ControlId id) { return *dialog_->Find(id); }
  // Compares the controls with settings_ and writes what differs back into settings_, so a test
  // reads the outcome there; the result only tells whether fonts or colours changed.
  HarvestResult Harvest() { return HarvestPresParams(settings_, display_.Controls()); }

  // The order of these members matters: the dialog and the display are both made from the window
  // system, so it must be constructed before them and destroyed after them.
  platform::HeadlessWindowSystem windowSystem_;
  std::unique_ptr<platform::HeadlessDialog> dialog_ =
      windowSystem_.CreateHeadlessDialog(resources::MainDialog);
  PaneDisplay display_{windowSystem_};
  PaneSettings settings_;
};

// Labels take their pane's font and foreground but the window's background.
TEST_F(PaneLookTest, EachControlTakesItsPanesLook) {
  struct Row {
    ControlId id;
    const char* font;
    Colour background, foreground;
  };
  // Pairs of a value and a label, except for the status fields. Only 110 and 111 can show that a
  // label takes the window's background: Acc's own is 0x00FFFF, while Memory and Stack have the
  // window's 0xCCCCCC anyway.
  const Row rows[] = {
      {141, "8.Helv", 0xFFFF00, 0x0000FF},          {144, "8.Helv", 0xFFFF00, 0x0000FF},
      {130, "8.Helv", 0xCCCCCC, 0x000000},          {131, "8.Helv", 0xCCCCCC, 0x000000},
      {110, "12.Courier Bold", 0x00FFFF, 0x000000}, {111, "12.Courier Bold", 0xCCCCCC, 0x000000},
      {112, "10.Courier", 0xCCCCCC, 0x000000},      {119, "10.Courier", 0xCCCCCC, 0x000000},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(At(r.id).OwnFont(), r.font) << r.id;
    EXPECT_EQ(At(r.id).OwnColour(ColourRole::Background), r.background) << r.id;
    EXPECT_EQ(At(r.id).OwnColour(ColourRole::Foreground), r.foreground) << r.id;
  }
  EXPECT_EQ(dialog_->OwnColour(ColourRole::Background), 0xCCCCCCu);
  EXPECT_FALSE(dialog_->OwnColour(ColourRole::Foreground));
  EXPECT_FALSE(dialog_->OwnFont());  // the window's own font is its placement's
  EXPECT_EQ(At(131).OwnColour(ColourRole::Background), 0xCCCCCCu);
}

// SetUp has just applied these settings, so no control differs from them.
TEST_F(PaneLookTest, NothingChangedNothingHarvested) {
  const PaneSettings before = settings_;
  const HarvestResult r = Harvest();
  EXPECT_FALSE(r.fontsChanged || r.coloursChanged);
  EXPECT_EQ(settings_, before);
}

TEST_F(PaneLookTest, AFontOnM2sValueChangesTheMemoryPane) {
  At(134).SetFont("14.Courier");
  const HarvestResult r = Harvest();
  EXPECT_TRUE(r.fontsChanged);
  EXPECT_FALSE(r.coloursChanged);
  EXPECT_EQ(settings_[StyledPane::Memory].font, "14.Courier");
  EXPECT_EQ(settings_[StyledPane::Stack].font, "10.Courier");
  ApplyPaneFonts(settings_, display_.Controls());
  // 134 is left out because it already had the font; the other seven get it from ApplyPaneFonts,
  // by way of the settings.
  for (ControlId id : {130, 131, 132, 133, 135, 136, 137})
    EXPECT_EQ(At(id).OwnFont(), "14.Courier");
}

// One label feeds two settings: its background goes to the frame and its foreground to its pane.
// Applying them again therefore reaches different controls: 117, a stack label, turns 0x112233,
// while 136, a memory value, takes the text colour 0x445566.
TEST_F(PaneLookTest, ColoursOnTheLabelM1) {
  At(133).SetColour(ColourRole::Background, 0x112233);
  At(133).SetColour(ColourRole::Foreground, 0x445566);
  EXPECT_TRUE(Harvest().coloursChanged);
  EXPECT_EQ(settings_.frameBackground, 0x112233u);  // the label shows the window's background
  EXPECT_EQ(settings_[StyledPane::Memory].foreground, 0x445566u);
  EXPECT_EQ(settings_[StyledPane::Memory].background, 0xCCCCCCu);
  ApplyPaneColours(settings_, display_.Controls());
  EXPECT_EQ(dialog_->OwnColour(ColourRole::Background), 0x112233u);
  EXPECT_EQ(At(117).OwnColour(ColourRole::Background), 0x112233u);  // every label
  EXPECT_EQ(At(136).OwnColour(ColourRole::Foreground), 0x445566u);
}

// Within a pane the first control, in order, whose value differs decides.
TEST_F(PaneLookTest, TheFirstDifferingControlDecides) {
  At(143).SetColour(ColourRole::Background, 0x000001);
  At(142).SetColour(ColourRole::Background, 0x000002);
  At(118).SetFont("20.Courier");
  At(113).SetFont("11.Courier");
  Harvest();
  EXPECT_EQ(settings_[StyledPane::Status].background, 0x000002u);  // 142 comes before 143
  EXPECT_EQ(settings_[StyledPane::Stack].font, "11.Courier");      // line 1 before line 4
}

// The harvest reads the dialog window itself as well as the panes on it.
TEST_F(PaneLookTest, AColourOnTheWindowBackgroundIsTheFrames) {
  dialog_->SetColour(ColourRole::Background, 0x0A0B0C);
  Harvest();
  EXPECT_EQ(settings_.frameBackground, 0x0A0B0Cu);
}

// The menu is not one of the display's controls, so its look has its own pair of functions for
// applying and harvesting, though it is kept in the same settings.
TEST_F(PaneLookTest, MenuLookGoesOnAndComesBack) {
  auto menu = windowSystem_.LoadMenu(resources::PopupMenu, *dialog_);
  // After this the menu holds the look in the settings, so the font and foreground set below are
  // the only differences to harvest, and the background stays at 0xCCCCCC.
  ApplyMenuLook(settings_, *menu);
  EXPECT_EQ(menu->QueryFont(), "9.WarpSans");
  menu->SetFont("12.Helv");
  menu->SetColour(ColourRole::Foreground, 0x00FF00);
  HarvestMenuLook(settings_, *menu);
  EXPECT_EQ(settings_[StyledPane::Menu].font, "12.Helv");
  EXPECT_EQ(settings_[StyledPane::Menu].foreground, 0x00FF00u);
  EXPECT_EQ(settings_[StyledPane::Menu].background, 0xCCCCCCu);
}

}  // namespace
}  // namespace tabulex::windowtest
