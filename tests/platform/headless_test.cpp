// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory window system: dialogs from templates, conversions, message
// boxes, text updates from many threads; and the counting sound device.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/counting_sound.h"
#include "platform/headless/headless_window_system.h"

namespace tabulex::platform {
namespace {

// Runs the in-memory window system and the tone counter through their public calls. One constant
// template feeds the dialog tests; each test makes its own window system and dialog, changes
// controls through ControlFromId or Find, and reads the state back. Find also gives access to what
// only the fake offers, such as its font. Two tests share one object between threads and join them
// all before comparing final values.
constexpr std::array<ControlTemplate, 3> Controls{{
    {7, ControlClass::StaticText, 1, 2, 30, 10, TextAlignment::Centre, control_style::Visible, "A"},
    {3, ControlClass::EntryField, 5, 6, 40, 9, TextAlignment::Right, control_style::ReadOnly, ""},
    {9, ControlClass::StaticText, 0, 0, 10, 10, TextAlignment::Left, control_style::Visible, "C"},
}};
// The control ids run 7, 3, 9, so a list sorted by id would differ from template order: index 1
// must hold id 3.
constexpr DialogTemplate Template{42, "Test", frame_style::TitleBar, 10, 20, 100, 50, Controls};

TEST(HeadlessDialog, MadeFromTemplateInPixels) {
  HeadlessWindowSystem ws;
  auto dialog = ws.CreateHeadlessDialog(Template);
  EXPECT_EQ(dialog->Title(), "Test");
  EXPECT_EQ(dialog->Frame(), (Rect{10 * HeadlessDialogUnitX, 20 * HeadlessDialogUnitY,
                                   100 * HeadlessDialogUnitX, 50 * HeadlessDialogUnitY}));
  ASSERT_EQ(dialog->Controls().size(), 3u);
  EXPECT_EQ(dialog->Controls()[1]->Id(), 3u);  // template order
  ASSERT_NE(dialog->ControlFromId(7), nullptr);
  EXPECT_EQ(dialog->Find(7)->Text(), "A");
  EXPECT_EQ(dialog->Find(3)->Position(), (Rect{5 * HeadlessDialogUnitX, 6 * HeadlessDialogUnitY,
                                               40 * HeadlessDialogUnitX, 9 * HeadlessDialogUnitY}));
  EXPECT_EQ(dialog->ControlFromId(8), nullptr);
}

TEST(HeadlessDialog, SizingKeepsBottomLeftCorner) {
  HeadlessWindowSystem ws;
  auto dialog = ws.CreateHeadlessDialog(Template);
  const Rect before = dialog->Frame();
  dialog->SetSize(300, 120);
  // SetSize takes pixels, not dialog units: 300 by 120 comes back unscaled, and x and y stay as
  // the template placed them.
  EXPECT_EQ(dialog->Frame(), (Rect{before.x, before.y, 300, 120}));
  dialog->ControlFromId(9)->SetPosition(Rect{4, 5, 6, 7});
  EXPECT_EQ(dialog->Find(9)->Position(), (Rect{4, 5, 6, 7}));
}

TEST(HeadlessDialog, FontMetricsAndConversionPerControl) {
  HeadlessWindowSystem ws;
  auto dialog = ws.CreateHeadlessDialog(Template);
  FakeFont font;
  font.metrics = {10, 8, 3, 14, 0};
  font.worldToDeviceScale = 3;
  dialog->Find(7)->SetFakeFont(font);
  Control* scaled = dialog->ControlFromId(7);
  EXPECT_EQ(scaled->QueryFontMetrics().emHeight, 14);
  // The font was set on control 7 alone, so control 3 must still report the metrics of a default
  // FakeFont.
  EXPECT_EQ(dialog->ControlFromId(3)->QueryFontMetrics().emHeight, FakeFont{}.metrics.emHeight);

  std::array<Point, 2> points{{{2, 5}, {0, 1}}};
  // Points are converted in place. With scale 3, {2, 5} becomes {6, 15} and {0, 1} becomes {0, 3}.
  ASSERT_TRUE(scaled->ConvertWorldToDevice(points));
  EXPECT_EQ(points[0], (Point{6, 15}));
  EXPECT_EQ(points[1], (Point{0, 3}));

  font.conversionFails = true;
  dialog->Find(7)->SetFakeFont(font);
  // A second successful conversion would have given {18, 45}; a failing one must not write to the
  // points at all.
  EXPECT_FALSE(scaled->ConvertWorldToDevice(points));
  EXPECT_EQ(points[0], (Point{6, 15}));  // left as they were
}

TEST(HeadlessWindowSystem, MessageBoxesAreRecorded) {
  HeadlessWindowSystem ws;
  auto dialog = ws.CreateDialog(Template);
  ws.ShowMessageBox(dialog.get(), "first", MessageBoxKind::Plain);
  ws.ShowMessageBox(nullptr, "second", MessageBoxKind::Error);
  auto boxes = ws.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].owner, dialog.get());
  EXPECT_EQ(boxes[0].text, "first");
  EXPECT_EQ(boxes[1].owner, nullptr);
  EXPECT_EQ(boxes[1].kind, MessageBoxKind::Error);
}

// Texts set from several threads while others read and place controls: every
// thread's last text stands, in the order it set them.
TEST(HeadlessDialog, TextsFromManyThreads) {
  HeadlessWindowSystem ws;
  auto dialog = ws.CreateHeadlessDialog(Template);
  const ControlId ids[] = {7, 3, 9};
  std::vector<std::thread> writers;
  for (ControlId id : ids) {
    // The id is captured by value because the loop variable is gone once the loop moves on; the
    // dialog is captured by reference and outlives the joins.
    writers.emplace_back([&, id] {
      Control* c = dialog->ControlFromId(id);
      for (int i = 1; i <= 2000; ++i) {
        c->SetText(std::to_string(i));
        c->SetPosition(Rect{i, i, i, i});
      }
    });
  }
  std::thread reader([&] {
    for (int i = 0; i < 2000; ++i) {
      for (ControlId id : ids) {
        const std::string t = dialog->Find(id)->Text();
        // A reader may see a control's starting text, which is empty for id 3, or a whole number,
        // but no mixture of two writes. A failed assertion here returns from the lambda only, so
        // the joins still happen.
        const bool number = !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
        ASSERT_TRUE(number || t == "A" || t == "" || t == "C") << t;
      }
      dialog->SetSize(i, i);
    }
  });
  for (auto& w : writers) w.join();
  reader.join();
  for (ControlId id : ids) {
    // Each control has a single writer whose last round is 2000, so the result does not depend on
    // how the threads interleave.
    EXPECT_EQ(dialog->Find(id)->Text(), "2000");
    EXPECT_EQ(dialog->Find(id)->Position(), (Rect{2000, 2000, 2000, 2000}));
  }
}

// What only the window thread may do, done from another thread while a
// window thread runs, stops the program, as a real window system would go
// wrong; on the window thread, and while no loop runs, it is done.
struct WindowCall {
  const char* name;
  void (*call)(HeadlessWindowSystem& ws, HeadlessDialog& dialog);
};
constexpr WindowCall WindowCalls[] = {
    {"Frame", [](HeadlessWindowSystem&, HeadlessDialog& d) { (void)d.Frame(); }},
    {"SetSize", [](HeadlessWindowSystem&, HeadlessDialog& d) { d.SetSize(10, 10); }},
    {"MoveTo",
     [](HeadlessWindowSystem&, HeadlessDialog& d) {
       d.MoveTo({1, 2});
     }},
    {"ControlFromId", [](HeadlessWindowSystem&, HeadlessDialog& d) { (void)d.ControlFromId(7); }},
    {"Show", [](HeadlessWindowSystem&, HeadlessDialog& d) { d.Show(); }},
    {"SetHandler", [](HeadlessWindowSystem&, HeadlessDialog& d) { d.SetHandler(nullptr); }},
    {"ShowMessageBox",
     [](HeadlessWindowSystem& ws, HeadlessDialog& d) {
       ws.ShowMessageBox(&d, "text", MessageBoxKind::Plain);
     }},
    {"ShowModelessDialog",
     [](HeadlessWindowSystem& ws, HeadlessDialog&) { ws.ShowModelessDialog(Template); }},
    {"Alarm", [](HeadlessWindowSystem& ws, HeadlessDialog&) { ws.Alarm(); }},
};

TEST(HeadlessWindowThreadDeathTest, WindowCallsOffTheWindowThreadStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const WindowCall& c : WindowCalls) {
    HeadlessWindowSystem ws;
    auto dialog = ws.CreateHeadlessDialog(Template);
    c.call(ws, *dialog);  // no loop runs yet
    ws.StartWindowThread();
    ws.RunOnWindowThread([&] { c.call(ws, *dialog); });
    EXPECT_DEATH(c.call(ws, *dialog), std::string(c.name) + " called off the window thread")
        << c.name;
  }
}

// Work from another thread while no loop runs is done in that thread; a
// loop that starts meanwhile (as a calculator task gives its first texts
// while the window thread is still on its way to the loop) waits until it
// is done, so that none of it overlaps the loop.
TEST(HeadlessWindowThread, ALoopWaitsForWorkDoneOutsideIt) {
  HeadlessWindowSystem ws;
  auto dialog = ws.CreateHeadlessDialog(Template);
  std::atomic<bool> inside{false};
  std::promise<void> begun;
  std::thread caller([&] {
    ws.RunOnWindowThreadLater([&] {
      inside = true;
      begun.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      dialog->SetSize(10, 10);  // would stop the program inside a running loop
      inside = false;
    });
  });
  begun.get_future().wait();
  ws.StartWindowThread();  // returns once the loop runs
  EXPECT_FALSE(inside.load());
  caller.join();
}

TEST(CountingSound, CountsEachToneFromAnyThread) {
  CountingSound sound;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        sound.Beep(60, 100);
        sound.Beep(5000, 2);
        sound.Beep(5000, 2);
      }
    });
  }
  for (auto& t : threads) t.join();
  sound.Beep(60, 99);  // neither tone
  sound.Beep(440, 100);
  // Four threads of 1000 rounds give 4000 tones of 60/100 and, at two a round, 8000 of 5000/2. A
  // lost update would lower a count.
  EXPECT_EQ(sound.ErrorBeeps(), 4000u);
  EXPECT_EQ(sound.KeyClicks(), 8000u);
  // Both numbers must match: 60/99 shares only the first with the error beep and 440/100 only the
  // second, so both land here.
  EXPECT_EQ(sound.OtherTones(), 2u);
}

}  // namespace
}  // namespace tabulex::platform
