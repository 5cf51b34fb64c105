// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_lines.h"

#include <algorithm>

#include "support/text.h"

namespace tabulex {

namespace {

// What an unknown handle reads as: an empty file.
ByteStream& NoBytes() {
  static MemoryByteStream nothing({});  // it never changes: Refill has nothing to give
  return nothing;
}

}  // namespace

RawLineReader RawLinesOfFile(FileHandle handle) {
  std::shared_ptr<ByteStream> stream = LineStreamOf(handle);
  if (!stream) return RawLinesOfStream(NoBytes());
  // The reader shares ownership of the stream, so the stream lives at least as long as any copy of
  // the reader.
  return [stream = std::move(stream)](char* buffer, uint32_t capacity) {
    return stream->ReadLine(buffer, capacity);
  };
}

RawLineReader RawLinesOfStream(ByteStream& stream) {
  // Only a reference is kept here: the caller's stream must outlive the reader.
  return [&stream](char* buffer, uint32_t capacity) { return stream.ReadLine(buffer, capacity); };
}

std::string_view IniLineReader::Next() {
  for (;;) {
    static constexpr char endMark[] = {EndOfFileMark};
    // Once ended, the raw reader is not called again, and the view points at static storage
    // instead of buffer_.
    if (ended_) return std::string_view(endMark, 1);
    std::string_view line(buffer_, raw_(buffer_, IniLineCapacity));
    line = UpToNul(line);
    const auto text = line.find_first_not_of(" \b");
    if (text == std::string_view::npos) continue;
    line.remove_prefix(text);
    // The test comes after the trimming, so a Ctrl-Z behind leading blanks ends the input too.
    if (IsEndMark(line)) ended_ = true;
    return line;
  }
}

std::string BracketName(std::string_view line) {
  const auto close = line.rfind(']');
  // In "[]" the last ']' is at 1, which leaves no name. In "[Options]" it is at 8, so 7 characters
  // are taken from position 1.
  if (close == std::string_view::npos || close <= 1) return "?";
  return std::string(line.substr(1, std::min(close - 1, MaxBracketName)));
}

}  // namespace tabulex
