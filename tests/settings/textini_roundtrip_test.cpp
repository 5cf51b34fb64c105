// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Property tests of the reader and writer together: every model with names
// that the format can hold (names no key line holds under block values
// included) is written and read back unchanged, and the reader
// takes any input without crashing or hanging.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "settings/textini_reader.h"
#include "settings/textini_writer.h"
#include "tests/settings/model_text.h"
#include "tests/settings/writable_names.h"

namespace tabulex {
namespace {

using testkit::Describe;
using testkit::HasWritableNames;
using testkit::IsWritableAppName;
using testkit::IsWritableKeyName;

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  bool OneIn(size_t n) { return Below(n) == 0; }

  // Printable characters, often those that matter to the format.
  char TextChar() {
    static constexpr std::string_view Tricky = " '\"+0()[]/=Xx9?";
    return OneIn(3) ? Tricky[Below(Tricky.size())] : static_cast<char>(32 + Below(95));
  }

  std::string Text(size_t maxLength) {
    std::string text;
    const size_t length = Below(maxLength + 1);
    for (size_t i = 0; i < length; ++i) text += TextChar();
    return text;
  }

  // Text that a reader might take for a number list.
  std::string NumberLike() {
    static constexpr std::string_view Prefixes[] = {"", "(X)", "(x)", "(2)", "()", "(1) ", "(X) "};
    std::string text(Prefixes[Below(std::size(Prefixes))]);
    const size_t digits = 5 + Below(8);
    for (size_t i = 0; i < digits; ++i) text += "0123456789abcfXZ"[Below(OneIn(2) ? 10 : 16)];
    if (OneIn(3)) text += '+';
    return OneIn(4) ? text + Text(10) : text;
  }

  std::string Binary(size_t maxLength) {
    std::string bytes;
    const size_t length = Below(maxLength + 1);
    for (size_t i = 0; i < length; ++i)
      bytes += static_cast<char>(OneIn(4) ? "\0\n\r\x1A\b\xFF"[Below(6)] : Below(256));
    return bytes;
  }

  std::string Name(size_t maxLength, bool (*writable)(std::string_view)) {
    for (;;) {
      std::string name = OneIn(20) ? std::string(maxLength, 'n') : Text(OneIn(4) ? maxLength : 12);
      if (OneIn(10) && !name.empty()) name[0] = static_cast<char>(0x80 + Below(128));
      if (writable(name)) return name;
    }
  }

  // What a block reads back as: lines of any bytes but NUL and line breaks,
  // up to the full line buffer, none beginning as the reader would skip or
  // end; or no lines at all.
  std::string BlockValue() {
    std::string list;
    const size_t count = Below(5);
    for (size_t i = 0; i < count; ++i) {
      std::string line = OneIn(6) ? std::string(505 + Below(8), 'b') : Text(40);
      if (OneIn(4)) line += static_cast<char>(OneIn(2) ? 0x80 + Below(128) : 1 + Below(9));
      if (OneIn(5)) line = "[" + line;
      if (line.empty() || line[0] == ' ' || line.substr(0, 2) == "[/") line.insert(0, 1, 'x');
      list += line.substr(0, 512) + '\0';
    }
    return list + '\0';
  }

  // A name that only a block header holds.
  std::string BlockOnlyName() {
    static constexpr std::string_view Starts[] = {" ", "\b", "[", "\x1A", "=", "x="};
    std::string name = OneIn(5) ? std::string(128 + Below(128), 'n')
                                : std::string(Starts[Below(std::size(Starts))]) + Text(12);
    return name.substr(0, MaxBracketName);
  }

  std::string Value() {
    switch (Below(9)) {
      case 0: return "";
      case 1: return Binary(300);
      case 2: return Binary(4);
      case 3: return Text(OneIn(4) ? 700 : 300);  // blanks, quotes, long strings
      case 4: return Text(80) + '\0';             // string with its NUL
      case 5: {                                   // list of strings
        std::string list;
        const size_t count = 1 + Below(5);
        for (size_t i = 0; i < count; ++i) {
          std::string s = OneIn(10) ? std::string(500 + Below(20), 's') : Text(40);
          if (OneIn(5)) s = "[/" + s;
          if (s.empty()) s = "x";
          list += s + '\0';
        }
        return list + '\0';
      }
      case 6: return std::string(Below(10), '\0');
      case 7: return NumberLike();
      default: return Text(60) + static_cast<char>(0x80 + Below(128)) + Text(60);
    }
  }

 private:
  std::mt19937 random_;
};

TEST(TextIniRoundTrip, RandomModelsReadBackUnchanged) {
  for (uint32_t seed = 1; seed <= 600; ++seed) {
    Generator gen(seed);
    TextIniModel model;
    const size_t apps = 1 + gen.Below(4);
    for (size_t a = 0; a < apps; ++a) {
      const std::string app = gen.Name(255, IsWritableAppName);
      model.FindOrAddApp(app);
      const size_t keys = gen.Below(8);
      for (size_t k = 0; k < keys; ++k) {
        if (gen.OneIn(4)) {
          model.Store(app, gen.BlockOnlyName(), gen.BlockValue());
        } else {
          model.Store(app, gen.Name(127, IsWritableKeyName), gen.Value());
        }
      }
    }
    ASSERT_TRUE(HasWritableNames(model));
    const std::string text = FormatTextIni(model);
    const TextIniModel again = ReadTextIniBytes(text);
    ASSERT_EQ(Describe(again), Describe(model)) << "seed " << seed << "\n"
                                                << testkit::Escaped(text);
  }
}

// Random input, biased towards the format's own characters, never crashes or
// hangs the reader; a model read from it with names the writer can hold reads
// back unchanged after writing.
TEST(TextIniRoundTrip, ReaderTakesAnyInput) {
  static constexpr std::string_view Pieces[] = {
      "[",    "]",
      "[/",   "=",
      "(X)",  "(2)",
      "(",    ")",
      "'",    "\"",
      "+",    "0",
      "9",    "f",
      "Z",    " ",
      "\r",   "\n",
      "\r\n", "\x1A",
      "\b",   std::string_view("\0", 1),
      "\xFF", "k",
      "app",  "   ",
  };
  std::mt19937 random(42);
  for (int run = 0; run < 3000; ++run) {
    std::string input;
    const size_t pieces = random() % 200;
    for (size_t i = 0; i < pieces; ++i) {
      input += random() % 8 == 0 ? std::string(1, static_cast<char>(random()))
                                 : std::string(Pieces[random() % std::size(Pieces)]);
    }
    const TextIniModel model = ReadTextIniBytes(input);
    if (!HasWritableNames(model)) continue;
    ASSERT_EQ(Describe(ReadTextIniBytes(FormatTextIni(model))), Describe(model))
        << "input " << testkit::Escaped(input);
  }
}

}  // namespace
}  // namespace tabulex
