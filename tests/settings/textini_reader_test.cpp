// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/settings/model_text.h"
#include "tests/support/param_names.h"

namespace tabulex {
namespace {

using testkit::Describe;
using testkit::Escaped;

// Builds the expected value from numbers, so a zero byte is kept as an ordinary character. A plain
// string literal converted to std::string would end at its first zero, and "\x00" cases such as
// {5, 0, 0, 0} would shrink to one byte.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (const int b : bytes) text += static_cast<char>(b);
  return text;
}

// One row is a key line, its continuation and the single key that must come out of them. The
// expected sides are std::string because they may hold zero bytes, while the input texts are C
// strings and cannot.
struct KeyLineCase {
  const char* name;
  const char* line;  // in an application, followed by `more`
  // An empty text still puts a blank line after the key line. Several continuation lines go into
  // one text with "\n" between them, as in "34 +\n5 x".
  const char* more;  // continuation lines, if any
  // Looked up exactly as written, so a blank that belongs to the name must be here too: "k = 5" is
  // found under "k ", not "k".
  std::string key;
  // Raw bytes, the low byte of a number first. Digits count by their place even beyond the base: z
  // is 35, so "zZ" in base 16 is 35 * 16 + 35 = 595 = 0x253, and one byte keeps 0x53. In the same
  // way 300 in one byte leaves 300 - 256 = 44.
  std::string value;
};

// Key lines and the bytes they give.
const std::vector<KeyLineCase> KeyLineCases = {
    {"decimal_number_is_four_bytes", "k=5", "", "k", Bytes({5, 0, 0, 0})},
    {"blank_before_equals_belongs_to_the_key", "k = 5", "", "k ", "5"},
    {"hex_bytes", "k=(X) 0A ff", "", "k", Bytes({10, 255})},
    {"two_byte_numbers", "k=(2) 1 65535 65536", "", "k", Bytes({1, 0, 255, 255, 0, 0})},
    {"width_0_gives_no_bytes", "k=(0) 1 2", "", "k", ""},
    {"empty_width_gives_no_bytes", "k=()7", "", "k", ""},
    {"hex_prefix_alone_is_a_string", "k=(X)", "", "k", "(X)"},
    {"minus_sign_makes_a_string", "k=-1", "", "k", "-1"},
    {"quoted_pieces_joined", "k='abc' + 'def'", "", "k", "abcdef"},
    {"bare_string_ends_at_a_blank", "k=abc def", "", "k", "abc"},
    {"doubled_apostrophe_ends_the_piece", "k='it''s'", "", "k", "it"},
    {"empty_string_with_nul", "k=''0", "", "k", std::string(1, '\0')},
    {"empty_value", "k=", "", "k", ""},
    {"numbers_continue_on_the_next_lines", "k=12+", "34 +\n5 x", "k",
     Bytes({12, 0, 0, 0, 34, 0, 0, 0, 5, 0, 0, 0})},
    {"string_continues_on_the_next_line", "k='abc' +", "'def'", "k", "abcdef"},
    // Digits beyond the base, overflow modulo the width, wide numbers.
    {"letters_beyond_base_16", "k=(x) zZ 10", "", "k", Bytes({0x53, 0x10})},
    {"number_beyond_four_bytes_wraps", "k=4294967297", "", "k", Bytes({1, 0, 0, 0})},
    {"number_beyond_one_byte_wraps", "k=(1)300", "", "k", Bytes({44})},
    {"nine_byte_number", "k=(9) 4722366482869645213695", "", "k", std::string(9, '\xFF')},
    // Wider than a number list may be: a string.
    {"width_above_the_limit_is_a_string", "k=(65) 1", "", "k", "(65)"},
    // Whether the text qualifies as a number list.
    {"blank_before_a_number_makes_a_string", "k= 5", "", "k", "5"},
    {"a_letter_makes_a_bare_string", "k=1 2 x", "", "k", "1"},
    {"plus_joins_bare_pieces", "k=12 +x", "", "k", "12x"},
    {"hex_list_continues_past_an_ignored_rest", "k=(X)  1f +", "   02 + rest ignored\n03", "k",
     Bytes({0x1F, 2, 3})},
    // The list ends at '[' (the line is used up).
    {"list_ends_at_a_bracket_line", "k=1 +", "[/a]", "k", Bytes({1, 0, 0, 0})},
    // String pieces.
    {"double_quoted_piece", "k=\"say 'hi'\"", "", "k", "say 'hi'"},
    {"string_with_nul", "k='abc'0", "", "k", std::string("abc\0", 4)},
    {"nul_mark_after_a_blank", "k='abc' 0 junk", "", "k", std::string("abc\0", 4)},
    {"unterminated_quote", "k='unterminated", "", "k", "unterminated"},
    {"mixed_quotes_and_a_bare_continuation", "k='a' + \"b\" +", "c", "k", "abc"},
    {"ctrl_z_ends_the_value",
     "k='ab\x1A"
     "cd' + 'x'",
     "", "k", "ab"},
    {"second_equals_is_in_the_value", "k=a=b", "", "k", "a=b"},
    {"empty_key", "=v", "", "", "v"},
    {"blanks_around_plus_and_continuation", "k='a b'  +  ", "  ' c'", "k", "a b c"},
};

class KeyLineTest : public ::testing::TestWithParam<KeyLineCase> {};

// Wraps the row in an application, reads it and compares the value of the one key. No end line is
// added, so unless a row brings its own "[/a]", the value and the application end with the input.
TEST_P(KeyLineTest, GivesItsBytes) {
  const KeyLineCase& c = GetParam();
  const std::string file = std::string("[a]\r\n   ") + c.line + "\r\n" + c.more + "\r\n";
  const TextIniModel model = ReadTextIniBytes(file);
  const TextIniKey* key = model.FindKey("a", c.key);
  // Stops the row here, since the key is dereferenced below; the message shows what was read
  // instead.
  ASSERT_NE(key, nullptr) << Describe(model);
  // Both sides are escaped so that a failure prints zero and other unprintable bytes readably.
  EXPECT_EQ(Escaped(key->value), Escaped(c.value));
  // Fails a row whose value is right but whose line or continuation also produced a second key.
  EXPECT_EQ(model.FindApp("a")->keys.size(), 1u) << Describe(model);
}

INSTANTIATE_TEST_SUITE_P(TextIniReader, KeyLineTest, ::testing::ValuesIn(KeyLineCases),
                         testkit::RowName{});

// One row is a whole file and the complete model expected from it. An empty model text means that
// not even an application was read.
struct FileCase {
  const char* name;
  std::string text;
  std::string model;  // as Describe() shows it
};

// In the expected texts an empty name shows as "?" and unprintable bytes as \xNN. A bracketed line
// inside an application opens a block, whose value is each line followed by a zero byte and one
// more zero at the end: the single line "x" gives x\x00\x00, an empty block just \x00. Names run
// to the last bracket, so "[a]b]c" names "a]b".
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

class FileTest : public ::testing::TestWithParam<FileCase> {};

// Comparing the full description also catches applications or keys that should not be there, and a
// wrong sort order.
TEST_P(FileTest, GivesItsModel) {
  EXPECT_EQ(Describe(ReadTextIniBytes(GetParam().text)), GetParam().model);
}

INSTANTIATE_TEST_SUITE_P(TextIniReader, FileTest, ::testing::ValuesIn(FileCases),
                         testkit::RowName{});

// Each over-long part goes into one file, so the test also shows that a cut line does not disturb
// the lines after it. Names are looked up by their cut form: 255 characters for an application,
// 127 for a key.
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
  // "w=" and 510 blanks fill the 512 characters exactly, so "tail" is cut off and only blanks
  // remain, which give an empty value.
  EXPECT_EQ(model.FindKey(longApp.substr(0, 255), "w")->value, "");
  // The letter makes "1x" a string; a bare 1 would be stored as a four-byte number.
  EXPECT_EQ(model.FindKey(longApp.substr(0, 255), "z")->value, "1x");
}

// Serves both the input texts and the expected descriptions of the limit rows; zero times gives an
// empty text.
std::string Repeated(std::string_view line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// One row is a file, the limit for its model and what must have been read when reading stops. The
// limit measures the model and not the file: fifty lines of the same key with eight bytes cost 129
// + 129 + 8 = 266, as a single one would.
struct LimitCase {
  const char* name;
  std::string text;
  uint64_t limit;
  bool whole;         // read to its end within the limit
  // After an early stop this holds what was complete by then. The value that passes the limit is
  // left out along with its key, and so is everything after it, which the "z=after" lines check.
  std::string model;  // what was read, as Describe() shows it
};

// An application or key costs its name and 128 bytes, a value its bytes:
// "[a]" with "k=xx" is 129 + 131.
const std::vector<LimitCase> LimitCases = {
    {"exactly_the_limit", "[a]\nk=xx\n[/a]\n", 260, true, "[a] k=xx\n"},
    {"one_byte_over", "[a]\nk=xx\n[/a]\n", 259, false, "[a]\n"},
    {"applications_count", "[a]\n[/a]\n[b]\n[/b]\n[c]\n[/c]\n", 258, false, "[a]\n[b]\n"},
    {"a_repeated_key_counts_its_last_value", "[a]\n" + Repeated("k=xxxxxxxx\n", 50) + "[/a]\n", 266,
     true, "[a] k=xxxxxxxx\n"},
    {"a_growing_number_list_stops_the_reading",
     "[a]\nk=(64) 1 +\n" + Repeated("1 +\n", 100) + "1\nz=after\n[/a]\n[b]\n[/b]\n", 2000, false,
     "[a]\n"},
    {"a_growing_string_stops_the_reading",
     "[a]\nk='abc' +\n" + Repeated("'" + std::string(100, 'x') + "' +\n", 100) +
         "'end'\nz=after\n[/a]\n",
     2000, false, "[a]\n"},
    {"a_growing_block_stops_the_reading",
     "[a]\n[k]\n" + Repeated(std::string(100, 'x') + "\n", 100) + "[/k]\nz=after\n[/a]\n", 2000,
     false, "[a]\n"},
    {"the_same_file_under_a_larger_limit",
     "[a]\nk=(64) 1 +\n" + Repeated("1 +\n", 100) + "1\nz=1x\n[/a]\n", 200000, true,
     "[a] k=" + Repeated("\\x01" + Repeated("\\x00", 63), 102) + " z=1x\n"},
};

class LimitTest : public ::testing::TestWithParam<LimitCase> {};

// Calls the reader with an explicit limit on lines taken from memory. The model is filled through
// the reference even when the result is false, so the partial content can be compared as well.
TEST_P(LimitTest, StopsWhereTheModelWouldPassTheLimit) {
  MemoryByteStream stream(GetParam().text);
  IniLineReader lines(RawLinesOfStream(stream));
  TextIniModel model;
  // Must run before the comparison below, as it fills the model. It does not end the test on
  // failure, so a wrong result and a wrong model are both reported.
  EXPECT_EQ(ReadTextIni(lines, model, GetParam().limit), GetParam().whole);
  EXPECT_EQ(Describe(model), GetParam().model);
}

INSTANTIATE_TEST_SUITE_P(TextIniReader, LimitTest, ::testing::ValuesIn(LimitCases),
                         testkit::RowName{});

}  // namespace
}  // namespace tabulex
