// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/text.h"

namespace tabulex {

namespace {

constexpr char Blank = ' ';

// What the model read so far costs (see the header); once a charge would
// pass the limit, the lines are stopped, which ends every loop of the reader.
class ContentBudget {
 public:
  ContentBudget(uint64_t limit, IniLineReader& lines) : limit_(limit), lines_(lines) {}

  // Takes bytes more; false, and the input stopped, when they do not fit.
  bool Charge(uint64_t bytes) {
    if (bytes > limit_ - used_) {
      exceeded_ = true;
      lines_.Stop();
      return false;
    }
    used_ += bytes;
    return true;
  }
  void Refund(uint64_t bytes) { used_ -= bytes; }
  // Whether a value still being built, of size bytes, fits beside what is used.
  bool Fits(uint64_t bytes) {
    if (bytes <= limit_ - used_) return true;
    return Charge(bytes);  // fails and stops
  }
  bool Exceeded() const { return exceeded_; }

 private:
  uint64_t limit_;
  uint64_t used_ = 0;
  bool exceeded_ = false;
  IniLineReader& lines_;
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

size_t SkipBlanks(std::string_view text, size_t pos) {
  while (pos < text.size() && text[pos] == Blank) ++pos;
  return pos;
}

struct NumberListForm {
  uint32_t width;  // bytes per number
  uint32_t base;
  size_t start;  // the first digit
  // "(X)" takes letters up to Z, beyond its base: a digit's value is 0 to 35.
  bool IsDigit(char c) const { return IsDecimalDigit(c) || (base == 16 && IsLetter(c)); }
};

// The prefix of a number list: "(X)", "(x)" or "(" decimal digits ")".
std::optional<NumberListForm> ReadPrefix(std::string_view text) {
  if (text.substr(0, 3) == "(X)" || text.substr(0, 3) == "(x)") return NumberListForm{1, 16, 3};
  if (text.empty() || text[0] != '(') return NumberListForm{4, 10, 0};
  uint64_t width = 0;
  size_t pos = 1;
  for (; pos < text.size() && IsDecimalDigit(text[pos]); ++pos) {
    width = std::min<uint64_t>(width * 10 + *DigitValue(text[pos]), MaxNumberWidth + 1);
  }
  if (pos == text.size() || text[pos] != ')' || width > MaxNumberWidth) return std::nullopt;
  return NumberListForm{static_cast<uint32_t>(width), 10, pos + 1};
}

// Whether the value text is a number list, and of which form.
std::optional<NumberListForm> QualifyNumberList(std::string_view text) {
  std::optional<NumberListForm> form = ReadPrefix(text);
  if (!form) return std::nullopt;
  if (form->start > 0) form->start = SkipBlanks(text, form->start);  // blanks after a prefix only
  if (form->start == text.size() || !form->IsDigit(text[form->start])) return std::nullopt;
  for (size_t pos = form->start + 1; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (form->IsDigit(c) || c == Blank) continue;
    if (c == '+' && pos + 1 == text.size()) continue;
    return std::nullopt;
  }
  return form;
}

// Builds numbers digit by digit in groups of width bytes, least significant
// byte first; whatever does not fit the width is dropped.
class NumberListDecoder {
 public:
  explicit NumberListDecoder(const NumberListForm& form) : form_(form), group_(form.width) {}

  // Decodes one line from pos; true when a '+' continues the list on the
  // next line. The list stops at the first character that is neither a
  // digit nor a blank.
  bool DecodeLine(std::string_view line, size_t pos) {
    for (; pos < line.size(); ++pos) {
      const char c = line[pos];
      if (form_.IsDigit(c)) {
        AddDigit(*DigitValue(c));
        continue;
      }
      EndNumber();
      if (c == Blank) continue;
      return c == '+';
    }
    EndNumber();
    return false;
  }

  std::string TakeValue() { return std::move(value_); }
  size_t Size() const { return value_.size(); }

 private:
  void AddDigit(uint32_t digit) {
    if (!inNumber_) std::fill(group_.begin(), group_.end(), 0);
    inNumber_ = true;
    uint32_t carry = digit;
    for (auto& byte : group_) {
      const uint32_t product = byte * form_.base + carry;
      byte = static_cast<uint8_t>(product & 0xFF);
      carry = product >> 8;
    }
  }

  void EndNumber() {
    if (!inNumber_) return;
    inNumber_ = false;
    value_.append(reinterpret_cast<const char*>(group_.data()), group_.size());
  }

  NumberListForm form_;
  std::vector<uint8_t> group_;
  bool inNumber_ = false;
  std::string value_;
};

std::string DecodeNumberList(std::string_view text, const NumberListForm& form,
                             IniLineReader& lines, ContentBudget& budget) {
  NumberListDecoder decoder(form);
  bool more = decoder.DecodeLine(text, form.start);
  while (more && budget.Fits(decoder.Size())) more = decoder.DecodeLine(lines.Next(), 0);
  return decoder.TakeValue();
}

bool EndsPiece(char c) { return c == EndOfFileMark; }

// One piece from pos: quoted by an apostrophe or a double quote up to the
// same quote, or bare up to a blank. Returns the position after it.
size_t ReadPiece(std::string_view text, size_t pos, std::string& value) {
  size_t begin = pos;
  char quote = 0;
  if (pos < text.size() && (text[pos] == '\'' || text[pos] == '"')) quote = text[begin++];
  size_t end = begin;
  while (end < text.size() && !EndsPiece(text[end]) && text[end] != (quote ? quote : Blank)) ++end;
  value.append(text.substr(begin, std::min(end - begin, MaxStringPiece)));
  return quote && end < text.size() && text[end] == quote ? end + 1 : end;
}

std::string DecodeString(std::string_view text, IniLineReader& lines, ContentBudget& budget) {
  std::string value;
  size_t pos = SkipBlanks(text, 0);
  for (;;) {
    pos = SkipBlanks(text, ReadPiece(text, pos, value));
    if (pos < text.size() && text[pos] == '+') {
      pos = SkipBlanks(text, pos + 1);
      if (pos == text.size()) {
        if (!budget.Fits(value.size())) return value;
        text = lines.Next();
        pos = 0;
      }
      continue;
    }
    if (pos < text.size() && text[pos] == '0') value.push_back('\0');
    return value;
  }
}

std::string DecodeValue(std::string_view text, IniLineReader& lines, ContentBudget& budget) {
  if (const auto form = QualifyNumberList(text))
    return DecodeNumberList(text, *form, lines, budget);
  return DecodeString(text, lines, budget);
}

// Stores a key read, counting its name when it is new and its value in place
// of the value it had.
void StoreKey(TextIniApp& app, std::string&& key, std::string&& value, ContentBudget& budget) {
  const uint64_t nameCost = key.size() + EntryOverhead;
  const auto [entry, added] = app.keys.try_emplace(std::move(key));
  budget.Refund(entry->second.value.size());  // a repeated key: its new value replaces the old
  if (!budget.Charge((added ? nameCost : 0) + value.size())) {
    if (added) app.keys.erase(entry);
    return;
  }
  entry->second.value = std::move(value);
}

void ReadKeyLine(std::string_view line, TextIniApp& app, IniLineReader& lines,
                 ContentBudget& budget) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return;
  std::string key(line.substr(0, std::min(equals, MaxKeyName)));
  std::string value = DecodeValue(line.substr(equals + 1), lines, budget);
  StoreKey(app, std::move(key), std::move(value), budget);
}

// Returns true when the block ended at the end mark.
bool ReadBlockKey(std::string_view header, TextIniApp& app, IniLineReader& lines,
                  ContentBudget& budget) {
  std::string key = BracketName(header);
  std::string value;
  bool endMark = false;
  for (;;) {
    budget.Fits(value.size());  // a block grown too large stops the lines here
    const std::string_view line = lines.Next();
    if (IsEndMark(line)) {
      endMark = true;
      break;
    }
    if (IsEndLine(line)) break;
    value.append(line);
    value.push_back('\0');
  }
  value.push_back('\0');
  StoreKey(app, std::move(key), std::move(value), budget);
  return endMark;
}

// Reads the application whose header is the given line; returns true when it
// ended at the end mark.
bool ReadApplication(std::string_view header, TextIniModel& model, IniLineReader& lines,
                     ContentBudget& budget) {
  const std::string name = BracketName(header);
  TextIniApp* app = model.FindApp(name);
  if (app == nullptr) {
    if (!budget.Charge(name.size() + EntryOverhead)) return true;
    app = &model.FindOrAddApp(name);
  }
  for (;;) {
    const std::string_view line = lines.Next();
    if (IsEndMark(line)) return true;
    if (IsEndLine(line)) return false;
    if (line[0] == '[') {
      if (ReadBlockKey(line, *app, lines, budget)) return true;
    } else {
      ReadKeyLine(line, *app, lines, budget);
    }
  }
}

}  // namespace

bool ReadTextIni(IniLineReader& lines, TextIniModel& model, uint64_t limit) {
  ContentBudget budget(limit, lines);
  std::string_view line = lines.Next();
  while (line[0] == '[') {
    if (ReadApplication(line, model, lines, budget)) break;
    line = lines.Next();
  }
  return !budget.Exceeded();
}

TextIniModel ReadTextIniBytes(std::string_view bytes) {
  MemoryByteStream stream(bytes);
  IniLineReader lines(RawLinesOfStream(stream));
  TextIniModel model;
  ReadTextIni(lines, model);
  return model;
}

TextIniError ReadTextIniFile(FileHandle handle, TextIniModel& model) {
  IniLineReader lines(RawLinesOfFile(handle));
  const bool whole = ReadTextIni(lines, model);
  if (const int readError = HandleError(handle); readError != 0)
    return {TextIniFault::CannotRead, readError};
  if (!whole) return {TextIniFault::TooLarge, 0};
  return {};
}

}  // namespace tabulex
