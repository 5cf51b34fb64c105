// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text lines out of a stream of bytes, by the rules of ReadLine
// (support/fileops.h):
//  - CR is skipped wherever it stands; LF ends the line;
//  - bytes beyond the buffer's capacity are read and dropped up to the LF;
//  - at the end of the data, a line of which nothing was stored reads as the
//    single character 1A hexadecimal (the end-of-file mark), again at every
//    further call;
//  - a NUL follows the line only when it is shorter than the capacity.
// The stream reads in blocks, so a line costs no system call per byte.

#include <cstdint>
#include <string_view>

namespace tabulex {

constexpr char EndOfFileMark = '\x1A';

class ByteStream {
 public:
  virtual ~ByteStream() = default;

  // Reads the next line into buffer (capacity characters); returns the number
  // of characters stored (1 for the end-of-file mark).
  uint32_t ReadLine(char* buffer, uint32_t capacity);

 protected:
  // Makes more bytes available in [next_, end_); false at the end of the data
  // or on a read error.
  virtual bool Refill() = 0;

  const char* next_ = nullptr;
  const char* end_ = nullptr;
};

// A stream over bytes in memory (which must outlive it).
class MemoryByteStream final : public ByteStream {
 public:
  explicit MemoryByteStream(std::string_view bytes) {
    next_ = bytes.data();
    end_ = bytes.data() + bytes.size();
  }

 protected:
  bool Refill() override { return false; }
};

}  // namespace tabulex
