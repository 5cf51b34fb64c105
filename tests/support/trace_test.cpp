// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The trace's cursor logic on a screen held in memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/trace.h"
#include "tests/support/param_names.h"

namespace tabulex {
namespace {

// Shows where the trace puts its text: a TraceWriter draws on a screen kept as strings, and the
// tests compare the rows, the scroll count and the writer's own row and column. Writing starts at
// the position the screen was built with. An untouched cell holds a dot and a row brought in by
// scrolling holds spaces, so untouched, blanked and written cells can be told apart.
class MemoryScreen final : public platform::CharacterScreen {
 public:
  MemoryScreen(uint32_t columns, uint32_t rows, platform::ScreenPosition start = {})
      : columns_(columns), start_(start), cells_(rows, std::string(columns, '.')) {}

  uint32_t Columns() const override { return columns_; }
  uint32_t Rows() const override { return static_cast<uint32_t>(cells_.size()); }
  platform::ScreenPosition StartCursor() const override { return start_; }

  void WriteAt(platform::ScreenPosition at, std::string_view text) override {
    // The fatal assertion returns at once, so text crossing the edge fails the test and leaves the
    // row alone; replace() would otherwise lengthen the row. Ending exactly at the edge is
    // allowed.
    ASSERT_LE(at.column + text.size(), columns_) << "a write past the right edge";
    cells_.at(at.row).replace(at.column, text.size(), text);
  }
  void MoveCursor(platform::ScreenPosition to) override { cursor_ = to; }
  void ScrollUp() override {
    cells_.erase(cells_.begin());
    cells_.push_back(std::string(columns_, ' '));
    // One row went and one came, so Rows() - 1 is still the bottom row.
    cursor_ = {Rows() - 1, 0};
    ++scrolls_;
  }

  const std::string& Row(uint32_t r) const { return cells_.at(r); }
  platform::ScreenPosition Cursor() const { return cursor_; }
  int Scrolls() const { return scrolls_; }

 private:
  uint32_t columns_;
  platform::ScreenPosition start_;
  std::vector<std::string> cells_;
  platform::ScreenPosition cursor_;
  int scrolls_ = 0;
};

// From row 3, column 0, the 100 characters split into 80 on row 3 and 20 on row 4, whose other 60
// cells keep their dots.
TEST(TraceWriterTest, LongTextWrapsAtTheRightEdge) {
  MemoryScreen screen(80, 25, {3, 0});
  TraceWriter trace(screen);
  std::string message;
  for (int i = 0; i < 100; ++i) message += static_cast<char>('A' + i % 26);
  trace.String(message);
  EXPECT_EQ(screen.Row(3), message.substr(0, 80));
  EXPECT_EQ(screen.Row(4).substr(0, 20), message.substr(80));
  EXPECT_EQ(screen.Row(4).substr(20), std::string(60, '.'));
  EXPECT_EQ(trace.Row(), 4u);
  EXPECT_EQ(trace.Column(), 20u);
}

// Four characters from column 6 fill columns 6 to 9. The column then reads 10, one past the last
// cell, and the row changes only when "!" needs a place.
TEST(TraceWriterTest, TextEndingAtTheEdgeWrapsOnlyWithTheNextCharacter) {
  MemoryScreen screen(10, 5, {0, 6});
  TraceWriter trace(screen);
  trace.String("wxyz");
  EXPECT_EQ(trace.Row(), 0u);
  EXPECT_EQ(trace.Column(), 10u);
  trace.Char('!');
  EXPECT_EQ(screen.Row(0), "......wxyz");
  EXPECT_EQ(screen.Row(1), "!.........");
}

// With three rows, the first new line goes from row 1 to row 2 without scrolling. The second has
// no row below, so "ab" moves up to row 0 and "last" to row 1.
TEST(TraceWriterTest, NewLineMovesDownThenScrollsAtTheBottom) {
  MemoryScreen screen(8, 3, {1, 4});
  TraceWriter trace(screen);
  trace.String("ab");
  trace.NewLine();
  EXPECT_EQ(screen.Cursor().row, 2u);
  EXPECT_EQ(screen.Cursor().column, 0u);
  EXPECT_EQ(screen.Scrolls(), 0);
  trace.String("last");
  trace.NewLine();
  EXPECT_EQ(screen.Scrolls(), 1);
  EXPECT_EQ(screen.Row(0), "....ab..");
  EXPECT_EQ(screen.Row(1), "last....");
  EXPECT_EQ(screen.Row(2), "        ");
  EXPECT_EQ(trace.Row(), 2u);
  EXPECT_EQ(trace.Column(), 0u);
  trace.String("next");
  EXPECT_EQ(screen.Row(2), "next    ");
}

struct WriteCase {
  const char* name;
  void (*write)(TraceWriter&);
  std::string shown;
};
const WriteCase WriteCases[] = {
    {"zero", [](TraceWriter& t) { t.Cardinal(0); }, "0"},
    {"largest", [](TraceWriter& t) { t.Cardinal(4294967295u); }, "4294967295"},
    {"no leading zeros", [](TraceWriter& t) { t.Cardinal(1000); }, "1000"},
    {"text ends at its NUL", [](TraceWriter& t) { t.String(std::string_view("ab\0cd", 5)); }, "ab"},
    {"empty text", [](TraceWriter& t) { t.String(""); }, ""},
};

class TraceWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(TraceWriteTest, EndsWhereExpected) {
  MemoryScreen screen(20, 2);
  TraceWriter trace(screen);
  GetParam().write(trace);
  const std::string& shown = GetParam().shown;
  // Compares one cell more than the text: for 1000 the row must begin "1000.", so a surplus
  // character after it fails too.
  EXPECT_EQ(screen.Row(0).substr(0, shown.size() + 1), shown + ".");
  EXPECT_EQ(trace.Column(), shown.size());
}

INSTANTIATE_TEST_SUITE_P(NumbersAndStrings, TraceWriteTest, ::testing::ValuesIn(WriteCases),
                         testkit::RowName{});

// The last row counts from 0, hence 24 for 25 rows.
TEST(TraceWriterTest, AScreenWithoutASizeCountsAs80By25) {
  MemoryScreen screen(0, 0);
  // Only the writer's view is tested here; nothing is written.
  TraceWriter trace(screen);
  EXPECT_EQ(trace.Columns(), 80u);
  EXPECT_EQ(trace.LastRow(), 24u);
}

}  // namespace
}  // namespace tabulex
