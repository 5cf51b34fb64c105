// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The display panes on the headless window system: which control each
// display operation writes, the status texts, and the layout arithmetic with
// fake font metrics.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

#include "platform/headless/headless_window_system.h"
#include "window/panes.h"
#include "window/resources/main_dialog.h"

namespace tabulex {
namespace {

using platform::FakeFont;
using platform::FontMetrics;
using platform::Rect;

FakeFont Font(int32_t maxCharInc, int32_t aveCharWidth, int32_t internalLeading, int32_t emHeight,
              int32_t externalLeading) {
  FakeFont f;
  f.metrics = FontMetrics{maxCharInc, aveCharWidth, internalLeading, emHeight, externalLeading};
  return f;
}

constexpr std::array<ControlId, 4> StatusControls{141, 142, 143, 144};
constexpr std::array<ControlId, 8> MemoryControls{130, 131, 132, 133, 134, 135, 136, 137};
constexpr std::array<ControlId, 2> AccControls{110, 111};
constexpr std::array<ControlId, 8> StackControls{112, 113, 114, 115, 116, 117, 118, 119};

// The main dialog with one font per pane. Cell widths and line heights:
// Status 6 x 12 (leading 1), Memory 7 x 13 (1), Acc 9 x 18 (2), Stack 8 x 14 (2).
// Acc and Stack have odd sums of character widths, so the cell width rounds down.
class PanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPaneFont(StatusControls, Font(7, 5, 2, 10, 1));
    SetPaneFont(MemoryControls, Font(8, 6, 2, 11, 1));
    SetPaneFont(AccControls, Font(11, 8, 3, 15, 2));
    SetPaneFont(StackControls, Font(9, 8, 2, 12, 2));
    ASSERT_TRUE(display.BindPanes(*dialog));
  }

  template <size_t N>
  void SetPaneFont(const std::array<ControlId, N>& ids, const FakeFont& font) {
    for (ControlId id : ids) dialog->Find(id)->SetFakeFont(font);
  }

  Rect At(ControlId id) const { return dialog->Find(id)->Position(); }
  std::string Text(ControlId id) const { return dialog->Find(id)->Text(); }

  platform::HeadlessWindowSystem windowSystem;
  std::unique_ptr<platform::HeadlessDialog> dialog =
      windowSystem.CreateHeadlessDialog(resources::MainDialog);
  PaneDisplay display{windowSystem};
};

TEST(StatusTexts, EveryStateAndBase) {
  EXPECT_EQ(ModeText(true), "RPN");
  EXPECT_EQ(ModeText(false), "Alg");
  EXPECT_EQ(FieldText(true), "Cx");
  EXPECT_EQ(FieldText(false), "Real");
  EXPECT_EQ(AngleText(true), "deg");
  EXPECT_EQ(AngleText(false), "rad");
  const struct {
    uint32_t base;
    const char* text;
  } bases[] = {{2, "Bin"}, {8, "Oct"}, {10, "Dec"}, {16, "Hex"}, {5, " 5"},
               {12, "12"}, {0, " 0"},  {99, "99"},  {100, "100"}};
  for (const auto& b : bases) EXPECT_EQ(BaseText(b.base), b.text) << "base " << b.base;
}

TEST_F(PanesTest, TemplateTextsStandUntilTheEngineWrites) {
  EXPECT_EQ(Text(141), "Alg");
  EXPECT_EQ(Text(142), "Decimal");
  EXPECT_EQ(Text(143), "Real");
  EXPECT_EQ(Text(144), "rad");
  for (ControlId id : {131, 133, 135, 137}) {
    EXPECT_EQ(Text(id), "M" + std::to_string((id - 131) / 2)) << id;
  }
  EXPECT_EQ(Text(110), "");
}

// Every operation writes exactly its own control and no other.
TEST_F(PanesTest, EachOperationWritesItsOwnControl) {
  struct Case {
    std::function<void(PaneDisplay&)> show;
    ControlId id;
    std::string text;
  };
  std::vector<Case> cases;
  const ControlId values[] = {110, 112, 114, 116, 118}, labels[] = {111, 113, 115, 117, 119};
  for (int line = 0; line < 5; ++line) {
    const std::string v = "value " + std::to_string(line), l = "(" + std::to_string(line);
    cases.push_back({[=](PaneDisplay& d) { d.ShowLineValue(line, v); }, values[line], v});
    cases.push_back({[=](PaneDisplay& d) { d.ShowLineLabel(line, l); }, labels[line], l});
  }
  const ControlId memory[] = {130, 132, 134, 136};
  for (int reg = 0; reg < 4; ++reg) {
    const std::string m = "memory " + std::to_string(reg);
    cases.push_back({[=](PaneDisplay& d) { d.ShowMemory(reg, m); }, memory[reg], m});
  }
  cases.push_back({[](PaneDisplay& d) { d.ShowMode(true); }, 141, "RPN"});
  cases.push_back({[](PaneDisplay& d) { d.ShowBase(16); }, 142, "Hex"});
  cases.push_back({[](PaneDisplay& d) { d.ShowField(true); }, 143, "Cx"});
  cases.push_back({[](PaneDisplay& d) { d.ShowAngle(true); }, 144, "deg"});

  // Out of range: nothing is written anywhere.
  cases.push_back({[](PaneDisplay& d) { d.ShowLineValue(5, "x"); }, 0, ""});
  cases.push_back({[](PaneDisplay& d) { d.ShowLineLabel(-1, "x"); }, 0, ""});
  cases.push_back({[](PaneDisplay& d) { d.ShowMemory(4, "x"); }, 0, ""});

  for (const Case& c : cases) {
    std::map<ControlId, std::string> before;
    for (ControlId id : PaneIdsAscending) before[id] = Text(id);
    c.show(display);
    for (ControlId id : PaneIdsAscending) {
      EXPECT_EQ(Text(id), id == c.id ? c.text : before[id])
          << "writing " << c.id << ", control " << id;
    }
  }
}

TEST_F(PanesTest, StatusOperationsShowBothStates) {
  display.ShowMode(true);
  display.ShowMode(false);
  display.ShowBase(5);
  EXPECT_EQ(Text(141), "Alg");
  EXPECT_EQ(Text(142), " 5");
  display.ShowField(false);
  display.ShowAngle(false);
  EXPECT_EQ(Text(143), "Real");
  EXPECT_EQ(Text(144), "rad");
}

// Positions worked out by hand for the fonts of the fixture, value fields of
// 10 cells: status row at h/2 = 6, memory from y 19 in steps of 14, the
// accumulator at 89 after one empty memory row, the stack from 109 + 14/4.
TEST_F(PanesTest, LayoutOfNarrowValues) {
  display.LayoutPanes();
  const struct {
    ControlId id;
    Rect at;
  } expected[] = {
      {141, {6, 6, 24, 12}},    {142, {36, 6, 24, 12}},   {143, {66, 6, 24, 12}},
      {144, {96, 6, 24, 12}},   {137, {7, 19, 28, 13}},   {136, {42, 19, 70, 13}},
      {135, {7, 33, 28, 13}},   {134, {42, 33, 70, 13}},  {133, {7, 47, 28, 13}},
      {132, {42, 47, 70, 13}},  {131, {7, 61, 28, 13}},   {130, {42, 61, 70, 13}},
      {111, {9, 89, 36, 18}},   {110, {54, 89, 90, 18}},  {113, {8, 112, 32, 14}},
      {112, {48, 112, 80, 14}}, {115, {8, 128, 32, 14}},  {114, {48, 128, 80, 14}},
      {117, {8, 144, 32, 14}},  {116, {48, 144, 80, 14}}, {119, {8, 160, 32, 14}},
      {118, {48, 160, 80, 14}},
  };
  for (const auto& e : expected) EXPECT_EQ(At(e.id), e.at) << "control " << e.id;
  // Widest block: the accumulator, 17 cells of 9. Height: 176 + 2 + 26.
  const Rect frame = dialog->Frame();
  EXPECT_EQ(frame.cx, 153);
  EXPECT_EQ(frame.cy, 204);
  EXPECT_TRUE(windowSystem.MessageBoxes().empty());
}

// The complex field widens every value field to 23 cells and the window with
// it, and back; the status row and every height stay.
TEST_F(PanesTest, ShowFieldSwitchesValueWidthAndResizes) {
  const Rect origin = dialog->Frame();
  display.ShowField(true);
  EXPECT_TRUE(display.WideValues());
  EXPECT_EQ(At(136), (Rect{42, 19, 161, 13}));
  EXPECT_EQ(At(110), (Rect{54, 89, 207, 18}));
  EXPECT_EQ(At(118), (Rect{48, 160, 184, 14}));
  EXPECT_EQ(At(144), (Rect{96, 6, 24, 12}));
  Rect frame = dialog->Frame();
  EXPECT_EQ(frame.cx, 30 * 9);
  EXPECT_EQ(frame.cy, 204);
  EXPECT_EQ(frame.x, origin.x);  // the bottom-left corner stays
  EXPECT_EQ(frame.y, origin.y);

  display.ShowField(false);
  EXPECT_FALSE(display.WideValues());
  EXPECT_EQ(At(110), (Rect{54, 89, 90, 18}));
  EXPECT_EQ(At(144), (Rect{96, 6, 24, 12}));
  frame = dialog->Frame();
  EXPECT_EQ(frame.cx, 153);
  EXPECT_EQ(frame.cy, 204);
}

TEST_F(PanesTest, WideStatusFontSetsTheWindowWidth) {
  SetPaneFont(StatusControls, Font(21, 19, 2, 10, 1));  // cells of 20
  display.LayoutPanes();
  EXPECT_EQ(At(141), (Rect{20, 6, 80, 12}));
  EXPECT_EQ(At(144), (Rect{320, 6, 80, 12}));
  EXPECT_EQ(dialog->Frame().cx, 21 * 20);
  EXPECT_EQ(At(110), (Rect{54, 89, 90, 18}));  // the other blocks do not move
}

// Without external leading the rows touch and the gap above the status row
// is the internal leading.
TEST_F(PanesTest, ZeroExternalLeading) {
  SetPaneFont(StatusControls, Font(7, 5, 2, 10, 0));
  SetPaneFont(MemoryControls, Font(8, 6, 2, 11, 0));
  SetPaneFont(AccControls, Font(11, 8, 3, 15, 0));
  SetPaneFont(StackControls, Font(9, 8, 2, 12, 0));
  display.LayoutPanes();
  EXPECT_EQ(At(137).y, 6 + 12 + 2);
  EXPECT_EQ(At(135).y, 20 + 13);
  EXPECT_EQ(At(131).y, 20 + 3 * 13);
  EXPECT_EQ(At(111).y, 20 + 5 * 13);  // one empty memory row above M0
  EXPECT_EQ(At(113).y, 85 + 18 + 14 / 4);
  EXPECT_EQ(At(119).y, 106 + 3 * 14);
  EXPECT_EQ(dialog->Frame().cy, 106 + 4 * 14 + 26);
}

// Only the memory block converts its metrics; a scale of 2 doubles it alone.
TEST_F(PanesTest, MemoryBlockUsesConvertedMetrics) {
  FakeFont memory = Font(8, 6, 2, 11, 1);
  memory.worldToDeviceScale = 2;
  SetPaneFont(MemoryControls, memory);
  display.LayoutPanes();
  EXPECT_EQ(At(137), (Rect{14, 19, 56, 26}));
  EXPECT_EQ(At(136), (Rect{84, 19, 140, 26}));
  EXPECT_EQ(At(130), (Rect{84, 19 + 3 * 28, 140, 26}));
  EXPECT_EQ(At(110), (Rect{54, 19 + 5 * 28, 90, 18}));
  EXPECT_EQ(At(141), (Rect{6, 6, 24, 12}));
  EXPECT_EQ(dialog->Frame().cx, 17 * 14);
}

// A failed conversion is reported once per layout and the metrics are used
// as queried.
TEST_F(PanesTest, FailedConversionShowsBoxAndGoesOn) {
  FakeFont memory = Font(8, 6, 2, 11, 1);
  memory.worldToDeviceScale = 2;
  memory.conversionFails = true;
  SetPaneFont(MemoryControls, memory);
  display.LayoutPanes();
  EXPECT_EQ(At(136), (Rect{42, 19, 70, 13}));
  EXPECT_EQ(At(118), (Rect{48, 160, 80, 14}));
  EXPECT_EQ(dialog->Frame().cy, 204);
  auto boxes = windowSystem.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "GpiConvert failed");
  EXPECT_EQ(boxes[0].owner, dialog.get());
  EXPECT_EQ(boxes[0].kind, platform::MessageBoxKind::Plain);
  display.ShowField(true);
  EXPECT_EQ(windowSystem.MessageBoxes().size(), 2u);
}

// A dialog without some pane controls: binding says so and nothing breaks.
TEST(PanesBinding, MissingControlsAreSkipped) {
  std::array<platform::ControlTemplate, 3> some{resources::MainDialogControls[9],
                                                resources::MainDialogControls[8],
                                                resources::MainDialogControls[18]};
  platform::DialogTemplate t = resources::MainDialog;
  t.controls = some;
  platform::HeadlessWindowSystem ws;
  auto dialog = ws.CreateHeadlessDialog(t);
  PaneDisplay display(ws);
  EXPECT_FALSE(display.BindPanes(*dialog));
  display.ShowLineValue(0, "7");
  display.ShowLineValue(3, "lost");
  display.ShowMemory(2, "lost");
  display.ShowField(true);
  display.ShowMode(true);
  EXPECT_EQ(dialog->Find(110)->Text(), "7");
  EXPECT_EQ(dialog->Find(141)->Text(), "RPN");
}

// The calculator task and the window thread may lay out and write at the
// same time.
TEST_F(PanesTest, ConcurrentLayoutAndUpdates) {
  std::thread window([&] {
    for (int i = 0; i < 200; ++i) display.LayoutPanes();
  });
  for (int i = 0; i < 200; ++i) {
    display.ShowField(i % 2 == 0);
    display.ShowLineValue(0, std::to_string(i));
  }
  window.join();
  display.LayoutPanes();
  EXPECT_EQ(Text(110), "199");
  EXPECT_EQ(At(110), (Rect{54, 89, 90, 18}));
}

}  // namespace
}  // namespace tabulex
