// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a changed text INI file back to disk, safely: the format file is
// applied to the model, the whole text goes into a new temporary file beside
// the settings file, which is flushed to disk and then renamed over the
// settings file in one atomic step. Until that rename the settings file stays
// exactly as it was; if the temporary file cannot be created or written, it is
// removed again and the settings file is left alone.
//
// Temporary names: the settings file's name without its last four characters
// (its dot and three-letter extension), eight counter characters and ".TMP":
// "Tabulex.TNI" -> "Tabulex00000000.TMP". A name whose last part is shorter
// than four characters keeps it whole, so the temporary file is always in the
// settings file's own directory.

#include <array>
#include <string>
#include <string_view>

#include "settings/textini_model.h"
#include "support/locks.h"

namespace tabulex {

// Eight characters 0-9 then A-Z, counting up in base 36 from "00000000"; after
// "ZZZZZZZZ" comes "00000000" again. Shared by every write-back of a store,
// guarded by a lock of its own.
class TempNameCounter {
 public:
  // start: eight base-36 characters (a test may start elsewhere).
  explicit TempNameCounter(std::string_view start = "00000000");
  ~TempNameCounter();
  TempNameCounter(const TempNameCounter&) = delete;
  TempNameCounter& operator=(const TempNameCounter&) = delete;

  // The current value; the counter then moves on by one.
  std::string Take();

 private:
  LockHandle lock_ = nullptr;
  std::array<char, 8> digits_;
};

std::string TempFileStem(std::string_view fileName);

// Applies the format file and rewrites fileName from model. False when the
// file was left as it was (temporary file not made, not written, or not
// renamed).
bool TextIniWriteBack(std::string_view fileName, TextIniModel& model, TempNameCounter& counter);

}  // namespace tabulex
