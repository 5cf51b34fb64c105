// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's rules on the headless window system, with the real
// engine behind them: typed characters, menu commands, Ctrl and button 2,
// status clicks, F1, the closing handshake, and the key queue.

#include <gtest/gtest.h>

#include "engine/key_codes.h"
#include "tests/window/window_fixture.h"
#include "window/dropped_text.h"
#include "window/menu_choices.h"
#include "window/resources/popup_menu.h"

namespace tabulex::windowtest {
namespace {

// --- the menu and the key-code table ---------------------------------------------

// Every command of the popup menu puts the prefix and code of the command it
// names, every command is in the menu once, and submenus send nothing.
TEST(PopupMenu, EveryCommandOnceWithItsCodes) {
  std::vector<platform::CommandId> ids;
  const std::function<void(std::span<const platform::MenuItemTemplate>)> walk =
      [&](std::span<const platform::MenuItemTemplate> items) {
        for (const auto& item : items) {
          using Kind = platform::MenuItemTemplate::Kind;
          if (item.kind == Kind::Submenu) {
            EXPECT_FALSE(KeysForMenuId(item.id)) << item.text;
            walk(item.submenu);
          } else if (item.kind == Kind::Command || item.kind == Kind::Choice) {
            // The options, and only they, are choices.
            EXPECT_EQ(item.kind == Kind::Choice, KeysForMenuId(item.id)->prefix == OptionPrefix)
                << item.text;
            ids.push_back(item.id);
            EXPECT_NE(item.text.find('~'), std::string_view::npos) << item.text;
          }
        }
      };
  walk(resources::PopupMenu.items);
  ASSERT_EQ(ids.size(), Commands.size());
  for (const Command& c : Commands) {
    const platform::CommandId id = MenuIdOf(c.kind, c.code);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << c.name;
    const auto keys = KeysForMenuId(id);
    ASSERT_TRUE(keys) << c.name;
    EXPECT_EQ(keys->prefix, PrefixOf(c.kind)) << c.name;
    EXPECT_EQ(keys->code, c.code) << c.name;
  }
}

// --- the menu's choices ------------------------------------------------------------

constexpr platform::CommandId Option(OptionCode code) { return MenuIdOf(CommandKind::Option, code); }

struct ChoicesCase {
  const char* name;
  CalcOptions options;
  std::vector<platform::CommandId> choices;
};

class HoldingChoicesOf : public ::testing::TestWithParam<ChoicesCase> {};

TEST_P(HoldingChoicesOf, OnePerSubmenuInMenuOrder) {
  EXPECT_EQ(HoldingChoices(GetParam().options), GetParam().choices);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, HoldingChoicesOf,
    ::testing::Values(
        ChoicesCase{"Defaults",
                    {},
                    {Option(OptionAlgebraic), Option(OptionDecimal), Option(OptionReal),
                     Option(OptionRadians), Option(OptionClickOn)}},
        ChoicesCase{"EveryOtherSetting",
                    {.base = 16, .rpn = true, .complex = true, .degrees = true, .keyClick = false},
                    {Option(OptionRpn), Option(OptionHexadecimal), Option(OptionComplex),
                     Option(OptionDegrees), Option(OptionClickOff)}},
        ChoicesCase{"Binary", {.base = 2}, {Option(OptionAlgebraic), Option(OptionBinary),
                     Option(OptionReal), Option(OptionRadians), Option(OptionClickOn)}},
        ChoicesCase{"Octal", {.base = 8}, {Option(OptionAlgebraic), Option(OptionOctal),
                     Option(OptionReal), Option(OptionRadians), Option(OptionClickOn)}},
        // Only a settings file sets such a base; the menu has no item for it.
        ChoicesCase{"BaseNotOffered", {.base = 5}, {Option(OptionAlgebraic), Option(OptionReal),
                     Option(OptionRadians), Option(OptionClickOn)}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TypedCase {
  const char* name;
  uint32_t character;
  std::optional<uint8_t> key;
};

class TypedCharacter : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedCharacter, BecomesItsKey) {
  EXPECT_EQ(TypedKeyCode(GetParam().character), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, TypedCharacter,
    ::testing::Values(TypedCase{"Digit", '7', '7'}, TypedCase{"LetterO", 'o', InvalidKey},
                      TypedCase{"LetterV", 'v', InvalidKey}, TypedCase{"LetterW", 'w', InvalidKey},
                      TypedCase{"UpperO", 'O', 'O'}, TypedCase{"Esc", 27, KeyEsc},
                      TypedCase{"Latin1", 0xE9, 0xE9}, TypedCase{"Above255", 0x100, std::nullopt},
                      TypedCase{"Euro", 0x20AC, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct DropCase {
  const char* name;
  std::string text;
  std::vector<uint8_t> keys;
};

class DroppedText : public ::testing::TestWithParam<DropCase> {};

TEST_P(DroppedText, TypesItsKeys) { EXPECT_EQ(DroppedTextKeys(GetParam().text), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(
    MainWindow, DroppedText,
    ::testing::Values(DropCase{"CrLfIsOneEnter", "12+3\r\n", {'1', '2', '+', '3', KeyEnter}},
                      DropCase{"LoneCr", "1\r2", {'1', KeyEnter, '2'}},
                      DropCase{"LoneLfIsAnEnter", "1\n2\n", {'1', KeyEnter, '2', KeyEnter}},
                      DropCase{"CrCrLf", "\r\r\n", {KeyEnter, KeyEnter}},
                      DropCase{"NulSkipped",
                               std::string("4\0"
                                           "2",
                                           3),
                               {'4', '2'}},
                      DropCase{"NoCommandCanBeDropped", "xor", {'x', InvalidKey, 'r'}},
                      DropCase{"Latin1FromUtf8", "\xC3\xA9", {0xE9}},
                      DropCase{"AboveLatin1TypesNothing",
                               "1\xE2\x82\xAC"
                               "2",
                               {'1', '2'}},
                      DropCase{"Malformed",
                               "\xC3"
                               "5",
                               {'5'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DroppedText, OnlyTheFirst256Characters) {
  EXPECT_EQ(DroppedTextKeys(std::string(300, '7')).size(), 256u);
  std::string text = std::string(255, '1') + "\xC3\xA9" + "99";  // the 256th is two bytes
  const auto keys = DroppedTextKeys(text);
  ASSERT_EQ(keys.size(), 256u);
  EXPECT_EQ(keys.back(), 0xE9);
}

// --- the window with the engine behind it ------------------------------------------

TEST_F(MainWindowTest, TypedKeysReachTheEngine) {
  Open();
  Type("12*3=");
  EXPECT_EQ(Text(110), "36");
  Type("v");  // a typed command prefix is an invalid key: one beep, nothing else
  EXPECT_EQ(sound_.ErrorBeeps(), 1u);
  EXPECT_EQ(Text(110), "36");
}

// Every error beep of the engine shows on the accumulator, on the window
// thread, while the engine goes on; a failed calculation's three beeps as
// three flashes. The accumulator's colours in the settings stay as they were.
TEST_F(MainWindowTest, ErrorBeepsFlashTheAccumulator) {
  Open();
  const platform::HeadlessControl& acc = *Dialog().Find(110);
  const auto background = acc.QueryColour(platform::ColourRole::Background);
  Type("v");  // an invalid key: one beep
  // The flash was posted before the beep sounded, so it has been carried
  // out before anything handed to the window thread after the engine's work.
  OnWindowThread([&] {
    EXPECT_TRUE(acc.ShownInverted());
    EXPECT_EQ(acc.QueryColour(platform::ColourRole::Background), background);
    windowSystem_.AdvanceClock(ErrorFlash::Shown);
    EXPECT_FALSE(acc.ShownInverted());
    windowSystem_.AdvanceClock(ErrorFlash::Gap);
  });
  Type("1E300*1E300=");  // a failed calculation: three beeps
  OnWindowThread([&] { windowSystem_.AdvanceClock(std::chrono::seconds(2)); });
  EXPECT_EQ(sound_.ErrorBeeps(), 4u);
  EXPECT_EQ(acc.Inversions(), 4);
  EXPECT_FALSE(acc.ShownInverted());
  EXPECT_EQ(Text(110), "0");
}

TEST_F(MainWindowTest, MenuCommandsPutTheirCodes) {
  Open();
  OnWindowThread([this] { window_->OnMenuCommand(MenuIdOf(CommandKind::Function, FunctionSqrt)); });
  Type("9=");
  EXPECT_EQ(Text(110), "3");
  OnWindowThread([this] { window_->OnMenuCommand(MenuIdOf(CommandKind::Option, OptionRpn)); });
  OnWindowThread(
      [this] { window_->OnMenuCommand(MenuIdOf(CommandKind::Option, OptionHexadecimal)); });
  OnWindowThread([this] { window_->OnMenuCommand(7); });  // a submenu's id: nothing
  Idle();
  EXPECT_EQ(Text(141), "RPN");
  EXPECT_EQ(Text(142), "Hex");
  EXPECT_EQ(sound_.ErrorBeeps(), 0u);
}

TEST_F(MainWindowTest, CtrlAndButtonTwoPopTheMenuUpAtItsPlace) {
  Open();
  const std::function<void()> openers[] = {
      [this] { window_->OnCtrlKey(); },
      [this] { window_->OnButton2Down(platform::DialogBackground); },
      [this] { window_->OnButton2Down(136); },  // M3's value: passed up from the pane
  };
  for (const auto& open : openers) {
    OnWindowThread(open);
    auto* menu = dynamic_cast<platform::HeadlessPopupMenu*>(window_->Menu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Template().id, resources::PopupMenuId);
    EXPECT_EQ(menu->PoppedUpAt(), resources::PopupMenuPosition);
  }
}

TEST_F(MainWindowTest, CopyPutsTheAccumulatorsValueAsShownWithoutItsPadding) {
  Open();
  struct Case {
    const char* keys;
    const char* copied;
  };
  // A result, a number being typed, a negative fraction.
  const Case cases[] = {{"12*3=", "36"}, {"4.5", "4.5"}, {"=0-1/8=", "-0.125"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Type(c.keys);
    Idle();
    const std::string shown = Dialog().Find(110)->Text();
    ASSERT_NE(shown.front(), shown.back()) << "the field is padded: '" << shown << "'";
    OnWindowThread([this] { window_->OnCopyKey(); });
    EXPECT_EQ(windowSystem_.ClipboardText(), c.copied);
  }
}

TEST_F(MainWindowTest, StatusClicksToggleOnlyOnStatusFields) {
  Open();
  OnWindowThread([this] {
    window_->OnButton1Down(141);  // mode
    window_->OnButton1Down(142);  // base: 10 -> 16
    window_->OnButton1Down(142);  // base: 16 -> 2
    window_->OnButton1Down(143);  // field
    window_->OnButton1Down(144);  // angle
    window_->OnButton1Down(110);  // the accumulator: nothing
    window_->OnButton1Down(platform::DialogBackground);
  });
  Idle();
  EXPECT_EQ(Text(141), "RPN");
  EXPECT_EQ(Text(142), "Bin");
  EXPECT_EQ(Text(143), "Cx");
  EXPECT_EQ(Text(144), "deg");
}

TEST_F(MainWindowTest, EachF1OpensOneMoreQuickHelp) {
  Open();
  for (size_t n = 1; n <= 3; ++n) {
    OnWindowThread([this] { window_->OnHelpKey(); });
    EXPECT_EQ(windowSystem_.ModelessDialogs(), std::vector<uint32_t>(n, 500));
  }
}

// What a screen reader says of each pane: its name, then what it is. Only the
// status fields can be pressed, and the accumulator holds the focus.
TEST_F(MainWindowTest, PanesCarryTheirAccessibleNamesAndDescriptions) {
  Open();
  struct Expected {
    ControlId id;
    const char* name;
    const char* description;
  };
  const Expected panes[] = {
      {110, "Line 0", "accumulator"},
      {111, "Line 0 label", "label of the accumulator"},
      {112, "Line 1", "stack line 1"},
      {117, "Line 3 label", "label of stack line 3"},
      {118, "Line 4", "stack line 4"},
      {119, "Line 4 label", "label of stack line 4"},
      {130, "M0", "memory register 0"},
      {135, "M2 label", "label of memory register 2"},
      {136, "M3", "memory register 3"},
      {137, "M3 label", "label of memory register 3"},
      {141, "Mode", "entry mode"},
      {142, "Base", "number base"},
      {143, "Field", "number field"},
      {144, "Angle", "angle unit"},
  };
  for (const Expected& pane : panes) {
    const platform::HeadlessControl& control = *Dialog().Find(pane.id);
    EXPECT_EQ(control.AccessibleName(), pane.name) << pane.id;
    EXPECT_EQ(control.AccessibleDescription(), pane.description) << pane.id;
  }
  for (const ControlId id : PaneIdsAscending) {
    const platform::HeadlessControl& control = *Dialog().Find(id);
    const bool status = std::find(StatusIds.begin(), StatusIds.end(), id) != StatusIds.end();
    EXPECT_EQ(control.OffersPressAction(), status) << id;
    EXPECT_EQ(control.HoldsFocus(), id == 110) << id;
    EXPECT_FALSE(control.AccessibleDescription().empty()) << id;
  }
  EXPECT_EQ(PaneAccessibleDescription(100), "");
}

// Close puts Esc; the window stays until the engine has ended and saved, and
// only then saves its place and goes.
TEST_F(MainWindowTest, CloseWaitsForTheEngine) {
  Open();
  Type("S5");  // M5 := 0, so the file gets every register
  OnWindowThread([this] {
    window_->OnClose();
    EXPECT_TRUE(Dialog().Shown());  // still there: the end comes from the engine
  });
  WithinLimit([this] { runner_.join(); }, "the closing handshake");
  EXPECT_EQ(window_->Window(), nullptr);

  IniHandle ini = IniOpen(SettingsFile(), false);
  ASSERT_NE(ini, nullptr);
  uint32_t size = 0;
  EXPECT_TRUE(IniQuerySize(ini, "WindowPos", "MainFrame", size));
  EXPECT_EQ(size, 8u);
  char font[257] = {};
  EXPECT_TRUE(IniQueryString(ini, "Font", "MainFrame", font, 256));
  EXPECT_STREQ(font, "8.Helv");
  EXPECT_TRUE(IniQuerySize(ini, "Memory", "5", size));
  IniClose(ini);
}

// While the engine is held up (the window thread is busy and cannot carry
// out its display updates), a burst of keys is queued whole; it reaches the
// engine in order. What comes after the Esc is not fed.
TEST_F(MainWindowTest, BurstWhileTheEngineIsHeldUpArrivesInOrder) {
  Open();
  std::string burst;
  long expected = 0;
  for (int i = 1; burst.size() < 297; ++i) {
    const int n = i % 9 + 1;
    burst += (i % 4 == 0 ? '-' : '+');
    burst += static_cast<char>('0' + n);
    expected += i % 4 == 0 ? -n : n;
  }
  burst += "=";
  ASSERT_GE(burst.size(), 298u);
  OnWindowThread([&] {
    for (char c : burst) window_->OnCharacter(static_cast<uint8_t>(c));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the engine waits meanwhile
  });
  Idle();
  EXPECT_EQ(Text(110), std::to_string(expected));

  OnWindowThread([this] {
    window_->OnClose();
    window_->OnMenuCommand(MenuIdOf(CommandKind::Option, OptionRpn));
    window_->OnCharacter('7');
  });
  WithinLimit([this] { runner_.join(); }, "the closing handshake");
  IniHandle ini = IniOpen(SettingsFile(), false);
  uint8_t rpn = 1;
  EXPECT_TRUE(IniQueryData(ini, "Options", "RPN", &rpn, 1));
  EXPECT_EQ(rpn, 0);  // the RPN command after the Esc never reached the engine
  IniClose(ini);
}

TEST_F(MainWindowTest, DroppedTextIsTypedAndTheFrameDrawnOnce) {
  Open();
  OnWindowThread([this] {
    EXPECT_FALSE(window_->OnDragOver(false));  // not text: refused, but the frame shows
    EXPECT_TRUE(window_->OnDragOver(true));
    window_->OnDragLeave();
    EXPECT_TRUE(window_->OnDragOver(true));
    window_->OnDropText("12+3\r\n");
    window_->OnPasteText("*2=");
  });
  Idle();
  EXPECT_EQ(Text(110), "30");
  EXPECT_EQ(Dialog().DropEmphasisChanges(), (std::vector<bool>{true, false, true, false}));
}

// The keypad has the state the last run left it in while the calculator
// runs, and gets back its own state at the end; the option keeps the state
// the user left.
TEST_F(MainWindowTest, NumLockDuringTheRun) {
  keyboard_.numLock = false;
  Open();
  EXPECT_TRUE(keyboard_.numLock);  // the option's default: on
  keyboard_.numLock = false;       // the user switches it off during the run
  Close();
  EXPECT_FALSE(keyboard_.numLock);  // as found at the start
  IniHandle ini = IniOpen(SettingsFile(), false);
  uint8_t option = 1;
  EXPECT_TRUE(IniQueryData(ini, "Options", "NumLock", &option, 1));
  EXPECT_EQ(option, 0);
  IniClose(ini);
}

TEST_F(MainWindowTest, DroppedFontSpreadsAndIsSaved) {
  Open();
  OnWindowThread([this] {
    Dialog().Find(134)->SetFont("14.Courier");  // as the platform applies a drop
    window_->OnPresentationChanged(134);
    EXPECT_EQ(Dialog().Find(137)->OwnFont(), "14.Courier");
  });
  Close();
  IniHandle ini = IniOpen(SettingsFile(), false);
  char font[257] = {};
  EXPECT_TRUE(IniQueryString(ini, "Font", "Memory", font, 256));
  EXPECT_STREQ(font, "14.Courier");
  IniClose(ini);
}

// The menu shows the settings the engine has made, those loaded at start
// included, each time it opens.
TEST_F(MainWindowTest, TheMenuChecksTheSettingsThatHold) {
  {
    IniHandle ini = IniCreate(SettingsFile(), false);
    ASSERT_NE(ini, nullptr);
    const uint32_t octal = 8;
    IniWriteData(ini, "Options", "Base", &octal, sizeof octal);
    IniClose(ini);
  }
  Open();
  auto checked = [this] {
    std::vector<platform::CommandId> ids;
    OnWindowThread([&] {
      window_->OnCtrlKey();
      ids = dynamic_cast<platform::HeadlessPopupMenu&>(*window_->Menu()).CheckedChoices();
    });
    return ids;
  };
  EXPECT_EQ(checked(), (std::vector<platform::CommandId>{Option(OptionAlgebraic),
                                                         Option(OptionOctal), Option(OptionReal),
                                                         Option(OptionRadians),
                                                         Option(OptionClickOn)}));
  for (OptionCode code : {OptionRpn, OptionHexadecimal, OptionComplex, OptionDegrees,
                          OptionClickOff}) {
    OnWindowThread([&] { window_->OnMenuCommand(Option(code)); });
  }
  Idle();
  EXPECT_EQ(checked(), (std::vector<platform::CommandId>{Option(OptionRpn),
                                                         Option(OptionHexadecimal),
                                                         Option(OptionComplex),
                                                         Option(OptionDegrees),
                                                         Option(OptionClickOff)}));
  OnWindowThread([this] { window_->OnButton1Down(142); });  // hex -> binary
  Idle();
  EXPECT_EQ(checked()[1], Option(OptionBinary));
}

TEST_F(MainWindowTest, AFontOnTheOpenMenuCountsWhenACommandIsChosen) {
  Open();
  OnWindowThread([this] {
    window_->OnCtrlKey();
    EXPECT_EQ(window_->Menu()->QueryFont(), "9.WarpSans");
    window_->Menu()->SetFont("11.Helv");
    window_->OnPresentationChanged(platform::DialogBackground);  // no command yet
    EXPECT_EQ(window_->Settings()[StyledPane::Menu].font, "9.WarpSans");
    window_->OnMenuCommand(MenuIdOf(CommandKind::Option, OptionDecimal));
    EXPECT_EQ(window_->Settings()[StyledPane::Menu].font, "11.Helv");
  });
}

}  // namespace
}  // namespace tabulex::windowtest
