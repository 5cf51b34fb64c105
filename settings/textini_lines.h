// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines of a text INI file as the reader and the format file see them: a raw
// line of at most 512 characters (the rest of a longer line is skipped), cut
// at its first NUL, with its leading blanks and backspaces removed; lines that
// are then empty are skipped. A line that begins with character 26 (Ctrl-Z,
// also what the raw reader gives at the end of the file) is the end mark: it
// ends the input, so every later call returns it again.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/fileops.h"
#include "support/linereader.h"

namespace tabulex {

constexpr uint32_t IniLineCapacity = 512;

// Reads one raw line into buffer (capacity characters) and returns the number
// of characters stored; ReadLine of support/fileops.h is the model.
using RawLineReader = std::function<uint32_t(char* buffer, uint32_t capacity)>;

RawLineReader RawLinesOfFile(FileHandle handle);
RawLineReader RawLinesOfStream(ByteStream& stream);

class IniLineReader {
 public:
  explicit IniLineReader(RawLineReader raw) : raw_(std::move(raw)) {}

  // The next line; valid until the next call.
  std::string_view Next();
  // Ends the input here: every later Next gives the end mark.
  void Stop() { ended_ = true; }

 private:
  RawLineReader raw_;
  char buffer_[IniLineCapacity];
  bool ended_ = false;
};

inline bool IsEndMark(std::string_view line) { return !line.empty() && line[0] == EndOfFileMark; }

// The name between brackets on a header line (which begins with '['): the
// characters after the '[' up to the last ']' of the line, at most 255; "?"
// when there is no ']' after the '[' or the brackets are empty.
std::string BracketName(std::string_view line);

// A line whose first two characters are "[/" ends an application or block key.
inline bool IsEndLine(std::string_view line) {
  return line.size() >= 2 && line[0] == '[' && line[1] == '/';
}

constexpr size_t MaxBracketName = 255;
constexpr size_t MaxKeyName = 127;

}  // namespace tabulex
