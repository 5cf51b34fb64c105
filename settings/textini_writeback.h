// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a changed text INI file back to disk, safely: the format file is
// applied to the model, the whole text goes into a new file in the settings
// file's directory, which is flushed to disk and then put in the settings
// file's place in one atomic step. Until then the settings file stays exactly
// as it was; if the new file cannot be made, written or put in place, it is
// removed again and the settings file is left alone.
//
// The new file:
//  - has no name while it is written, where the file system can make such a
//    file (O_TMPFILE), so that a write-back cut short leaves nothing behind;
//    it is then named with a temporary name and renamed over the settings
//    file, or, when there is no settings file yet, named as the settings file
//    at once. Elsewhere it is made under its temporary name from the start.
//  - gets the permission bits of the file it replaces, and its owner and
//    group where the process may give them; a first file gets 0666 less the
//    umask.
//  - takes the place of the file that the name leads to through symbolic
//    links, in that file's own directory: a link stays a link. A hard link
//    cannot stay: the other name keeps the old file.
//
// Several processes: a write-back holds the exclusive lock of the settings
// file (platform/file.h) from before it looks at the file until the new one
// is in place; a process that only reads never waits for it. When the file on
// disk is no longer the one this process read (another process wrote it back
// meanwhile), the file is read again and this process's own changes are
// applied to it: the applications it removed, in order, then every key it
// wrote (TextIniKey::changed). So what another process wrote survives, except
// where this one wrote over it.
//
// Temporary names: the settings file's name without its last four characters
// (its dot and three-letter extension), eight counter characters and ".TMP":
// "Tabulex.TNI" -> "Tabulex00000000.TMP". A name whose last part is shorter
// than four characters keeps it whole, so the temporary file is always in the
// settings file's own directory; a last part so long that the temporary name
// would not fit the file system's 255 characters is cut.

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "settings/textini_error.h"
#include "settings/textini_model.h"
#include "support/fileops.h"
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

// What a write-back knows of the file besides its model.
struct WriteBackBasis {
  // The file as this process read it; null when there was none (a new file).
  const FileStatus* readVersion = nullptr;
  bool removedAll = false;  // TextIniRemoveAll: before the applications below
  const std::set<std::string, std::less<>>* removedApps = nullptr;
};

// Whether a new file fileName can be made: its directory (at the end of its
// symbolic links) takes a new file, and its name is not too long. reason gets
// the system's reason when not.
bool CanCreateFile(std::string_view fileName, TempNameCounter& counter, int& reason);

// Applies the format file and rewrites fileName from model, or, when the
// file has changed since basis.readVersion, from the file as it is now with
// this process's changes applied. False when the file was left as it was;
// error then tells why.
bool TextIniWriteBack(std::string_view fileName, TextIniModel& model, const WriteBackBasis& basis,
                      TempNameCounter& counter, TextIniError& error);

}  // namespace tabulex
