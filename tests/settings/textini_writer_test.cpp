// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/textini_format.h"
#include "settings/textini_reader.h"
#include "tests/settings/model_text.h"
#include "tests/support/param_names.h"

namespace tabulex {
namespace {

using testkit::Describe;
using testkit::Escaped;

// Checks how settings are turned into text, mostly against exact expected strings. The first table
// sends one key at a time through FormatKey; the tests after it build whole models, write them
// with FormatTextIni and in two cases read the text back to show that nothing was lost. The rest
// covers format files: their settings change the form and width stored in a model's keys, the same
// two fields that steer FormatKey in the first table. Each test builds its own model, so the order
// of the tests does not matter.
struct ValueCase {
  const char* name;
  std::string key;
  // A std::string rather than a char pointer, because many values hold NUL bytes and are built
  // with an explicit length.
  std::string value;
  // The form asked for, which the writer may overrule: String for a value with a line break comes
  // out as hexadecimal bytes, and Numbers under the name "[n" as a block.
  ValueForm form;
  // Bytes per number when the form is Numbers: 8 bytes at width 4 give "1 2". A width of 0, or one
  // that does not divide the value's size, such as 2 for 5 bytes, falls back to the automatic
  // form.
  uint32_t width;
  std::string text;  // the exact lines written
};

const ValueForm Auto = ValueForm::Automatic;
// The length is needed: without it the string would end at the first NUL and hold one byte instead
// of eight.
const std::string Hex8("\x78\0\0\0\x50\0\0\0", 8);
// With the indent of 3 and "=(X)" this key already takes 87 columns, past the wrap at 80, so its
// row shows that the first byte still stays beside the key.
const std::string Key80(80, 'K');

// Values and the exact text the writer produces for them.
const std::vector<ValueCase> ValueCases = {
    // Automatic forms.
    {"one_text_byte_is_a_number", "k", "a", Auto, 1, "   k=(1)97\r\n"},
    {"two_bytes", "k", "\x34\x12", Auto, 1, "   k=(2)4660\r\n"},
    {"three_bytes", "k", std::string("\0\0\1", 3), Auto, 1, "   k=(3)65536\r\n"},
    {"four_bytes_no_prefix", "Base", std::string("\x0A\0\0\0", 4), Auto, 1, "   Base=10\r\n"},
    {"empty_value", "k", "", Auto, 1, "   k=\r\n"},
    {"bare_string", "k", "hello", Auto, 1, "   k=hello\r\n"},
    {"string_with_blank", "k", "hello world", Auto, 1, "   k='hello world'\r\n"},
    {"string_with_nul", "Title", std::string("Hello world\0", 12), Auto, 1,
     "   Title='Hello world'0\r\n"},
    {"bare_string_with_nul_gets_quotes", "k", std::string("hello\0", 6), Auto, 1,
     "   k='hello'0\r\n"},
    {"leading_digit_quoted", "MainFrame", "8.Helv", Auto, 1, "   MainFrame='8.Helv'\r\n"},
    {"leading_parenthesis_quoted", "k", "(abc)", Auto, 1, "   k='(abc)'\r\n"},
    {"apostrophe_in_double_quotes", "k", "it's ok", Auto, 1, "   k=\"it's ok\"\r\n"},
    {"double_quote_in_apostrophes", "k", "say \"x\"", Auto, 1, "   k='say \"x\"'\r\n"},
    {"both_quotes_split_into_pieces", "k", "say \"it's\"", Auto, 1,
     "   k='say \"it' + \"'s\" + '\"'\r\n"},
    {"61_characters_in_two_pieces", "k", std::string(61, 'x'), Auto, 1,
     "   k='" + std::string(60, 'x') + "' +\r\n          x\r\n"},
    {"eight_bytes_of_no_text", "MainFrame", Hex8, Auto, 1,
     "   MainFrame=(X) 78 00 00 00 50 00 00 00\r\n"},
    {"string_list_as_block", "Recent", std::string("alpha\0beta\0\0", 12), Auto, 1,
     "   [Recent]\r\n      alpha\r\n      beta\r\n   [/Recent]\r\n"},
    {"hex_wraps_at_column_80", "k", std::string(30, '\xAB'), Auto, 1,
     "   k=(X)" +
         [] {
           std::string s;
           // The start "   k=(X)" takes 8 columns and each byte 3, so 8 + 24 * 3 = 80 fills the
           // line exactly; the " +" comes after that.
           for (int i = 0; i < 24; ++i) s += " AB";
           return s;
         }() +
         " +\r\n    " +
         [] {
           std::string s;
           // The 6 bytes left of the 30.
           for (int i = 0; i < 6; ++i) s += " AB";
           return s;
         }() +
         "\r\n"},
    {"long_key_keeps_first_byte_on_its_line", Key80, std::string("\1\2\3\4\5", 5), Auto, 1,
     "   " + Key80 + "=(X) 01 +\r\n     02 03 04 05\r\n"},
    // Lists that would not read back as lists get hexadecimal bytes.
    {"list_string_with_leading_blank", "k", std::string(" abc\0\0", 6), Auto, 1,
     "   k=(X) 20 61 62 63 00 00\r\n"},
    {"list_string_like_an_end_line", "k", std::string("[/abc\0\0", 7), Auto, 1,
     "   k=(X) 5B 2F 61 62 63 00 00\r\n"},
    {"list_under_key_like_an_end_line", "/k", std::string("abcd\0\0", 6), Auto, 1,
     "   /k=(X) 61 62 63 64 00 00\r\n"},
    // Names no key line gives back are written as blocks when the value
    // is one, whatever its size or form; or else left out, as any line of
    // theirs could replace, swallow or end other keys.
    {"name_with_equals_as_block", "k=x", std::string("x\0\0", 3), Auto, 1,
     "   [k=x]\r\n      x\r\n   [/k=x]\r\n"},
    {"name_with_leading_blank_as_block", " sp", std::string("l1\0\0", 4), Auto, 1,
     "   [ sp]\r\n      l1\r\n   [/ sp]\r\n"},
    {"name_with_leading_bracket_as_block", "[br", std::string("q\0\0", 3), Auto, 1,
     "   [[br]\r\n      q\r\n   [/[br]\r\n"},
    {"long_name_as_block", std::string(200, 'n'), std::string("ab\0\0", 4), Auto, 1,
     "   [" + std::string(200, 'n') + "]\r\n      ab\r\n   [/" + std::string(200, 'n') + "]\r\n"},
    {"empty_block_under_such_a_name", "[e", std::string(1, '\0'), Auto, 1,
     "   [[e]\r\n   [/[e]\r\n"},
    {"block_of_any_bytes_under_such_a_name", "=", std::string("\x01\xFF\t\0\0", 5), Auto, 1,
     "   [=]\r\n      \x01\xFF\t\r\n   [/=]\r\n"},
    {"format_file_form_yields_to_the_block", "[n", std::string("ab\0\0", 4), ValueForm::Numbers, 1,
     "   [[n]\r\n      ab\r\n   [/[n]\r\n"},
    {"such_a_name_without_a_block_value_is_left_out", "[x", "abc", Auto, 1, ""},
    {"leading_blank_without_a_block_value_is_left_out", " x", "value", Auto, 1, ""},
    {"line_break_in_name_is_left_out", "a\nb", std::string("x\0\0", 3), Auto, 1, ""},
    {"too_long_for_a_block_is_left_out", std::string(256, 'n'), std::string("ab\0\0", 4), Auto, 1,
     ""},
    // Long block lines get less indent so that they fit the line buffer.
    {"block_line_of_508_indented_by_4", "k", std::string(508, 's') + std::string(2, '\0'), Auto, 1,
     "   [k]\r\n    " + std::string(508, 's') + "\r\n   [/k]\r\n"},
    {"block_line_of_512_not_indented", "k", std::string(512, 's') + std::string(2, '\0'), Auto, 1,
     "   [k]\r\n" + std::string(512, 's') + "\r\n   [/k]\r\n"},
    // Forms from a format file.
    {"omitted", "k", "anything", ValueForm::Omitted, 0, ""},
    {"numbers_of_width_1_wrap", "k", std::string(20, '\xFF'), ValueForm::Numbers, 1,
     "   k=(1)" +
         [] {
           std::string s;
           // Again 8 + 18 * 4 = 80 columns. Here the blank follows each number instead of leading
           // it, so two blanks stand before the plus sign; the other 2 of the 20 numbers go to the
           // next line.
           for (int i = 0; i < 18; ++i) s += "255 ";
           return s;
         }() +
         " +\r\n    255 255\r\n"},
    {"numbers_of_width_4", "k", std::string("\1\0\0\0\2\0\0\0", 8), ValueForm::Numbers, 4,
     "   k=1 2\r\n"},
    {"numbers_of_width_9", "k", std::string(9, '\xFF'), ValueForm::Numbers, 9,
     "   k=(9)4722366482869645213695\r\n"},
    {"numbers_width_not_dividing_is_automatic", "k", "abcde", ValueForm::Numbers, 2,
     "   k=abcde\r\n"},
    {"numbers_width_0_is_automatic", "k", "abcde", ValueForm::Numbers, 0, "   k=abcde\r\n"},
    {"string_cut_at_nul", "k", std::string("ab\0cd", 5), ValueForm::String, 1, "   k=ab\r\n"},
    {"empty_string_with_nul", "k", "", ValueForm::StringWithNul, 1, "   k=''0\r\n"},
    {"string_with_nul_of_text", "k", "abc", ValueForm::StringWithNul, 1, "   k='abc'0\r\n"},
    {"string_with_line_break_is_automatic", "k", "ab\ncd", ValueForm::String, 1,
     "   k=(X) 61 62 0A 63 64\r\n"},
    {"list_of_one_string_without_nul", "k", "abc", ValueForm::StringList, 0,
     "   [k]\r\n      abc\r\n   [/k]\r\n"},
    {"list_under_empty_key_is_automatic", "", std::string("abcd\0\0", 6), ValueForm::StringList, 0,
     "   =(X) 61 62 63 64 00 00\r\n"},
};

class ValueTextTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTextTest, IsExactlyTheWrittenText) {
  const ValueCase& c = GetParam();
  std::string text;
  // FormatKey writes the key alone, without application header or end line, so an empty expected
  // text means that the key was left out. The designated initialisers must keep the order in which
  // TextIniKey declares its members.
  FormatKey(text, c.key, TextIniKey{.value = c.value, .form = c.form, .width = c.width});
  EXPECT_EQ(Escaped(text), Escaped(c.text));
}

// Every row becomes a test of its own, with a name suffix from RowName; googletest needs these
// suffixes to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(TextIniWriter, ValueTextTest, ::testing::ValuesIn(ValueCases),
                         testkit::RowName{});

TEST(TextIniWriter, LongStringsWithQuotesStayWithinTheLineBuffer) {
  // Quotes alternating in every position give the most pieces per line.
  std::string value;
  // A piece cannot contain its own delimiter, so every character here needs a separate piece. With
  // 3 characters for each piece and 3 for each " + " between them, 200 pieces come to about 1200
  // characters, which cannot fit on one line of 512.
  for (int i = 0; i < 200; ++i) value += i % 2 ? '"' : '\'';
  TextIniModel model;
  // The long key uses up 3 + 127 + 1 = 131 columns of the first line before the value starts.
  model.Store("a", std::string(127, 'k'), value);
  const std::string text = FormatTextIni(model);
  size_t start = 0;
  // The search finds each CR LF in turn, and adding 2 steps over it, so the length checked below
  // leaves the line end out.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    EXPECT_LE(end - start, 512u);
  }
  // The length limit alone would also hold for text that had been cut short; reading it back shows
  // that the value is complete.
  EXPECT_EQ(ReadTextIniBytes(text), model);
}

TEST(TextIniWriter, BlockKeysWithNamesNoKeyLineHoldsSurviveARewrite) {
  // Lines end in LF only and blocks are barely indented, unlike the writer's own output. The blank
  // before "l1" is dropped on reading, and the empty block k=x becomes a single NUL.
  const std::string file =
      "[A]\n[k=x]\n[/k=x]\n[ sp]\n l1\n[/ sp]\n[[br]\nq\n[/[br]\n   other=5\n"
      "[" +
      std::string(200, 'n') + "]\nab\n[/" + std::string(200, 'n') + "]\n" + "[long]\n" +
      std::string(512, 'L') + "\n[/long]\n[/A]\n";
  TextIniModel model = ReadTextIniBytes(file);
  // An unrelated key is added, as when a program changes one setting and writes the file again;
  // the block keys must come through that untouched.
  model.Store("A", "z", std::string(1, '\1'));
  // Keys appear in ascending byte order, not file order: the blank of " sp" (0x20) comes before
  // '[' (0x5B), and that before the letters. The line other=5 has no width prefix and so reads as
  // four bytes.
  EXPECT_EQ(Describe(model), "[A]  sp=l1\\x00\\x00 [br=q\\x00\\x00 k=x=\\x00 long=" +
                                 std::string(512, 'L') + "\\x00\\x00 " + std::string(200, 'n') +
                                 "=ab\\x00\\x00 other=\\x05\\x00\\x00\\x00 z=\\x01\n");
  const TextIniModel again = ReadTextIniBytes(FormatTextIni(model));
  EXPECT_EQ(Describe(again), Describe(model));
}

TEST(TextIniWriter, WritesApplicationsInOrderWithTheirEndLines) {
  TextIniModel model;
  // Stored before "a" but expected after it: the text follows the order of the names, not that of
  // the calls.
  model.Store("b", "x", "value");
  model.Store("a", "y", "");
  // An application without keys still gets its header and end line.
  model.FindOrAddApp("empty");
  EXPECT_EQ(FormatTextIni(model),
            "[a]\r\n   y=\r\n[/a]\r\n[b]\r\n   x=value\r\n[/b]\r\n[empty]\r\n[/empty]\r\n");
}

TEST(TextIniWriter, GivesTheTextInPiecesThatJoinToTheWhole) {
  TextIniModel model;
  // The 1000 keys take at least 50 bytes each, so the text exceeds 50,000 bytes and a piece size
  // of 1000 has to split it.
  for (int a = 0; a < 20; ++a) {
    for (int k = 0; k < 50; ++k)
      model.Store("App" + std::to_string(a), "Key" + std::to_string(k), std::string(40, 'v'));
  }
  const std::string whole = FormatTextIni(model);
  // The smallest size, one in between, and one that the text never reaches, where the whole must
  // still arrive as a last, shorter piece.
  for (const size_t pieceBytes : {size_t{1}, size_t{1000}, whole.size() + 1}) {
    std::vector<std::string> pieces;
    EXPECT_TRUE(FormatTextIni(model, pieceBytes, [&](std::string_view piece) {
      // Copied into a string, so the test does not depend on the view staying valid after the
      // callback returns.
      pieces.emplace_back(piece);
      return true;
    }));
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_EQ(joined, whole) << pieceBytes;
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number if there were
    // no pieces.
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
      EXPECT_GE(pieces[i].size(), pieceBytes) << "no piece shorter than asked but the last";
  }
  int calls = 0;
  // The callback accepts two pieces and refuses the third. The refusal must come back as false,
  // and the count must stay at 3.
  EXPECT_FALSE(FormatTextIni(model, 1000, [&](std::string_view) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3) << "a refused piece stops the writing";
}

// One setting from a format file, whether applying it reports a change, and the form and width the
// key must have afterwards.
struct FormSettingCase {
  const char* name;
  const char* setting;
  bool changes;
  ValueForm form;
  uint32_t width;
};
// Rows that change nothing expect String and 7, the state the test starts from. A width of 0 is a
// real result too: omitted keys and string lists overwrite the 7.
const FormSettingCase FormSettingCases[] = {
    {"star omits", "*", true, ValueForm::Omitted, 0},
    {"apostrophe and 0, string with nul", "'0", true, ValueForm::StringWithNul, 1},
    {"apostrophe, string", "'", true, ValueForm::String, 1},
    {"apostrophe and more, string", "'x", true, ValueForm::String, 1},
    {"double quote, string list", "\"", true, ValueForm::StringList, 0},
    {"empty parentheses, numbers of 4", "()", true, ValueForm::Numbers, 4},
    {"hexadecimal prefix, automatic", "(X", true, ValueForm::Automatic, 1},
    {"lower-case hexadecimal prefix, automatic", "(x)", true, ValueForm::Automatic, 1},
    {"numbers of 8", "(8)", true, ValueForm::Numbers, 8},
    {"numbers of 12 unclosed", "(12", true, ValueForm::Numbers, 12},
    {"parenthesis and letter change nothing", "(a", false, ValueForm::String, 7},
    {"other text changes nothing", "abc", false, ValueForm::String, 7},
    {"empty setting changes nothing", "", false, ValueForm::String, 7},
};

class FormSettingTest : public ::testing::TestWithParam<FormSettingCase> {};

TEST_P(FormSettingTest, SetsFormAndWidth) {
  const FormSettingCase& c = GetParam();
  // No changing row expects width 7, so even a setting that leads to String again is seen to take
  // effect, by its width going from 7 to 1.
  TextIniKey key{.value = "v", .form = ValueForm::String, .width = 7};
  EXPECT_EQ(ApplyFormSetting(c.setting, key), c.changes);
  EXPECT_EQ(key.form, c.form);
  EXPECT_EQ(key.width, c.width);
}

INSTANTIATE_TEST_SUITE_P(FormatFile, FormSettingTest, ::testing::ValuesIn(FormSettingCases),
                         testkit::RowName{});

TEST(FormatFile, ChangesOnlyExistingKeysOfItsSections) {
  TextIniModel model;
  model.Store("A", "k", "v");
  model.Store("A", "l", "v");
  model.Store("B", "k", "v");
  model.Store("C", "k", "v");
  // Section A is not closed: its end is the header of B, and the line after
  // that one does not begin with '[', so reading stops there.
  const std::string format =
      "[A]\n  k=*\n  missing=*\n  no equals\n[B]\n  k=*\n[/B]\n"
      "[C]\n k=*\n[/C]\n";
  MemoryByteStream stream(format);
  IniLineReader lines(RawLinesOfStream(stream));
  ApplyFormatLines(lines, model);
  EXPECT_EQ(model.FindKey("A", "k")->form, ValueForm::Omitted);
  // The format text does not mention this key, so it keeps the form Store gave it.
  EXPECT_EQ(model.FindKey("A", "l")->form, ValueForm::Automatic);
  // The header of B was used up as the end of A, so the k=* below it belongs to no section.
  EXPECT_EQ(model.FindKey("B", "k")->form, ValueForm::Automatic);
  EXPECT_EQ(model.FindKey("C", "k")->form, ValueForm::Automatic);
  // A setting for an unknown key is passed over; it must not create the key.
  EXPECT_EQ(model.FindKey("A", "missing"), nullptr);
  EXPECT_EQ(model.Apps().size(), 3u);

  // The counterpart with A properly closed: reading goes on past its end line, and C gets its
  // setting as well.
  TextIniModel closed;
  closed.Store("A", "k", "v");
  closed.Store("C", "k", "v");
  MemoryByteStream closedStream("[A]\n k=(2)\n[/A]\n[C]\n k='0\n[/C]\n");
  IniLineReader closedLines(RawLinesOfStream(closedStream));
  ApplyFormatLines(closedLines, closed);
  EXPECT_EQ(closed.FindKey("A", "k")->form, ValueForm::Numbers);
  EXPECT_EQ(closed.FindKey("A", "k")->width, 2u);
  EXPECT_EQ(closed.FindKey("C", "k")->form, ValueForm::StringWithNul);
}

TEST(FormatFile, NameSitsBesideTheSettingsFile) {
  EXPECT_EQ(FormatFileName("Tabulex.TNI"), "Tabulex.FMT");
  EXPECT_EQ(FormatFileName("a.b.c"), "a.b.FMT");
  EXPECT_EQ(FormatFileName("settings"), "settings.FMT");
  // Only a dot after the last slash starts an extension; cutting at the last dot of the whole path
  // would give "./dir.FMT".
  EXPECT_EQ(FormatFileName("./dir.d/settings"), "./dir.d/settings.FMT");
}

}  // namespace
}  // namespace tabulex
