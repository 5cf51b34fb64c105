// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt window system on Qt's offscreen platform: opening it (and not opening
// it without a display), font texts, dialogs made from the main template and
// their coordinates, input to the handler, fonts and colours dropped, text
// selected with the mouse, popup menus, work handed to the window thread,
// accessible texts, message boxes, modeless dialogs and the keyboard's locks
// off the X11 platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/keyboard_locks.h"
#include "platform/qt/font_text.h"
#include "platform/qt/qt_probe.h"
#include "platform/qt/qt_window_system.h"
#include "window/resources/help_dialog.h"
#include "window/resources/main_dialog.h"

namespace tabulex::platform {
namespace {

namespace probe = qt_probe;
using qt::FaceKind;
using qt::FontRequest;
using qt::ParseFontText;

// --- one application for the whole test --------------------------------------

std::unique_ptr<WindowSystem> windowSystem;

WindowSystem& Qt() {
  if (!windowSystem) {
    static int argc = 1;
    static char name[] = "platform_qt_test";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    windowSystem = OpenQtWindowSystem(argc, argv);
  }
  return *windowSystem;
}

// Ends the application before main returns; it is made by the first test that
// needs it, so that the death tests' children start without one.
class ApplicationEnvironment : public testing::Environment {
 public:
  void TearDown() override { windowSystem.reset(); }
};
const auto* const applicationEnvironment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// --- what the handler heard ----------------------------------------------------

struct Heard {
  enum Kind {
    Character,
    Ctrl,
    Help,
    Button1,
    Button2,
    Menu,
    Close,
    Drag,
    Leave,
    Drop,
    Paste,
    Copy,
    Presentation
  };
  Kind kind;
  uint32_t value = 0;
  std::string text = {};
  friend bool operator==(const Heard&, const Heard&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << "{" << static_cast<int>(h.kind) << ", " << h.value << ", '" << h.text << "'}";
  }
};

class Recorder final : public DialogHandler {
 public:
  void OnCharacter(uint32_t code) override { heard.push_back({Heard::Character, code}); }
  void OnCtrlKey() override { heard.push_back({Heard::Ctrl}); }
  void OnHelpKey() override { heard.push_back({Heard::Help}); }
  void OnButton1Down(ControlId control) override { heard.push_back({Heard::Button1, control}); }
  void OnButton2Down(ControlId control) override { heard.push_back({Heard::Button2, control}); }
  void OnMenuCommand(CommandId id) override { heard.push_back({Heard::Menu, id}); }
  void OnClose() override { heard.push_back({Heard::Close}); }
  bool OnDragOver(bool isText) override {
    heard.push_back({Heard::Drag, isText});
    return isText;
  }
  void OnDragLeave() override { heard.push_back({Heard::Leave}); }
  void OnDropText(std::string_view text) override {
    heard.push_back({Heard::Drop, 0, std::string(text)});
  }
  void OnPasteText(std::string_view text) override {
    heard.push_back({Heard::Paste, 0, std::string(text)});
  }
  void OnCopyKey() override { heard.push_back({Heard::Copy}); }
  void OnPresentationChanged(ControlId control) override {
    heard.push_back({Heard::Presentation, control});
  }

  std::vector<Heard> Take() { return std::exchange(heard, {}); }
  std::vector<Heard> heard;
};

class QtDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    dialog = ws.CreateDialog(resources::MainDialog);
    dialog->SetHandler(&handler);
  }
  void TearDown() override {
    dialog.reset();
    probe::ProcessEvents(0);
  }

  // Where Qt has the window with its frame, y up from the bottom of the
  // (one offscreen) screen, as the dialog reports its frame.
  Rect ShownFrame() const {
    const std::vector<Rect> screens = ws.Screens();
    if (screens.empty()) return {};
    const int desktopTop = screens.front().y + screens.front().cy;
    const Rect f = probe::FrameGeometry(*dialog);
    return Rect{f.x, desktopTop - (f.y + f.cy), f.cx, f.cy};
  }

  WindowSystem& ws = Qt();
  std::unique_ptr<Dialog> dialog;
  Recorder handler;
};

// --- opening ---------------------------------------------------------------------

struct OpeningCase {
  const char* platform;  // QT_QPA_PLATFORM; null: unset
  const char* display;   // DISPLAY; null: unset
  bool opens;
};

// Exits with 1 when the window system opened, 0 when the factory gave null.
[[noreturn]] void OpenAndExit(const OpeningCase& c) {
  if (c.platform != nullptr) {
    setenv("QT_QPA_PLATFORM", c.platform, 1);
  } else {
    unsetenv("QT_QPA_PLATFORM");
  }
  if (c.display != nullptr) {
    setenv("DISPLAY", c.display, 1);
  } else {
    unsetenv("DISPLAY");
  }
  int argc = 1;
  char name[] = "tabulex";
  char* argv[] = {name, nullptr};
  std::_Exit(OpenQtWindowSystem(argc, argv) ? 1 : 0);
}

// Qt aborts when its platform has no plugin or no server; the factory must see that first
// and give null. Each case runs in a child of its own, before any application.
TEST(OpenQtWindowSystemDeathTest, NullWithoutAWindowSystemInsteadOfAnAbort) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr std::array<OpeningCase, 6> cases{{
      {nullptr, nullptr, false},             // X11 is the default, and there is no display
      {"xcb", nullptr, false},               //
      {nullptr, ":31999", false},            // a display no server answers
      {"xcb", ":31999", false},              //
      {"no-such-platform", nullptr, false},  // a platform without a plugin
      {"offscreen", ":31999", true},         // a platform whose plugin needs no server
  }};
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(std::string(c.platform ? c.platform : "(unset)") + " " +
                 (c.display ? c.display : "(unset)"));
    EXPECT_EXIT(OpenAndExit(c), testing::ExitedWithCode(c.opens ? 1 : 0), "");
  }
}

TEST(QtWindowSystem, NamesTheApplicationForTheDesktopFile) {
  Qt();
  const probe::Identity identity = probe::ApplicationIdentity();
  EXPECT_EQ(identity.applicationName, "Tabulex");
  EXPECT_EQ(identity.desktopFileName, "io.github.tabulex.Tabulex");
  EXPECT_TRUE(identity.iconEmbedded);
  int argc = 1;
  char name[] = "second";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(OpenQtWindowSystem(argc, argv), nullptr);  // one application per process
}

// --- font texts ------------------------------------------------------------------

TEST(FontText, Parsing) {
  struct Case {
    const char* text;
    int pointSize;
    const char* face;
    FaceKind kind;
    bool knownFace, bold, italic;
  };
  const std::vector<Case> cases{
      {"8.Helv", 8, "Helv", FaceKind::Sans, true, false, false},
      {"9.WarpSans", 9, "WarpSans", FaceKind::Sans, true, false, false},
      {"10.Courier", 10, "Courier", FaceKind::Monospace, true, false, false},
      {"12.Courier Bold", 12, "Courier", FaceKind::Monospace, true, true, false},
      {"14.Tms Rmn Italic Bold", 14, "Tms Rmn", FaceKind::Serif, true, true, true},
      {"11.helv italic", 11, "helv", FaceKind::Sans, true, false, true},
      {"10.DejaVu Sans Mono", 10, "DejaVu Sans Mono", FaceKind::Monospace, false, false, false},
      {"10.Nimbus Roman", 10, "Nimbus Roman", FaceKind::Serif, false, false, false},
      {"8.Bold", 8, "Bold", FaceKind::Sans, false, false, false},  // a face, not a style
      {"Helv", 0, "Helv", FaceKind::Sans, true, false, false},     // no size
      {"x.Helv", 0, "x.Helv", FaceKind::Sans, false, false, false},
      {"99999.Courier", qt::MaxPointSize, "Courier", FaceKind::Monospace, true, false, false},
      {"", 0, "", FaceKind::Sans, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FontRequest r = ParseFontText(c.text);
    EXPECT_EQ(r.pointSize, c.pointSize);
    EXPECT_EQ(r.face, c.face);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.knownFace, c.knownFace);
    EXPECT_EQ(r.bold, c.bold);
    EXPECT_EQ(r.italic, c.italic);
  }
}

TEST_F(QtDialogTest, FontTextsBecomeInstalledFontsOfTheirKind) {
  // kindWord: in the name of every family of the kind that Debian installs
  // (DejaVu, Liberation, Noto, Nimbus, Free...).
  struct Case {
    const char* text;
    double pointSize;
    bool fixedPitch, bold, italic;
    const char* kindWord;
  };
  constexpr std::array<Case, 5> cases{{
      {"8.Helv", 8, false, false, false, "Sans"},
      {"9.WarpSans", 9, false, false, false, "Sans"},
      {"10.Courier", 10, true, false, false, "Mono"},
      {"12.Courier Bold", 12, true, true, false, "Mono"},
      {"11.No Such Face Italic", 11, false, false, true, "Sans"},
  }};
  Control& value = *dialog->ControlFromId(118);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    value.SetFont(c.text);
    EXPECT_EQ(value.QueryFont(), c.text);  // read back as it was set
    const probe::ShownFont shown = probe::FontShown(value);
    EXPECT_TRUE(probe::FamilyInstalled(shown.family)) << shown.family;
    EXPECT_NE(shown.family.find(c.kindWord), std::string::npos) << shown.family;
    EXPECT_DOUBLE_EQ(shown.pointSize, c.pointSize);
    EXPECT_EQ(shown.fixedPitch, c.fixedPitch);
    EXPECT_EQ(shown.bold, c.bold);
    EXPECT_EQ(shown.italic, c.italic);
  }
  // A larger font has larger metrics, the same in device units.
  value.SetFont("8.Helv");
  const FontMetrics small = value.QueryFontMetrics();
  value.SetFont("16.Helv");
  const FontMetrics large = value.QueryFontMetrics();
  EXPECT_GT(small.emHeight, 0);
  EXPECT_GT(large.emHeight, small.emHeight);
  EXPECT_GT(large.aveCharWidth, small.aveCharWidth);
  EXPECT_GE(large.maxCharInc, large.aveCharWidth);
  EXPECT_GE(large.internalLeading, 0);
  std::array<Point, 2> points{{{9, 17}, {0, 3}}};
  EXPECT_TRUE(value.ConvertWorldToDevice(points));
  EXPECT_EQ(points[0], (Point{9, 17}));

  value.SetFont("");  // an empty text reads back empty and shows the default font
  EXPECT_EQ(value.QueryFont(), "");
  EXPECT_EQ(probe::FontShown(value).family, probe::DefaultFontShown().family);
  EXPECT_DOUBLE_EQ(probe::FontShown(value).pointSize, probe::DefaultFontShown().pointSize);
}

TEST_F(QtDialogTest, ControlsAndMenusFallBackOnTheDialogsPresentation) {
  Control& own = *dialog->ControlFromId(110);
  Control& inherits = *dialog->ControlFromId(131);
  EXPECT_EQ(inherits.QueryFont(), std::nullopt);
  EXPECT_EQ(inherits.QueryColour(ColourRole::Foreground), std::nullopt);
  own.SetFont("8.Helv");

  dialog->SetFont("12.Courier Bold");
  dialog->SetColour(ColourRole::Foreground, 0x123456);
  dialog->SetColour(ColourRole::Background, 0xABCDEF);
  EXPECT_EQ(inherits.QueryFont(), "12.Courier Bold");
  EXPECT_TRUE(probe::FontShown(inherits).fixedPitch);
  EXPECT_TRUE(probe::FontShown(inherits).bold);
  EXPECT_EQ(own.QueryFont(), "8.Helv");
  EXPECT_FALSE(probe::FontShown(own).fixedPitch);
  EXPECT_EQ(inherits.QueryColour(ColourRole::Background), 0xABCDEFu);
  EXPECT_EQ(probe::ColoursShown(inherits).text, 0x123456u);
  EXPECT_EQ(probe::ColoursShown(inherits).background, 0xABCDEFu);

  own.SetColour(ColourRole::Background, 0x00FF00);
  EXPECT_EQ(probe::ColoursShown(own).background, 0x00FF00u);
  EXPECT_TRUE(probe::ColoursShown(own).filled);
  EXPECT_EQ(probe::ColoursShown(own).text, 0x123456u);

  const std::array<MenuItemTemplate, 1> sub{{{MenuItemTemplate::Kind::Command, 5, "five", {}}}};
  const std::array<MenuItemTemplate, 2> items{{
      {MenuItemTemplate::Kind::Command, 4, "four", {}},
      {MenuItemTemplate::Kind::Submenu, 2, "more", sub},
  }};
  const MenuTemplate menuTemplate{300, items, "menu"};
  auto menu = ws.LoadMenu(menuTemplate, *dialog);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->QueryFont(), "12.Courier Bold");
  EXPECT_TRUE(probe::FontShown(*menu).fixedPitch);
  // A later change of the dialog's font shows on what falls back on it.
  dialog->SetFont("14.Helv Italic");
  EXPECT_FALSE(probe::FontShown(inherits).fixedPitch);
  EXPECT_TRUE(probe::FontShown(inherits).italic);
  EXPECT_DOUBLE_EQ(probe::FontShown(*menu).pointSize, 14);
  menu->SetFont("10.Courier");
  EXPECT_TRUE(probe::FontShown(*menu).fixedPitch);
  ASSERT_TRUE(probe::SubmenuFontShown(*menu).has_value());
  EXPECT_TRUE(probe::SubmenuFontShown(*menu)->fixedPitch);
}

// Inverted, a control shows its text in its fill colour and fills with its
// text colour, its own or the style's; its presentation parameters stay, and
// a change of them while it is inverted shows inverted until it stands
// upright again.
TEST_F(QtDialogTest, InvertedControlsExchangeTheirColoursOnlyOnTheScreen) {
  Control& acc = *dialog->ControlFromId(110);
  Control& label = *dialog->ControlFromId(131);
  acc.SetColour(ColourRole::Foreground, 0x000000);
  acc.SetColour(ColourRole::Background, 0x00FFFF);
  dialog->Show();
  acc.ShowInverted(true);
  EXPECT_EQ(probe::ColoursShown(acc).text, 0x00FFFFu);
  EXPECT_EQ(probe::ColoursShown(acc).background, 0x000000u);
  EXPECT_TRUE(probe::ColoursShown(acc).filled);
  EXPECT_EQ(acc.QueryColour(ColourRole::Background), 0x00FFFFu);
  acc.SetColour(ColourRole::Background, 0xFFFF00);
  EXPECT_EQ(probe::ColoursShown(acc).text, 0xFFFF00u);
  acc.ShowInverted(false);
  EXPECT_EQ(probe::ColoursShown(acc).text, 0x000000u);
  EXPECT_EQ(probe::ColoursShown(acc).background, 0xFFFF00u);

  const probe::ShownColours upright = probe::ColoursShown(label);
  label.ShowInverted(true);
  EXPECT_EQ(probe::ColoursShown(label).text, upright.background);
  EXPECT_EQ(probe::ColoursShown(label).background, upright.text);
  label.ShowInverted(false);
  EXPECT_EQ(probe::ColoursShown(label).text, upright.text);
  EXPECT_EQ(probe::ColoursShown(label).filled, upright.filled);
}

// --- dialogs and coordinates -------------------------------------------------------

TEST_F(QtDialogTest, MadeFromTheMainTemplate) {
  for (const ControlTemplate& t : resources::MainDialogControls) {
    Control* control = dialog->ControlFromId(t.id);
    ASSERT_NE(control, nullptr) << t.id;
    EXPECT_EQ(control->Id(), t.id);
    EXPECT_EQ(control->Text(), t.text);
    EXPECT_EQ(probe::IsEntryField(*control), t.controlClass == ControlClass::EntryField);
    EXPECT_FALSE(probe::TakesFocus(*control)) << t.id;
  }
  EXPECT_EQ(dialog->ControlFromId(999), nullptr);
  EXPECT_FALSE(probe::Visible(*dialog));

  Control& acc = *dialog->ControlFromId(110);
  acc.SetText("-1.5e+10");
  EXPECT_EQ(acc.Text(), "-1.5e+10");
  Control& label = *dialog->ControlFromId(131);
  label.SetText("M\xc3\xa9");  // UTF-8
  EXPECT_EQ(label.Text(), "M\xc3\xa9");
}

// The interface counts y up from the bottom of the client area; the layout's
// height has 20 pixels more than the client area.
TEST_F(QtDialogTest, PositionsAreFlippedAndFollowTheDialogsHeight) {
  dialog->SetSize(300, 220);
  EXPECT_EQ(probe::ClientGeometry(*dialog).cx, 300);
  EXPECT_EQ(probe::ClientGeometry(*dialog).cy, 200);

  Control& bottom = *dialog->ControlFromId(141);
  Control& top = *dialog->ControlFromId(119);
  bottom.SetPosition({7, 0, 40, 14});
  top.SetPosition({7, 180, 40, 14});  // 6 pixels under the top of a 220-pixel layout
  EXPECT_EQ(probe::WidgetGeometry(bottom), (Rect{7, 186, 40, 14}));
  EXPECT_EQ(probe::WidgetGeometry(top), (Rect{7, 6, 40, 14}));

  dialog->SetSize(300, 120);
  EXPECT_EQ(probe::WidgetGeometry(bottom), (Rect{7, 86, 40, 14}));
  EXPECT_EQ(probe::WidgetGeometry(top), (Rect{7, -94, 40, 14}));

  // The entry field is its rectangle, without a frame around it: in line
  // with its label, of the same height.
  Control& acc = *dialog->ControlFromId(110);
  Control& accLabel = *dialog->ControlFromId(111);
  acc.SetPosition({50, 30, 100, 14});
  accLabel.SetPosition({10, 30, 36, 14});
  EXPECT_EQ(probe::WidgetGeometry(acc), (Rect{50, 56, 100, 14}));
  EXPECT_EQ(probe::WidgetGeometry(accLabel), (Rect{10, 56, 36, 14}));
}

// The panes are placed by hand: a new text, longer or shorter, must not ask
// the shown window for a layout (a posted event and a wake per typed key).
TEST_F(QtDialogTest, NewTextsAskForNoLayout) {
  dialog->SetSize(300, 220);
  Control& label = *dialog->ControlFromId(111);
  Control& acc = *dialog->ControlFromId(110);
  label.SetPosition({10, 30, 36, 14});
  acc.SetPosition({50, 30, 100, 14});
  dialog->Show();
  probe::ProcessEvents(0);
  EXPECT_EQ(probe::LayoutRequestsDuring(*dialog,
                                        [&] {
                                          label.SetText("a longer label");
                                          label.SetText("x");
                                          acc.SetText("-1.5e+10");
                                        }),
            0);
  EXPECT_EQ(probe::WidgetGeometry(label), (Rect{10, 156, 36, 14}));
}

TEST_F(QtDialogTest, FrameKeepsItsBottomLeftCornerOnTheDesktop) {
  ASSERT_FALSE(ws.Screens().empty());

  // Asked for before the first show, and kept once the window has its frame.
  dialog->SetSize(240, 160);
  dialog->MoveTo({100, 80});
  dialog->Show();
  probe::WaitForPlacement(*dialog);
  EXPECT_TRUE(probe::Visible(*dialog));
  const Rect frame = dialog->Frame();
  EXPECT_EQ(frame, ShownFrame());
  EXPECT_EQ(frame.x, 100);
  EXPECT_EQ(frame.y, 80);
  const Rect client = probe::ClientGeometry(*dialog);
  EXPECT_EQ(client.cx, 240);
  EXPECT_EQ(client.cy, 140);
  const int borderX = frame.cx - client.cx;
  const int borderY = frame.cy - client.cy;

  dialog->SetSize(300, 260);
  EXPECT_EQ(dialog->Frame(), (Rect{100, 80, 300 + borderX, 240 + borderY}));
  EXPECT_EQ(dialog->Frame(), ShownFrame());

  dialog->MoveTo({20, 30});
  EXPECT_EQ(dialog->Frame(), (Rect{20, 30, 300 + borderX, 240 + borderY}));
  EXPECT_EQ(dialog->Frame(), ShownFrame());
}

// The user moves the window while it settles into the place asked for: it
// stays where they put it, and that is the place the dialog tells.
TEST_F(QtDialogTest, AMoveWhileThePlaceSettlesIsWhereTheWindowStays) {
  ASSERT_FALSE(ws.Screens().empty());
  dialog->SetSize(240, 160);
  dialog->MoveTo({100, 80});
  dialog->Show();
  probe::MoveAsTheUserDoes(*dialog, 300, 200);
  EXPECT_EQ(dialog->Frame(), ShownFrame());
  probe::WaitForPlacement(*dialog);
  probe::ProcessEvents(300);  // a few of the ticks in which the place settles
  const Rect client = probe::ClientGeometry(*dialog);
  EXPECT_EQ(client.x, 300);
  EXPECT_EQ(client.y, 200);
  EXPECT_EQ(dialog->Frame(), ShownFrame());
}

// --- input -------------------------------------------------------------------------

TEST_F(QtDialogTest, KeysReachTheHandlerOnceAsPressed) {
  struct Case {
    probe::Key key;
    std::vector<Heard> heard;
  };
  const std::vector<Case> cases{
      {probe::Key::Return, {{Heard::Character, 13}}},
      {probe::Key::Enter, {{Heard::Character, 13}}},
      {probe::Key::Backspace, {{Heard::Character, 8}}},
      {probe::Key::Escape, {{Heard::Character, 27}}},
      {probe::Key::Tab, {{Heard::Character, 9}}},  // not spent on moving the focus
      {probe::Key::Control, {{Heard::Ctrl}}},
      {probe::Key::F1, {{Heard::Help}}},
      {probe::Key::Shift, {}},
      {probe::Key::Left, {}},
  };
  dialog->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    probe::PressKey(*dialog, c.key);
    probe::ReleaseKey(*dialog, c.key);
    EXPECT_EQ(handler.Take(), c.heard);
  }

  // Holding a key repeats its character, but not Ctrl's menu or F1's help.
  probe::RepeatKey(*dialog, probe::Key::Backspace);
  probe::RepeatKey(*dialog, probe::Key::Control);
  probe::RepeatKey(*dialog, probe::Key::F1);
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Character, 8}}));

  for (char32_t c : std::u32string_view(U"7+x(\u00e9\u20ac")) {
    probe::TypeCharacter(*dialog, c);
    EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Character, c}}));
  }
  // Keys that reach a control go to the window's handler too.
  probe::TypeCharacterOn(*dialog->ControlFromId(110), U'5');
  probe::TypeCharacterOn(*dialog->ControlFromId(142), U'-');
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Character, '5'}, {Heard::Character, '-'}}));

  dialog->SetHandler(nullptr);
  probe::TypeCharacter(*dialog, U'1');
  EXPECT_TRUE(handler.Take().empty());
}

// The menu opens when Ctrl comes up with nothing pressed meanwhile, and on
// the desktop's context-menu keys; Ctrl with C, Insert or V copies or pastes,
// with any other key it does nothing.
TEST_F(QtDialogTest, MenuAndClipboardKeys) {
  using probe::Key;
  struct Step {
    enum { Press, Repeat, Release, Click } what;
    Key key = Key::Control;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Heard> heard;
  };
  const Step ctrlDown{Step::Press}, ctrlUp{Step::Release};
  const auto tap = [](Key key) {
    return std::vector<Step>{{Step::Press, key}, {Step::Release, key}};
  };
  const auto withCtrl = [&](std::vector<Step> inner) {
    inner.insert(inner.begin(), ctrlDown);
    inner.push_back(ctrlUp);
    return inner;
  };
  const std::vector<Case> cases{
      {"Ctrl alone", {ctrlDown, ctrlUp}, {{Heard::Ctrl}}},
      {"Ctrl held, repeating", {ctrlDown, {Step::Repeat}, {Step::Repeat}, ctrlUp}, {{Heard::Ctrl}}},
      {"Ctrl+C", withCtrl(tap(Key::CtrlC)), {{Heard::Copy}}},
      {"Ctrl+Insert", withCtrl(tap(Key::CtrlInsert)), {{Heard::Copy}}},
      {"Ctrl+V", withCtrl(tap(Key::CtrlV)), {{Heard::Paste, 0, "4*5="}}},
      {"Ctrl+X", withCtrl(tap(Key::CtrlX)), {}},
      {"Ctrl and a click", withCtrl({{Step::Click}}), {{Heard::Button1, 142}}},
      {"Menu", tap(Key::Menu), {{Heard::Ctrl}}},
      {"Shift+F10",
       {{Step::Press, Key::Shift},
        {Step::Press, Key::ShiftF10},
        {Step::Release, Key::ShiftF10},
        {Step::Release, Key::Shift}},
       {{Heard::Ctrl}}},
      {"Shift+Insert", tap(Key::ShiftInsert), {{Heard::Paste, 0, "4*5="}}},
  };
  dialog->Show();
  probe::SetClipboardText("4*5=");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Step& step : c.steps) {
      switch (step.what) {
        case Step::Press: probe::PressKey(*dialog, step.key); break;
        case Step::Repeat: probe::RepeatKey(*dialog, step.key); break;
        case Step::Release: probe::ReleaseKey(*dialog, step.key); break;
        case Step::Click: probe::PressButton(*dialog, 142, 1); break;
      }
    }
    EXPECT_EQ(handler.Take(), c.heard);
  }
}

TEST_F(QtDialogTest, ButtonsOnControlsAndOnTheBackground) {
  struct Case {
    ControlId control;
    int button;
    std::vector<Heard> heard;
  };
  const std::vector<Case> cases{
      {142, 1, {{Heard::Button1, 142}}},
      {110, 1, {{Heard::Button1, 110}}},  // the entry field
      {110, 2, {{Heard::Button2, 110}}},
      {DialogBackground, 1, {{Heard::Button1, DialogBackground}}},
      {DialogBackground, 2, {{Heard::Button2, DialogBackground}}},
      {130, 3, {}},
  };
  dialog->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.control) + " button " + std::to_string(c.button));
    probe::PressButton(*dialog, c.control, c.button);
    EXPECT_EQ(handler.Take(), c.heard);
  }
  // Two quick clicks are two presses, however Qt names the second.
  probe::DoubleClick(*dialog, 141, 1);
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Button1, 141}, {Heard::Button1, 141}}));
}

TEST_F(QtDialogTest, PastedAndDroppedTextReachTheHandler) {
  dialog->Show();
  probe::SetClipboardText("12*3=");
  probe::PressKey(*dialog, probe::Key::ShiftInsert);
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Paste, 0, "12*3="}}));

  // Only text can be dropped, but the handler hears of anything else that
  // comes and goes (fonts and colours aside), over the labels and the entry
  // field alike.
  EXPECT_FALSE(probe::DragOver(*dialog, 130, nullptr));
  probe::DragAway(*dialog);
  EXPECT_TRUE(probe::DragOver(*dialog, 110, "7"));
  probe::DragAway(*dialog);
  EXPECT_EQ(handler.Take(),
            (std::vector<Heard>{
                {Heard::Drag, false}, {Heard::Leave}, {Heard::Drag, true}, {Heard::Leave}}));
  EXPECT_TRUE(probe::DropText(*dialog, 142, "2^10"));
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Drag, true}, {Heard::Drop, 0, "2^10"}}));

  dialog->SetDropEmphasis(true);
  EXPECT_TRUE(probe::DropEmphasisShown(*dialog));
  dialog->SetDropEmphasis(false);
  EXPECT_FALSE(probe::DropEmphasisShown(*dialog));
}

// --- fonts and colours dropped ----------------------------------------------------

// A font or colour goes onto the control under the drop (or the window), and
// the handler hears only that it is there: never of the drag, and never as
// typed text, though the drag may offer text as well.
// A file or a link is not text to type in, also when its drag offers plain
// text beside the list of URLs, as file managers' drags do: refused while it
// is dragged and when dropped, nothing reaches the handler to type.
TEST_F(QtDialogTest, FilesAndLinksAreRefusedWithOrWithoutTextBeside) {
  dialog->Show();
  const std::pair<std::string, std::string> file{"text/uri-list", "file:///home/user/7s1\r\n"};
  const probe::DragData drags[] = {
      {.other = {file}},
      {.text = "file:///home/user/7s1", .other = {file}},
      {.text = "7s1", .other = {{"text/uri-list", "https://example.org/7s1\r\n"}}},
  };
  for (const probe::DragData& drag : drags) {
    EXPECT_FALSE(probe::Drop(*dialog, 110, drag, false)) << drag.text.value_or("(no text)");
    const std::vector<Heard> heard = handler.Take();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), (Heard{Heard::Drag, false}));
    for (const Heard& h : heard) EXPECT_NE(h.kind, Heard::Drop);
  }
  EXPECT_TRUE(probe::Drop(*dialog, 110, {.text = "7s1"}, false));  // text alone still types
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Drag, true}, {Heard::Drop, 0, "7s1"}}));
}

TEST_F(QtDialogTest, DroppedFontsAndColoursGoOntoTheControlAndTheHandlerHears) {
  struct Case {
    const char* name;
    ControlId control;
    probe::DragData data;
    bool ctrl;
    std::optional<Colour> background, foreground;
    std::optional<std::string> font;
  };
  const std::string longest = "8." + std::string(qt::MaxDroppedFontBytes - 2, 'A');
  const std::vector<Case> cases{
      {"a colour on the accumulator", 110, {.colour = 0xFF8000}, false, 0xFF8000, {}, {}},
      {"with Ctrl, the text colour", 133, {.colour = 0x123456}, true, {}, 0x123456, {}},
      {"a font on M2", 134, {.font = "10.Courier"}, false, {}, {}, "10.Courier"},
      {"a colour that offers its name as text too",
       142,
       {.text = "#00ff00", .colour = 0x00FF00},
       false,
       0x00FF00,
       {},
       {}},
      {"a font that offers text too",
       130,
       {.text = "x", .font = "12.Courier Bold"},
       false,
       {},
       {},
       "12.Courier Bold"},
      {"a font up to a NUL",
       116,
       {.font = std::string("9.WarpSans\0junk", 15)},
       false,
       {},
       {},
       "9.WarpSans"},
      {"the longest font", 114, {.font = longest}, false, {}, {}, longest},
      // Last: what the window carries, its controls fall back on.
      {"a colour on the background",
       DialogBackground,
       {.colour = 0x336699},
       false,
       0x336699,
       {},
       {}},
      {"with Ctrl on the background",
       DialogBackground,
       {.colour = 0x0000FF},
       true,
       0x336699,
       0x0000FF,
       {}},
      {"a font on the background",
       DialogBackground,
       {.font = "14.Helv"},
       false,
       0x336699,
       0x0000FF,
       "14.Helv"},
  };
  dialog->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(probe::Drop(*dialog, c.control, c.data, c.ctrl));
    EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Presentation, c.control}}));
    Presentable& target = c.control == DialogBackground
                              ? static_cast<Presentable&>(*dialog)
                              : static_cast<Presentable&>(*dialog->ControlFromId(c.control));
    EXPECT_EQ(target.QueryColour(ColourRole::Background), c.background);
    EXPECT_EQ(target.QueryColour(ColourRole::Foreground), c.foreground);
    EXPECT_EQ(target.QueryFont(), c.font);
  }
  // What the controls show of it.
  const probe::ShownColours acc = probe::ColoursShown(*dialog->ControlFromId(110));
  EXPECT_EQ(acc.background, 0xFF8000u);
  EXPECT_TRUE(acc.filled);
  EXPECT_EQ(probe::ColoursShown(*dialog->ControlFromId(133)).text, 0x123456u);
  EXPECT_EQ(probe::ColoursShown(*dialog->ControlFromId(131)).background, 0x336699u);  // falls back
  EXPECT_TRUE(probe::FontShown(*dialog->ControlFromId(134)).fixedPitch);
  EXPECT_FALSE(probe::DropEmphasisShown(*dialog));
}

// A font never travels as plain text: that is typed in. A drop that offers a
// colour or a font it does not hold usably is refused and changes nothing.
TEST_F(QtDialogTest, FontsAsTextAreTypedAndUnusableOnesAreRefused) {
  dialog->Show();
  Control& value = *dialog->ControlFromId(134);
  EXPECT_TRUE(probe::Drop(*dialog, 134, {.text = "10.Courier"}, false));
  EXPECT_EQ(handler.Take(),
            (std::vector<Heard>{{Heard::Drag, true}, {Heard::Drop, 0, "10.Courier"}}));
  EXPECT_EQ(value.QueryFont(), std::nullopt);

  struct Case {
    const char* name;
    probe::DragData data;
  };
  const std::vector<Case> refused{
      {"colour bytes that are no colour", {.other = {{"application/x-color", "zz"}}}},
      {"an empty font", {.font = ""}},
      {"a font longer than the settings keep",
       {.font = "8." + std::string(qt::MaxDroppedFontBytes - 1, 'A')}},
      {"a font with a line end", {.font = "10.Courier\n"}},
      {"a font with a tab", {.font = "10.Cou\trier"}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(probe::Drop(*dialog, 134, c.data, false));
    EXPECT_TRUE(handler.Take().empty());
    EXPECT_EQ(value.QueryFont(), std::nullopt);
    EXPECT_EQ(value.QueryColour(ColourRole::Background), std::nullopt);
  }
}

// The open menu takes a font or colour for itself and its submenus; the
// handler hears nothing until a command is chosen, and text is not dropped
// there.
TEST_F(QtDialogTest, FontsAndColoursDroppedOnTheOpenMenuGoOntoTheMenu) {
  const std::array<MenuItemTemplate, 1> sub{{{MenuItemTemplate::Kind::Command, 5, "~five", {}}}};
  const std::array<MenuItemTemplate, 2> items{{
      {MenuItemTemplate::Kind::Command, 4, "~four", {}},
      {MenuItemTemplate::Kind::Submenu, 2, "~more", sub},
  }};
  const MenuTemplate menuTemplate{300, items, "Functions"};
  dialog->SetSize(240, 160);
  dialog->Show();
  auto menu = ws.LoadMenu(menuTemplate, *dialog);
  ASSERT_NE(menu, nullptr);
  menu->Popup({20, 50});

  EXPECT_TRUE(probe::DropOnMenu(*menu, {.colour = 0x00FFFF}, false));
  EXPECT_TRUE(probe::DropOnMenu(*menu, {.colour = 0x800000}, true));
  EXPECT_TRUE(probe::DropOnMenu(*menu, {.text = "#ffffff", .font = "10.Courier"}, false));
  EXPECT_FALSE(probe::DropOnMenu(*menu, {.text = "12+3"}, false));
  EXPECT_TRUE(handler.Take().empty());
  EXPECT_EQ(menu->QueryColour(ColourRole::Background), 0x00FFFFu);
  EXPECT_EQ(menu->QueryColour(ColourRole::Foreground), 0x800000u);
  EXPECT_EQ(menu->QueryFont(), "10.Courier");
  ASSERT_TRUE(probe::SubmenuFontShown(*menu).has_value());
  EXPECT_TRUE(probe::SubmenuFontShown(*menu)->fixedPitch);
  EXPECT_EQ(dialog->QueryFont(), std::nullopt);  // the dialog keeps its own

  probe::TypeInMenu("f");
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Menu, 4}}));
}

// --- selecting with the mouse ----------------------------------------------------------

// The accumulator's text selects as a read-only entry field's does, and the
// press is all the handler hears of it: nothing is typed. Labels select
// nothing.
TEST_F(QtDialogTest, TheAccumulatorsTextSelectsWithTheMouseAndTypesNothing) {
  dialog->SetSize(300, 220);
  dialog->Show();
  Control& acc = *dialog->ControlFromId(110);
  acc.SetPosition({50, 30, 200, 14});
  acc.SetText("-1234.5");
  probe::SelectWithMouse(*dialog, 110);
  EXPECT_EQ(probe::SelectedText(acc), "-1234.5");
  EXPECT_EQ(acc.Text(), "-1234.5");
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Button1, 110}}));

  acc.SetText("42");  // a new value replaces the selection
  EXPECT_EQ(probe::SelectedText(acc), "");

  probe::SelectWithMouse(*dialog, 131);
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Button1, 131}}));
}

TEST_F(QtDialogTest, CloseAsksTheHandlerAndTheWindowStays) {
  dialog->Show();
  EXPECT_FALSE(probe::AskToClose(*dialog));
  probe::ProcessEvents(0);
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Close}}));
  EXPECT_TRUE(probe::Visible(*dialog));
}

// --- popup menus ---------------------------------------------------------------------

TEST_F(QtDialogTest, PopupMenuShowsWhereAskedAndSendsItsCommands) {
  const std::array<MenuItemTemplate, 2> arc{{
      {MenuItemTemplate::Kind::Command, 31, "a~sin", {}},
      {MenuItemTemplate::Kind::Command, 32, "a~cos", {}},
  }};
  const std::array<MenuItemTemplate, 4> items{{
      {MenuItemTemplate::Kind::Command, 21, "~negate", {}},
      {MenuItemTemplate::Kind::Separator, 0, "", {}},
      {MenuItemTemplate::Kind::Submenu, 2, "~arc", arc},
      {MenuItemTemplate::Kind::Command, 22, "R&D", {}},
  }};
  const MenuTemplate menuTemplate{300, items, "Functions"};
  dialog->SetSize(240, 160);
  dialog->Show();
  probe::WaitForPlacement(*dialog);
  auto menu = ws.LoadMenu(menuTemplate, *dialog);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(probe::MenuTexts(*menu), (std::vector<std::string>{"&negate", "", "&arc", "R&&D"}));
  EXPECT_EQ(probe::MenuShownAt(*menu), std::nullopt);

  const Rect client = probe::ClientGeometry(*dialog);  // y down
  menu->Popup({20, 50});
  EXPECT_EQ(probe::MenuShownAt(*menu), (Point{client.x + 20, client.y + client.cy - 50}));
  EXPECT_TRUE(handler.Take().empty());  // it returned at once, nothing chosen
  probe::TypeInMenu("n");
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Menu, 21}}));
  EXPECT_EQ(probe::MenuShownAt(*menu), std::nullopt);

  menu->Popup({20, 50});
  probe::TypeInMenu("ac");  // the submenu, then its item
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Menu, 32}}));
}

// Each submenu's choices are one group: checking one unchecks the others of
// that submenu only. Assistive technology reads the menu's and the submenus'
// names and every item's checked state.
TEST_F(QtDialogTest, PopupMenuChoicesShowWhichSettingHolds) {
  using Kind = MenuItemTemplate::Kind;
  const std::array<MenuItemTemplate, 2> mode{{
      {Kind::Choice, 351, "~Algebraic", {}},
      {Kind::Choice, 352, "~RPN", {}},
  }};
  const std::array<MenuItemTemplate, 3> base{{
      {Kind::Choice, 353, "~binary", {}},
      {Kind::Choice, 355, "~decimal", {}},
      {Kind::Command, 300, "~negate", {}},
  }};
  const std::array<MenuItemTemplate, 2> items{{
      {Kind::Submenu, 6, "~mode", mode},
      {Kind::Submenu, 7, "~base", base},
  }};
  const MenuTemplate menuTemplate{300, items, "Functions and options"};
  dialog->Show();
  auto menu = ws.LoadMenu(menuTemplate, *dialog);
  ASSERT_NE(menu, nullptr);
  // [submenu][item] -> checked, from what assistive technology reads.
  auto checked = [&] {
    std::vector<std::vector<bool>> out;
    for (const probe::AccessibleNode& entry : probe::AccessibleTreeOf(*menu).children) {
      out.emplace_back();
      if (entry.children.empty()) continue;
      for (const probe::AccessibleNode& item : entry.children.front().children) {
        out.back().push_back(item.checked);
      }
    }
    return out;
  };
  using Checks = std::vector<std::vector<bool>>;
  EXPECT_EQ(checked(), (Checks{{false, false}, {false, false, false}}));
  menu->CheckChoice(352);
  menu->CheckChoice(353);
  EXPECT_EQ(checked(), (Checks{{false, true}, {true, false, false}}));
  menu->CheckChoice(351);
  menu->CheckChoice(300);  // a command, not a choice: nothing
  menu->CheckChoice(999);
  EXPECT_EQ(checked(), (Checks{{true, false}, {true, false, false}}));

  const probe::AccessibleNode tree = probe::AccessibleTreeOf(*menu);
  EXPECT_EQ(tree.name, "Functions and options");
  ASSERT_EQ(tree.children.size(), 2u);
  ASSERT_EQ(tree.children[1].children.size(), 1u);
  const probe::AccessibleNode& baseMenu = tree.children[1].children[0];
  EXPECT_EQ(baseMenu.name, "base");
  ASSERT_EQ(baseMenu.children.size(), 3u);
  EXPECT_EQ(baseMenu.children[0].name, "binary");
  EXPECT_TRUE(baseMenu.children[0].checkable);
  EXPECT_FALSE(baseMenu.children[2].checkable);  // the command
}

// --- the window thread ---------------------------------------------------------------

TEST(QtWindowThread, WorkFromAnotherThreadRunsThereInOrderAndIsDoneOnReturn) {
  WindowSystem& ws = Qt();
  std::vector<int> order;  // touched on the window thread only
  std::atomic<bool> allOnWindowThread{true};
  std::atomic<bool> allDoneOnReturn{true};
  int last = -1;
  std::thread other;
  // Started by the loop: before a loop runs (after an earlier one ended),
  // work is done in the caller.
  ws.Post([&] {
    other = std::thread([&] {
      for (int i = 0; i < 200; ++i) {
        if (i % 3 == 0) {
          ws.Post([&, i] {
            if (!probe::OnWindowThread()) allOnWindowThread = false;
            order.push_back(i);
          });
          continue;
        }
        if (i % 5 == 0) {  // handed over without waiting
          ws.RunOnWindowThreadLater([&, i] {
            if (!probe::OnWindowThread()) allOnWindowThread = false;
            order.push_back(i);
          });
          continue;
        }
        ws.RunOnWindowThread([&, i] {
          if (!probe::OnWindowThread()) allOnWindowThread = false;
          order.push_back(i);
          last = i;
        });
        if (last != i) allDoneOnReturn = false;
      }
      ws.Quit();
    });
  });
  ws.RunLoop();
  other.join();
  EXPECT_TRUE(allOnWindowThread);
  EXPECT_TRUE(allDoneOnReturn);
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
}

// A timer fires once after its delay; started again it counts anew, and
// stopped or destroyed it never fires.
TEST(QtWindowThread, TimersFireOnceAfterTheirDelay) {
  WindowSystem& ws = Qt();
  int fired[3] = {0, 0, 0};
  auto once = ws.CreateTimer([&] { ++fired[0]; });
  auto stopped = ws.CreateTimer([&] { ++fired[1]; });
  auto destroyed = ws.CreateTimer([&] { ++fired[2]; });
  once->Start(std::chrono::milliseconds(20));
  stopped->Start(std::chrono::milliseconds(20));
  destroyed->Start(std::chrono::milliseconds(20));
  stopped->Stop();
  destroyed.reset();
  probe::ProcessEvents(150);
  EXPECT_EQ(fired[0], 1);
  EXPECT_EQ(fired[1], 0);
  EXPECT_EQ(fired[2], 0);
  once->Start(std::chrono::milliseconds(5000));
  once->Start(std::chrono::milliseconds(20));  // counts anew, from now
  probe::ProcessEvents(150);
  EXPECT_EQ(fired[0], 2);
}

TEST(QtWindowThread, OnTheWindowThreadWorkRunsAtOncePostedWorkLater) {
  WindowSystem& ws = Qt();
  std::vector<std::string> order;
  ws.Post([&] { order.push_back("posted 1"); });
  ws.RunOnWindowThread([&] { order.push_back("direct"); });
  ws.Post([&] { order.push_back("posted 2"); });
  ws.Post([&] { ws.Quit(); });
  ws.Post([&] { order.push_back("posted 3"); });  // before the loop sees the quit
  EXPECT_EQ(order, (std::vector<std::string>{"direct"}));
  ws.RunLoop();
  EXPECT_EQ(order, (std::vector<std::string>{"direct", "posted 1", "posted 2", "posted 3"}));
}

// As on the headless platform: once the loop has ended, work is done in the
// caller; work that still waited when the loop ended was done by the window
// thread on its way out.
TEST(QtWindowThread, AfterTheLoopWorkIsDoneAndNothingWaits) {
  WindowSystem& ws = Qt();
  std::atomic<bool> waitingRanOnWindowThread{false}, laterRanOnWindowThread{false};
  std::thread waiting;
  ws.Post([&] {
    ws.Quit();  // queued before the work below, so the loop ends first
    waiting = std::thread([&] {
      ws.RunOnWindowThreadLater([&] { laterRanOnWindowThread = probe::OnWindowThread(); });
      ws.RunOnWindowThread([&] { waitingRanOnWindowThread = probe::OnWindowThread(); });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  ws.RunLoop();
  // A caller left waiting would keep the binary from ever ending.
  const auto within = [](const std::function<void()>& f, const char* what) {
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << what;
      std::abort();
    }
  };
  within([&] { waiting.join(); }, "work handed over just before the end is still waiting");
  EXPECT_TRUE(waitingRanOnWindowThread);
  EXPECT_TRUE(laterRanOnWindowThread);

  bool ran = false;
  ws.RunOnWindowThreadLater([&] { ran = true; });
  EXPECT_TRUE(ran);
  ran = false;
  within([&] { ws.RunOnWindowThread([&] { ran = true; }); },
         "work handed over after the end waits for a loop that has ended");
  EXPECT_TRUE(ran);
}

// --- accessibility -----------------------------------------------------------------

TEST_F(QtDialogTest, NamedControlsOfferTheirTextsToAssistiveTechnology) {
  Control& label = *dialog->ControlFromId(131);
  Control& value = *dialog->ControlFromId(130);
  Control& acc = *dialog->ControlFromId(110);
  label.SetAccessibleName("M0 label");
  value.SetAccessibleName("M0");
  acc.SetAccessibleName("Line 0");
  value.SetText("3.14159");
  acc.SetText("42");
  dialog->Show();

  for (auto [control, name, text] : std::array<std::tuple<Control*, const char*, const char*>, 3>{
           {{&label, "M0 label", "M0"}, {&value, "M0", "3.14159"}, {&acc, "Line 0", "42"}}}) {
    SCOPED_TRACE(name);
    const probe::AccessibleView view = probe::AccessibleOf(*control);
    EXPECT_EQ(view.name, name);
    EXPECT_TRUE(view.hasTextInterface);
    EXPECT_EQ(view.text, text);
  }
  value.SetText("-2");
  EXPECT_EQ(probe::AccessibleOf(value).text, "-2");
  EXPECT_EQ(probe::AccessibleOf(value).name, "M0");
}

// The controls of a window are read top to bottom, and left to right within
// a row, whatever order they were made in and wherever they are moved; an
// entry field, whose frame lies around its rectangle, shares its label's row.
TEST(QtAccessibleWindow, ControlsAreReadTopToBottomLabelsBeforeValues) {
  namespace cs = control_style;
  constexpr uint32_t Static = cs::Visible;
  constexpr uint32_t Entry = cs::Visible | cs::Margin | cs::ReadOnly;
  const std::array<ControlTemplate, 5> controls{{
      {1, ControlClass::StaticText, 44, 12, 80, 10, TextAlignment::Right, Static, ""},
      {2, ControlClass::EntryField, 44, 30, 80, 10, TextAlignment::Right, Entry, ""},
      {3, ControlClass::StaticText, 2, 12, 40, 10, TextAlignment::Centre, Static, ""},
      {4, ControlClass::StaticText, 2, 30, 40, 10, TextAlignment::Centre, Static, ""},
      {5, ControlClass::StaticText, 2, 0, 40, 10, TextAlignment::Centre, Static, ""},
  }};
  const DialogTemplate t{1, "Reading order", resources::DialogFrame, 0, 0, 130, 70, controls};
  std::unique_ptr<Dialog> dialog = Qt().CreateDialog(t);
  const char* names[] = {"lower value", "upper value", "lower label", "upper label", "bottom"};
  for (ControlId id = 1; id <= 5; ++id) dialog->ControlFromId(id)->SetAccessibleName(names[id - 1]);
  auto order = [&] {
    std::vector<std::string> read;
    for (const probe::AccessibleNode& child : probe::AccessibleTreeOf(*dialog).children) {
      read.push_back(child.name);
    }
    return read;
  };
  const probe::AccessibleNode tree = probe::AccessibleTreeOf(*dialog);
  EXPECT_EQ(tree.role, "window");  // a frame to the screen reader
  EXPECT_EQ(tree.name, "Reading order");
  EXPECT_EQ(order(), (std::vector<std::string>{"upper label", "upper value", "lower label",
                                               "lower value", "bottom"}));
  dialog->ControlFromId(5)->SetPosition({100, 100, 20, 10});  // now the top right
  EXPECT_EQ(order(), (std::vector<std::string>{"bottom", "upper label", "upper value",
                                               "lower label", "lower value"}));
}

// Descriptions are read beside the names; an offered press is a click of
// button 1 on the control, and a control without one offers none.
TEST_F(QtDialogTest, APressFromAssistiveTechnologyIsAClickOfButtonOne) {
  Control& base = *dialog->ControlFromId(142);
  Control& memory = *dialog->ControlFromId(130);
  base.SetAccessibleName("Base");
  base.SetAccessibleDescription("number base");
  base.OfferPressAction();
  base.OfferPressAction();  // once is enough
  dialog->Show();
  const probe::AccessibleNode node = probe::AccessibleTreeOf(base);
  EXPECT_EQ(node.name, "Base");
  EXPECT_EQ(node.description, "number base");
  EXPECT_EQ(std::count(node.actions.begin(), node.actions.end(), "Press"), 1);
  EXPECT_TRUE(probe::DoAccessibleAction(base, "Press"));
  EXPECT_TRUE(probe::DoAccessibleAction(base, "Press"));
  EXPECT_EQ(handler.Take(), (std::vector<Heard>{{Heard::Button1, 142}, {Heard::Button1, 142}}));
  EXPECT_FALSE(probe::DoAccessibleAction(memory, "Press"));
  EXPECT_TRUE(probe::AccessibleTreeOf(memory).actions.empty());
  EXPECT_TRUE(handler.Take().empty());
}

// The control that holds the focus keeps it, Tab included, and every key the
// window system gives it goes to the dialog's handler, none into the field.
TEST_F(QtDialogTest, TheControlHoldingTheFocusTakesNoKeyItself) {
  Control& acc = *dialog->ControlFromId(110);
  acc.SetText("42");
  acc.HoldFocus();
  dialog->Show();
  probe::ProcessEvents(0);
  ASSERT_TRUE(probe::HasFocus(acc));
  EXPECT_TRUE(probe::AccessibleTreeOf(acc).focused);
  for (probe::Key key : {probe::Key::Tab, probe::Key::Backspace, probe::Key::Left}) {
    probe::KeyIntoWindow(*dialog, key);
  }
  probe::TypeIntoWindow(*dialog, '7');
  EXPECT_EQ(
      handler.Take(),
      (std::vector<Heard>{{Heard::Character, 9}, {Heard::Character, 8}, {Heard::Character, '7'}}));
  EXPECT_EQ(acc.Text(), "42");
  EXPECT_TRUE(probe::HasFocus(acc));
  // A click elsewhere in the window leaves the focus where it is.
  probe::PressButton(*dialog, DialogBackground, 1);
  probe::PressButton(*dialog, 141, 1);
  EXPECT_TRUE(probe::HasFocus(acc));
}

// --- message boxes and modeless dialogs -------------------------------------------

TEST_F(QtDialogTest, MessageBoxesAreModalUntitledAndReturnWhenDismissed) {
  dialog->Show();
  for (MessageBoxKind kind : {MessageBoxKind::Error, MessageBoxKind::Plain}) {
    probe::SeenMessageBox seen;
    probe::AnswerNextMessageBox(seen);
    ws.ShowMessageBox(kind == MessageBoxKind::Error ? dialog.get() : nullptr, "Cannot load", kind);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.title, "");
    EXPECT_EQ(seen.text, "Cannot load");
    EXPECT_TRUE(seen.okButtonOnly);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.errorIcon, kind == MessageBoxKind::Error);
    EXPECT_EQ(seen.noIcon, kind == MessageBoxKind::Plain);
  }
}

TEST(QtModelessDialog, EachCallOpensOneMoreWindowThatEscDismisses) {
  WindowSystem& ws = Qt();
  const std::string title(resources::HelpDialog.title);
  auto count = [&] {
    const std::vector<std::string> titles = probe::OpenWindowTitles();
    return std::count(titles.begin(), titles.end(), title);
  };
  ASSERT_EQ(count(), 0);
  ws.ShowModelessDialog(resources::HelpDialog);
  ws.ShowModelessDialog(resources::HelpDialog);
  EXPECT_EQ(count(), 2);
  const std::vector<std::string> texts = probe::TextsOfWindow(title);
  ASSERT_EQ(texts.size(), resources::HelpDialog.controls.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i], resources::HelpDialog.controls[i].text);
  }
  // A dialog to the screen reader, its lines read from the top.
  const std::optional<probe::AccessibleNode> tree = probe::AccessibleTreeOfWindow(title);
  ASSERT_TRUE(tree.has_value());
  EXPECT_EQ(tree->role, "dialog");
  ASSERT_EQ(tree->children.size(), resources::HelpDialog.controls.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(tree->children[i].name, resources::HelpDialog.controls[i].text);
  }
  // Laid out by the dialog code of every window: the size a dialog of the
  // same template has (the title bar's allowance taken off its height).
  const std::optional<Rect> shown = probe::ClientGeometryOfWindow(title);
  ASSERT_TRUE(shown.has_value());
  const std::unique_ptr<Dialog> same = ws.CreateDialog(resources::HelpDialog);
  const Rect made = probe::ClientGeometry(*same);
  EXPECT_EQ(shown->cx, made.cx);
  EXPECT_EQ(shown->cy, made.cy);
  probe::PressEscapeIn(title);
  probe::ProcessEvents(0);
  EXPECT_EQ(count(), 1);
  probe::PressEscapeIn(title);
  probe::ProcessEvents(0);
  EXPECT_EQ(count(), 0);
}

// --- the keyboard's locks -------------------------------------------------------------

// Off the X11 platform there is no keyboard to lock, whatever DISPLAY names:
// NumLock reads off and stays off.
TEST(QtKeyboardLocks, OffTheX11PlatformNumLockReadsOffAndSetsNothing) {
  Qt();
  std::vector<std::unique_ptr<KeyboardLocks>> keyboards;
  keyboards.push_back(OpenKeyboardLocks());
  keyboards.push_back(XkbKeyboardLocks(nullptr));
  for (const std::unique_ptr<KeyboardLocks>& keyboard : keyboards) {
    ASSERT_NE(keyboard, nullptr);
    EXPECT_FALSE(keyboard->QueryNumLock());
    keyboard->SetNumLock(true);
    EXPECT_FALSE(keyboard->QueryNumLock());
  }
}

}  // namespace
}  // namespace tabulex::platform
