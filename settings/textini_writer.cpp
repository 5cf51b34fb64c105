// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_writer.h"

#include <algorithm>
#include <vector>

#include "settings/textini_lines.h"
#include "settings/textini_reader.h"
#include "support/text.h"

namespace tabulex {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view KeyIndent = "   ";
constexpr size_t BlockLineIndent = 6;
constexpr std::string_view PieceIndent = "          ";
constexpr uint32_t WrapColumn = 80;
constexpr uint32_t ContinuationColumn = 4;
constexpr size_t MaxPiece = 60;
// A block line is read into the 512-character line buffer with its indent,
// so the longest lines get less of it (none at 512 characters).
constexpr size_t MaxBlockString = IniLineCapacity;

enum class Written { Nothing, Numbers, String, StringWithNul, StringList, HexBytes };

struct WrittenForm {
  Written kind;
  uint32_t width = 0;
};

bool IsTextByte(char c) { return c >= 32 && c <= 126; }

// The strings of a list value: the runs between NULs, up to an empty one.
std::vector<std::string_view> ListStrings(std::string_view value) {
  std::vector<std::string_view> strings;
  while (!value.empty()) {
    const std::string_view run = UpToNul(value);
    if (run.empty()) break;
    strings.push_back(run);
    value.remove_prefix(std::min(value.size(), run.size() + 1));
  }
  return strings;
}

// One or more non-empty runs of text bytes, each followed by a NUL, and one
// more NUL at the end.
bool IsTextList(std::string_view value) {
  size_t pos = 0;
  size_t runs = 0;
  while (pos < value.size()) {
    if (value[pos] == '\0') return runs > 0 && pos + 1 == value.size();
    const size_t begin = pos;
    while (pos < value.size() && IsTextByte(value[pos])) ++pos;
    if (pos == begin || pos == value.size() || value[pos] != '\0') return false;
    ++pos;
    ++runs;
  }
  return false;
}

bool HasByteOf(std::string_view text, std::string_view bytes) {
  return text.find_first_of(bytes) != std::string_view::npos;
}

constexpr std::string_view LineBreaks("\n\r", 2);
constexpr std::string_view StringBreakers("\b\n\r\x1A", 4);

constexpr std::string_view LineBreaksAndNul("\n\r\0", 3);

bool IsBlockName(std::string_view name) {
  return !name.empty() && name[0] != '/' && name.size() <= MaxBracketName &&
         !HasByteOf(name, LineBreaksAndNul);
}

// Whether "name=" at the start of a key line reads back as exactly this name.
bool IsKeyLineName(std::string_view name) {
  if (name.size() > MaxKeyName || HasByteOf(name, LineBreaksAndNul) || HasByteOf(name, "="))
    return false;
  return name.empty() ||
         (name[0] != ' ' && name[0] != '\b' && name[0] != '[' && name[0] != EndOfFileMark);
}

bool IsBlockLine(std::string_view line) {
  return line.size() <= MaxBlockString && line[0] != ' ' && line[0] != '\b' &&
         line[0] != EndOfFileMark && !IsEndLine(line) && !HasByteOf(line, LineBreaks);
}

bool CanWriteAsBlock(std::string_view name, std::string_view value) {
  if (!IsBlockName(name)) return false;
  const auto strings = ListStrings(value);
  return std::all_of(strings.begin(), strings.end(), IsBlockLine);
}

// The values a block key can have: non-empty runs without NUL, CR or LF, each
// followed by a NUL, and one more NUL (a lone NUL for a block of no lines).
bool IsBlockShaped(std::string_view value) {
  size_t pos = 0;
  while (pos < value.size() && value[pos] != '\0') {
    const size_t nul = value.find('\0', pos);
    if (nul == std::string_view::npos || HasByteOf(value.substr(pos, nul - pos), LineBreaks))
      return false;
    pos = nul + 1;
  }
  return pos + 1 == value.size();
}

bool IsExactBlock(std::string_view name, std::string_view value) {
  return IsBlockShaped(value) && CanWriteAsBlock(name, value);
}

WrittenForm AutomaticForm(std::string_view name, std::string_view value) {
  const size_t n = value.size();
  if (n == 0) return {Written::String};
  if (n <= 4) return {Written::Numbers, static_cast<uint32_t>(n)};
  const bool endsWithNul = value.back() == '\0';
  const std::string_view text = endsWithNul ? value.substr(0, n - 1) : value;
  if (std::all_of(text.begin(), text.end(), IsTextByte)) {
    return {endsWithNul ? Written::StringWithNul : Written::String};
  }
  if (IsTextList(value) && CanWriteAsBlock(name, value)) return {Written::StringList};
  return {Written::HexBytes};
}

WrittenForm ChooseForm(std::string_view name, const TextIniKey& key) {
  const std::string_view value = key.value;
  if (key.form == ValueForm::Omitted) return {Written::Nothing};
  if (!IsKeyLineName(name)) {
    // Whatever its form, a key line would not give the name back, a block does.
    if (IsExactBlock(name, value)) return {Written::StringList};
    // Neither form holds this name, and a key line would lose more than this
    // key: the reader renames it onto another key's name (a leading blank
    // dropped, the name cut after 127 characters, which sorts it right after
    // the key it then replaces), reads the text after an '=' or continuation
    // lines as other keys, takes a first '[' for a block swallowing the keys
    // after it, or a first Ctrl-Z for the end of the file. Leaving the key out
    // loses only the key itself.
    return {Written::Nothing};
  }
  switch (key.form) {
    case ValueForm::Omitted: return {Written::Nothing};
    case ValueForm::Numbers:
      if (key.width > 0 && key.width <= MaxNumberWidth && !value.empty() &&
          value.size() % key.width == 0) {
        return {Written::Numbers, key.width};
      }
      break;
    case ValueForm::String:
    case ValueForm::StringWithNul:
      if (!HasByteOf(UpToNul(value), StringBreakers)) {
        return {key.form == ValueForm::String ? Written::String : Written::StringWithNul};
      }
      break;
    case ValueForm::StringList:
      if (CanWriteAsBlock(name, value)) return {Written::StringList};
      break;
    case ValueForm::Automatic: break;
  }
  return AutomaticForm(name, value);
}

// An unsigned number of any width, least significant byte first, in decimal.
std::string DecimalOf(std::string_view bytes) {
  if (bytes.size() <= 8) {
    uint64_t number = 0;
    for (size_t i = bytes.size(); i-- > 0;) number = number << 8 | static_cast<uint8_t>(bytes[i]);
    return std::to_string(number);
  }
  std::vector<uint8_t> number(bytes.rbegin(), bytes.rend());  // most significant first
  std::string digits;
  bool zero;
  do {
    uint32_t remainder = 0;
    zero = true;
    for (auto& byte : number) {
      const uint32_t dividend = remainder << 8 | byte;
      byte = static_cast<uint8_t>(dividend / 10);
      remainder = dividend % 10;
      zero = zero && byte == 0;
    }
    digits.push_back(static_cast<char>('0' + remainder));
  } while (!zero);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Writes one logical line of numbers or hexadecimal bytes, wrapping at the
// wrap column before any item but the first.
class WrappingLine {
 public:
  WrappingLine(std::string& out, uint32_t column) : out_(out), column_(column) {}

  void Write(std::string_view text) {
    out_ += text;
    column_ += static_cast<uint32_t>(text.size());
  }

  void WrapIfFull(bool firstItem) {
    if (firstItem || column_ < WrapColumn) return;
    out_ += " +";
    out_ += LineEnd;
    out_.append(ContinuationColumn, ' ');
    column_ = ContinuationColumn;
  }

 private:
  std::string& out_;
  uint32_t column_;
};

void WriteNumbers(WrappingLine& line, std::string_view value, uint32_t width) {
  if (width != 4) line.Write("(" + std::to_string(width) + ")");
  for (size_t pos = 0; pos < value.size(); pos += width) {
    line.WrapIfFull(pos == 0);
    line.Write(DecimalOf(value.substr(pos, width)));
    if (pos + width < value.size()) line.Write(" ");
  }
}

void WriteHexBytes(WrappingLine& line, std::string_view value) {
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  line.Write("(X)");
  for (size_t pos = 0; pos < value.size(); ++pos) {
    line.WrapIfFull(pos == 0);
    const auto byte = static_cast<uint8_t>(value[pos]);
    const char text[] = {' ', HexDigits[byte >> 4], HexDigits[byte & 0xF]};
    line.Write(std::string_view(text, 3));
  }
}

// Writes s so that the reader's string rules give back exactly s: pieces of
// at most 60 characters, split where both quote kinds occur, each quoted as it
// needs and followed by " +" when another piece follows.
void WritePieces(std::string& out, std::string_view s, bool withNul, bool continued, bool first) {
  while (s.size() > MaxPiece) {
    WritePieces(out, s.substr(0, MaxPiece), false, true, first);
    out += LineEnd;
    out += PieceIndent;
    first = false;
    s.remove_prefix(MaxPiece);
  }
  const auto apostrophe = s.find('\'');
  const auto doubleQuote = s.find('"');
  if (apostrophe != std::string_view::npos && doubleQuote != std::string_view::npos) {
    const size_t split = std::max(apostrophe, doubleQuote);
    WritePieces(out, s.substr(0, split), false, true, first);
    out += ' ';
    WritePieces(out, s.substr(split), withNul, continued, false);
    return;
  }
  char quote = 0;
  if (apostrophe != std::string_view::npos) {
    quote = '"';
  } else if (doubleQuote != std::string_view::npos || continued || s.empty() ||
             (first && (s[0] == '(' || IsDecimalDigit(s[0]))) ||
             s.find(' ') != std::string_view::npos) {
    quote = '\'';
  }
  if (quote == 0 && withNul) quote = '\'';
  if (quote) out += quote;
  out += s;
  if (quote) out += quote;
  if (continued) out += " +";
}

void WriteString(std::string& out, std::string_view value, bool withNul) {
  const std::string_view s = UpToNul(value);
  if (s.empty()) {
    if (withNul) out += "''0";
    return;
  }
  WritePieces(out, s, withNul, false, true);
  if (withNul) out += '0';
}

void WriteBlock(std::string& out, std::string_view name, std::string_view value) {
  out += KeyIndent;
  out += '[';
  out += name;
  out += ']';
  out += LineEnd;
  for (const std::string_view s : ListStrings(value)) {
    out.append(std::min(BlockLineIndent, IniLineCapacity - s.size()), ' ');
    out += s;
    out += LineEnd;
  }
  out += KeyIndent;
  out += "[/";
  out += name;
  out += ']';
  out += LineEnd;
}

}  // namespace

void FormatKey(std::string& out, std::string_view name, const TextIniKey& key) {
  const WrittenForm form = ChooseForm(name, key);
  if (form.kind == Written::Nothing) return;
  if (form.kind == Written::StringList) {
    WriteBlock(out, name, key.value);
    return;
  }
  out += KeyIndent;
  out += name;
  out += '=';
  WrappingLine line(out, static_cast<uint32_t>(name.size() + KeyIndent.size() + 1));
  switch (form.kind) {
    case Written::Numbers: WriteNumbers(line, key.value, form.width); break;
    case Written::HexBytes: WriteHexBytes(line, key.value); break;
    case Written::String: WriteString(out, key.value, false); break;
    case Written::StringWithNul: WriteString(out, key.value, true); break;
    case Written::Nothing:
    case Written::StringList: break;
  }
  out += LineEnd;
}

namespace {

// Formats the model into out; full(out) is asked after each key and may pass
// the text on and empty out, or stop the formatting by returning false.
template <typename Full>
bool FormatInto(const TextIniModel& model, std::string& out, Full full) {
  for (const auto& [name, app] : model.Apps()) {
    out += '[';
    out += name;
    out += ']';
    out += LineEnd;
    for (const auto& [keyName, key] : app.keys) {
      FormatKey(out, keyName, key);
      if (!full(out)) return false;
    }
    out += "[/";
    out += name;
    out += ']';
    out += LineEnd;
  }
  return true;
}

}  // namespace

std::string FormatTextIni(const TextIniModel& model) {
  std::string out;
  FormatInto(model, out, [](const std::string&) { return true; });
  return out;
}

bool FormatTextIni(const TextIniModel& model, size_t pieceBytes,
                   const std::function<bool(std::string_view)>& sink) {
  std::string out;
  out.reserve(pieceBytes + pieceBytes / 4);
  const bool formatted = FormatInto(model, out, [&](std::string& text) {
    if (text.size() < pieceBytes) return true;
    const bool taken = sink(text);
    text.clear();
    return taken;
  });
  return formatted && (out.empty() || sink(out));
}

}  // namespace tabulex
