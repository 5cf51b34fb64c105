// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why the text store could not open, create or write back a file
// (settings/textini.h).

#include <cstdint>
#include <string>

namespace tabulex {

// Why an open, create or close failed.
enum class TextIniFault : uint8_t {
  None,
  Missing,       // no file of that name
  NotAFile,      // a directory, FIFO, device or socket
  CannotOpen,    // the system refused the open (systemError)
  CannotRead,    // reading failed before the end (systemError)
  TooLarge,      // the contents would need more than MaxTextIniContents
  Exists,        // a create found the name taken
  CannotCreate,  // no new file can be made there (systemError)
  ReadOnly,      // changes of a file open only for reading were not written
  CannotWrite,   // the write-back failed, the file is as it was (systemError)
};

struct TextIniError {
  TextIniFault fault = TextIniFault::None;
  int systemError = 0;  // the errno value where the system gave the reason
};

// The reason as a message would give it: the system's text ("No space left
// on device") where it gave one, else a sentence of the store's own.
std::string DescribeTextIniError(const TextIniError& error);

}  // namespace tabulex
