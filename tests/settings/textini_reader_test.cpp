// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/settings/model_text.h"

namespace tabulex {
namespace {

using testkit::Describe;
using testkit::Escaped;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (const int b : bytes) text += static_cast<char>(b);
  return text;
}

struct KeyLineCase {
  const char* line;  // in an application, followed by `more`
  const char* more;  // continuation lines, if any
  std::string key;
  std::string value;
};

// Key lines and the bytes they give.
const std::vector<KeyLineCase> KeyLineCases = {
    {"k=5", "", "k", Bytes({5, 0, 0, 0})},
    {"k = 5", "", "k ", "5"},
    {"k=(X) 0A ff", "", "k", Bytes({10, 255})},
    {"k=(2) 1 65535 65536", "", "k", Bytes({1, 0, 255, 255, 0, 0})},
    {"k=(0) 1 2", "", "k", ""},
    {"k=()7", "", "k", ""},
    {"k=(X)", "", "k", "(X)"},
    {"k=-1", "", "k", "-1"},
    {"k='abc' + 'def'", "", "k", "abcdef"},
    {"k=abc def", "", "k", "abc"},
    {"k='it''s'", "", "k", "it"},
    {"k=''0", "", "k", std::string(1, '\0')},
    {"k=", "", "k", ""},
    {"k=12+", "34 +\n5 x", "k", Bytes({12, 0, 0, 0, 34, 0, 0, 0, 5, 0, 0, 0})},
    {"k='abc' +", "'def'", "k", "abcdef"},
    // Digits beyond the base, overflow modulo the width, wide numbers.
    {"k=(x) zZ 10", "", "k", Bytes({0x53, 0x10})},
    {"k=4294967297", "", "k", Bytes({1, 0, 0, 0})},
    {"k=(1)300", "", "k", Bytes({44})},
    {"k=(9) 4722366482869645213695", "", "k", std::string(9, '\xFF')},
    {"k=(65) 1", "", "k", "(65)"},  // wider than a number list may be: a string
    // Whether the text qualifies as a number list.
    {"k= 5", "", "k", "5"},
    {"k=1 2 x", "", "k", "1"},
    {"k=12 +x", "", "k", "12x"},
    {"k=(X)  1f +", "   02 + rest ignored\n03", "k", Bytes({0x1F, 2, 3})},
    {"k=1 +", "[/a]", "k", Bytes({1, 0, 0, 0})},  // the list ends at '[' (the line is used up)
    // String pieces.
    {"k=\"say 'hi'\"", "", "k", "say 'hi'"},
    {"k='abc'0", "", "k", std::string("abc\0", 4)},
    {"k='abc' 0 junk", "", "k", std::string("abc\0", 4)},
    {"k='unterminated", "", "k", "unterminated"},
    {"k='a' + \"b\" +", "c", "k", "abc"},
    {"k='ab\x1A"
     "cd' + 'x'",
     "", "k", "ab"},
    {"k=a=b", "", "k", "a=b"},
    {"=v", "", "", "v"},
    {"k='a b'  +  ", "  ' c'", "k", "a b c"},
};

TEST(TextIniReader, KeyLinesGiveTheirBytes) {
  for (const KeyLineCase& c : KeyLineCases) {
    SCOPED_TRACE(Escaped(c.line));
    const std::string file = std::string("[a]\r\n   ") + c.line + "\r\n" + c.more + "\r\n";
    const TextIniModel model = ReadTextIniBytes(file);
    const TextIniKey* key = model.FindKey("a", c.key);
    ASSERT_NE(key, nullptr) << Describe(model);
    EXPECT_EQ(Escaped(key->value), Escaped(c.value));
    EXPECT_EQ(model.FindApp("a")->keys.size(), 1u) << Describe(model);
  }
}

struct FileCase {
  const char* name;
  std::string text;
  std::string model;  // as Describe() shows it
};

const std::vector<FileCase> FileCases = {
    {"first_line_not_a_header", "junk\n[a]\nk=x\n[/a]\n", ""},
    {"empty_and_blank_files", "  \r\n\n\b \n", ""},
    {"reading_ends_after_an_end_line", "[a]\nk=x\n[/a]\njunk\n[b]\nk=y\n[/b]\n", "[a] k=x\n"},
    {"header_without_end_line_is_a_block_key", "[a]\nk=x\n[b]\nk=y\n[/b]\nl=z\n[/a]\n",
     "[a] b=k=y\\x00\\x00 k=x l=z\n"},
    {"repeated_keys_last_wins_apps_merge", "[a]\nk=1x\nk=2x\n[/a]\n[b]\n[/b]\n[a]\nl=3x\n[/a]\n",
     "[a] k=2x l=3x\n[b]\n"},
    {"leading_blanks_backspaces_and_cr", "\b \b[a\r]\r\n\t\r\n  \bk=\r1x\r\n[/a]", "[a] k=1x\n"},
    {"ctrl_z_line_ends_the_input", "[a]\nk=x\n  \x1A junk\nl=y\n[/a]\n", "[a] k=x\n"},
    {"ctrl_z_line_ends_a_block", "[a]\n[b]\nx\n\x1A\ny\n", "[a] b=x\\x00\\x00\n"},
    {"line_without_equals_is_ignored", "[a]\njust words\nk=x\n[/a]\n", "[a] k=x\n"},
    {"bracket_names", "[]\n[/]\n[abc\n[/abc\n[a]b]c\n[/a]\n", "[?]\n[a]b]\n"},
    {"block_keys", "[a]\n[list]\n  alpha\n beta \n[x\n[/list]\n[e]\n[/e]\n[]\n[/]\n[/a]\n",
     "[a] ?=\\x00 e=\\x00 list=alpha\\x00beta \\x00[x\\x00\\x00\n"},
    {"names_sort_by_unsigned_bytes",
     "[b]\n[/b]\n[\xE9]\n[/\xE9]\n[B]\n[/B]\n[ab]\n[/ab]\n[a]\n[/a]\n",
     "[B]\n[a]\n[ab]\n[b]\n[\\xE9]\n"},
    {"example_file",
     "[Font]\r\n   MainFrame='8.Helv'\r\n[/Font]\r\n[Options]\r\n   Base=10\r\n   [Recent]\r\n"
     "      alpha\r\n      beta\r\n   [/Recent]\r\n   Title='Hello world'0\r\n[/Options]\r\n"
     "[WindowPos]\r\n   MainFrame=(X) 78 00 00 00 50 00 00 00\r\n[/WindowPos]\r\n",
     "[Font] MainFrame=8.Helv\n"
     "[Options] Base=\\x0A\\x00\\x00\\x00 Recent=alpha\\x00beta\\x00\\x00 Title=Hello world\\x00\n"
     "[WindowPos] MainFrame=x\\x00\\x00\\x00P\\x00\\x00\\x00\n"},
};

TEST(TextIniReader, FilesGiveTheirModels) {
  for (const FileCase& c : FileCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(ReadTextIniBytes(c.text)), c.model);
  }
}

TEST(TextIniReader, CutsLinesAndNamesToTheirLimits) {
  const std::string longApp(300, 'A');
  const std::string longKey(200, 'k');
  const std::string text = "[" + longApp + "]\n" + longKey + "=x\nv='" + std::string(600, 'v') +
                           "'\nw=" + std::string(510, ' ') + "tail\nz=1x\n[/]\n";
  const TextIniModel model = ReadTextIniBytes(text);
  const TextIniApp* app = model.FindApp(longApp.substr(0, 255));
  ASSERT_NE(app, nullptr) << Describe(model);
  EXPECT_NE(app->keys.find(longKey.substr(0, 127)), app->keys.end());
  // Of a 600-character line only the first 512 characters are read.
  EXPECT_EQ(model.FindKey(longApp.substr(0, 255), "v")->value, std::string(509, 'v'));
  EXPECT_EQ(model.FindKey(longApp.substr(0, 255), "w")->value, "");
  EXPECT_EQ(model.FindKey(longApp.substr(0, 255), "z")->value, "1x");
}

}  // namespace
}  // namespace tabulex
