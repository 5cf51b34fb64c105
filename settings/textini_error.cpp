// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_error.h"

#include <string.h>

#include "settings/textini_reader.h"

namespace tabulex {

std::string DescribeTextIniError(const TextIniError& error) {
  // A system error wins over the fault: CannotWrite with ENOSPC gives the system's text, and the
  // switch below is reached only when systemError is 0.
  if (error.systemError != 0) {
    char buffer[256];
    // The GNU form may return a string of its own instead of filling buffer, so the returned
    // pointer is what counts; it is copied into the std::string before buffer goes away.
    return strerror_r(error.systemError, buffer, sizeof buffer);  // the GNU form
  }
  switch (error.fault) {
    case TextIniFault::None: return "no error";
    case TextIniFault::Missing: return "no such file";
    case TextIniFault::NotAFile: return "not a regular file";
    case TextIniFault::TooLarge:
      // The shift turns bytes into whole MiB, rounding down.
      return "its contents would need more than " + std::to_string(MaxTextIniContents >> 20) +
             " MiB of memory";
    case TextIniFault::Exists: return "the name exists";
    case TextIniFault::ReadOnly: return "it can only be read";
    case TextIniFault::CannotOpen:
    case TextIniFault::CannotRead:
    case TextIniFault::CannotCreate:
    case TextIniFault::CannotWrite: break;
  }
  return "the system gave no reason";
}

}  // namespace tabulex
