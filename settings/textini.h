// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text store: text INI files (settings/textini_reader.h for the format)
// read whole into memory at the first open, queried and changed in memory, and
// written back (settings/textini_writeback.h) when the last handle of a changed
// file is closed.
//
// A file is opened for reading and writing, or, when the system lets this
// process only read it, for reading: its changes are then kept in memory only,
// and the last close reports that they were not written. A file that cannot
// be read to its end (a read error, or contents beyond MaxTextIniContents)
// does not open, so that nothing is ever written back from a part of it.
// Every failure can tell why (TextIniError).
//
// Open files are kept in a registry and shared by the file itself (device and
// inode), not by the name: a second TextIniOpen of "a.tni", "./a.tni" or a
// link to it while the first is open gets the same TextIniFile, and its
// reference count goes up; "A.TNI" is another file and gets its own. A file
// whose identity cannot be told is shared only under exactly its name. A file that was never
// written to is dropped at its last close without touching the disk.
//
// Locks: the registry has one, every open file one of its own. Queries and
// writes take only the file's lock, so work on different files never waits;
// opens and closes take the registry's lock first (and a close holds it through
// the write-back). A second opener of a file that is still being read waits
// until the reading is done.
//
// Names end at their first NUL. In the queries, an empty application stands
// for the list of all application names, an empty key for the list of the
// application's key names: each name followed by one NUL, one more NUL at the
// end. Running out of memory ends the program (these calls are noexcept).

#include <cstdint>
#include <functional>
#include <string_view>

#include "settings/textini_error.h"
#include "settings/textini_model.h"
#include "settings/textini_writeback.h"
#include "support/locks.h"

namespace tabulex {

struct TextIniFile;

// A registry of open files with its temporary-name counter. The program uses
// the one process-wide store; a test may make a fresh one.
class TextIniStore {
 public:
  TextIniStore();
  ~TextIniStore();  // only when every file of the store is closed
  TextIniStore(const TextIniStore&) = delete;
  TextIniStore& operator=(const TextIniStore&) = delete;

  // The shared file; null when the file cannot be opened, or not be read to
  // its end. error (when given) tells why.
  TextIniFile* Open(std::string_view fileName, TextIniError* error = nullptr) noexcept;
  // A new, empty file; null when the name exists (on disk, or as a file of
  // this store not yet written) or no file can be made there. The file comes
  // onto the disk, whole, at its first write-back, which its last close does
  // even when nothing was written to it: a create that is cut short leaves no
  // file behind. Until then an open of exactly this name shares it.
  TextIniFile* Create(std::string_view fileName, TextIniError* error = nullptr) noexcept;
  // Writes back at the last close after a change. Null does nothing. False
  // only when a write-back was due and left the file on disk as it was (or a
  // file open only for reading had changes).
  bool Close(TextIniFile* file, TextIniError* error = nullptr) noexcept;

  uint32_t OpenFileCount() noexcept;

 private:
  // With the registry's lock held.
  TextIniFile* FindCreated(std::string_view fileName) noexcept;
  void Unlink(TextIniFile* file) noexcept;

  LockHandle registryLock_ = nullptr;
  TextIniFile* newest_ = nullptr;  // the registry, newest first
  TempNameCounter counter_;
};

TextIniStore& ProcessTextIniStore();

// Of the process store.
TextIniFile* TextIniOpen(std::string_view fileName, TextIniError* error = nullptr) noexcept;
TextIniFile* TextIniCreate(std::string_view fileName, TextIniError* error = nullptr) noexcept;
// Closes a file of whichever store opened it. Null does nothing. False only
// when a write-back was due and failed (the file on disk is then unchanged).
bool TextIniClose(TextIniFile* file, TextIniError* error = nullptr) noexcept;
// Whether the file could only be opened for reading (its changes stay in
// memory). False for null.
bool TextIniIsReadOnly(TextIniFile* file) noexcept;

// Size sets 0 first; false when the item does not exist (or file is null).
bool TextIniQuerySize(TextIniFile* file, std::string_view app, std::string_view key,
                      uint32_t& size) noexcept;
// True when the item exists with exactly size bytes; they are copied into
// buffer. Otherwise buffer is left untouched.
bool TextIniQueryData(TextIniFile* file, std::string_view app, std::string_view key, void* buffer,
                      uint32_t size) noexcept;
// True when the item exists and is not longer than capacity; it is copied into
// text, followed by a NUL when it is shorter. Otherwise text is left untouched.
bool TextIniQueryString(TextIniFile* file, std::string_view app, std::string_view key, char* text,
                        uint32_t capacity) noexcept;
// Creates the application and key as needed and replaces the value; the file
// counts as changed even when the value is the same. Empty names are stored as
// they are.
void TextIniWrite(TextIniFile* file, std::string_view app, std::string_view key, const void* buffer,
                  uint32_t size) noexcept;
// Removes an application with all its keys (a change when it existed).
void TextIniRemoveApplication(TextIniFile* file, std::string_view app) noexcept;
// Removes every application: the file is written back empty, unless other
// writes follow (always a change).
void TextIniRemoveAll(TextIniFile* file) noexcept;
// Calls visit for every application in order, with the file's lock held: a
// tool walks the model where it is instead of copying it first, so a large
// file is never held twice. visit must not call back into the store.
void TextIniVisitApps(
    TextIniFile* file,
    const std::function<void(const std::string& app, const TextIniApp& entry)>& visit) noexcept;

}  // namespace tabulex
