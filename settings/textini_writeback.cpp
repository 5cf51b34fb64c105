// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_writeback.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "settings/textini_format.h"
#include "settings/textini_lines.h"
#include "settings/textini_reader.h"
#include "settings/textini_writer.h"

namespace tabulex {

namespace {

constexpr size_t ExtensionLength = 4;    // ".INI"
constexpr size_t CounterAndSuffix = 12;  // "00000000.TMP"
constexpr size_t MaxNameLength = 255;    // of one name in a directory
constexpr size_t WritePiece = size_t{1} << 18;
// How often a write-back of a new file starts again because another process
// made the file first (each time it then merges into that one).
constexpr int MaxCreations = 100;

enum class Placed { Done, NameTaken, Failed };

bool Fail(TextIniError& error, TextIniFault fault, int systemError) {
  error = {fault, systemError};
  return false;
}

char NextBase36Digit(char digit) {
  if (digit == '9') return 'A';
  if (digit == 'Z') return '0';
  return static_cast<char>(digit + 1);
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The reason of a failure on handle: its own first error, else the call's.
int ReasonOf(FileHandle handle) {
  const int error = HandleError(handle);
  return error != 0 ? error : LastFileFailure().systemError;
}

bool WriteText(FileHandle handle, const TextIniModel& model) {
  return FormatTextIni(model, WritePiece, [handle](std::string_view text) {
    return WriteBytes(handle, text.data(), text.size());
  });
}

// Whether the file of handle is still the one that name leads to.
bool StillNamedAs(FileHandle handle, const std::string& name) {
  FileStatus own;
  FileStatus named;
  return StatFile(handle, own) && own.links > 0 && StatName(name, named) &&
         named.identity == own.identity;
}

// Creates a named file under the first free temporary name and takes its
// lock, which it keeps until it is closed; InvalidHandle when one cannot be
// created for another reason than that its name is taken. A file that a
// cleaner of stale files removed before its lock was taken is given up for
// the next name.
FileHandle CreateTempFile(const std::string& stem, TempNameCounter& counter, uint32_t mode,
                          std::string& tempName) {
  for (;;) {
    tempName = stem + counter.Take() + ".TMP";
    if (FileExists(tempName)) continue;
    bool exists = false;
    const FileHandle handle = CreateNewFile(tempName, exists, mode);
    if (handle == InvalidHandle) {
      if (exists) continue;
      return handle;
    }
    if (LockFile(handle) && StillNamedAs(handle, tempName)) return handle;
    CloseFile(handle);
  }
}

// Whether name is one of the temporary names of stem: stem, eight
// characters 0-9 or A-Z, ".TMP".
bool IsTempNameOf(std::string_view name, std::string_view stem) {
  constexpr std::string_view Suffix = ".TMP";
  constexpr size_t CounterLength = 8;
  if (name.size() != stem.size() + CounterLength + Suffix.size()) return false;
  if (!name.starts_with(stem) || !name.ends_with(Suffix)) return false;
  const std::string_view counter = name.substr(stem.size(), CounterLength);
  return std::all_of(counter.begin(), counter.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// Removes the temporary files of stem that no writer holds: left by a
// write-back that was cut short between naming its new file and putting it in
// place. A writer holds the lock of its temporary file from before the file
// has its name until it is gone, so a file whose lock can be taken is no
// other write-back's file in progress.
void RemoveStaleTempFiles(const std::string& stem) {
  const std::string directory = DirectoryOf(stem);
  const auto slash = stem.rfind('/');
  const std::string ownStem = slash == std::string::npos ? stem : stem.substr(slash + 1);
  const std::string prefix = slash == std::string::npos ? "" : stem.substr(0, slash + 1);
  for (const std::string& name : NamesInDirectory(directory)) {
    if (!IsTempNameOf(name, ownStem)) continue;
    const std::string path = prefix + name;
    const FileHandle handle = OpenFile(path, false);
    if (handle == InvalidHandle) continue;
    if (TryLockFile(handle) && StillNamedAs(handle, path)) DeleteFile(path);
    CloseFile(handle);
  }
}

// Names an unnamed file with the first free temporary name.
bool NameWithTempName(FileHandle handle, const std::string& stem, TempNameCounter& counter,
                      std::string& tempName) {
  for (;;) {
    tempName = stem + counter.Take() + ".TMP";
    if (NameUnnamedFile(handle, tempName, false)) return true;
    if (LastFileFailure().kind != FileError::Exists) return false;
  }
}

// Writes the new file and puts it at target: over the file of status replaced,
// or, with none, as a new name (NameTaken when another process made it
// meanwhile). reason gets the system's reason of a failure.
Placed PlaceNewVersion(const std::string& target, const TextIniModel& model,
                       const FileStatus* replaced, TempNameCounter& counter, int& reason) {
  const std::string stem = TempFileStem(target);
  RemoveStaleTempFiles(stem);
  std::string tempName;
  const FileHandle unnamed = CreateUnnamedFile(DirectoryOf(target));
  if (unnamed != InvalidHandle) {
    Placed placed = Placed::Failed;
    // Locked before it has a name, so that no cleaner takes it for stale.
    if (LockFile(unnamed) && WriteText(unnamed, model) &&
        (replaced == nullptr || CopyOwnerAndMode(unnamed, *replaced)) && SyncFile(unnamed)) {
      if (replaced == nullptr) {
        if (NameUnnamedFile(unnamed, target)) {
          placed = Placed::Done;
        } else if (LastFileFailure().kind == FileError::Exists) {
          placed = Placed::NameTaken;
        }
      } else if (NameWithTempName(unnamed, stem, counter, tempName)) {
        // Between the two calls a crash leaves the complete new file under the
        // temporary name; everywhere else it leaves nothing.
        if (ReplaceFile(tempName, target)) {
          placed = Placed::Done;
        } else {
          reason = LastFileFailure().systemError;
          DeleteFile(tempName);
        }
      }
    }
    if (placed == Placed::Failed && reason == 0) reason = ReasonOf(unnamed);
    CloseFile(unnamed);  // its data is on the disk or it is dropped
    return placed;
  }
  if (LastFileFailure().kind != FileError::Unsupported) {
    reason = LastFileFailure().systemError;
    return Placed::Failed;
  }

  // No unnamed files here: the new file has its temporary name from the start,
  // readable by this user only until it has the replaced file's mode.
  const FileHandle temp = CreateTempFile(stem, counter, replaced ? 0600 : 0666, tempName);
  if (temp == InvalidHandle) {
    reason = LastFileFailure().systemError;
    return Placed::Failed;
  }
  bool written = WriteText(temp, model) &&
                 (replaced == nullptr || CopyOwnerAndMode(temp, *replaced)) && SyncFile(temp);
  if (!written) reason = ReasonOf(temp);
  // The handle, and with it the lock that keeps cleaners of stale files away,
  // is held until the file has its place; SyncFile has written everything
  // out, so the close has nothing left to fail on.
  Placed placed = Placed::Failed;
  if (written) {
    if (replaced ? ReplaceFile(tempName, target) : RenameFile(tempName, target)) {
      placed = Placed::Done;
    } else {
      const FileFailure failure = LastFileFailure();
      DeleteFile(tempName);
      if (replaced == nullptr && failure.kind == FileError::Exists) {
        placed = Placed::NameTaken;
      } else {
        reason = failure.systemError;
      }
    }
  } else {
    DeleteFile(tempName);
  }
  CloseFile(temp);
  return placed;
}

// This process's changes, applied to what another process wrote.
void ApplyOwnChanges(const TextIniModel& own, const WriteBackBasis& basis, TextIniModel& model) {
  if (basis.removedAll) model.Apps().clear();
  if (basis.removedApps != nullptr) {
    for (const std::string& app : *basis.removedApps) model.RemoveApp(app);
  }
  for (const auto& [appName, app] : own.Apps()) {
    for (const auto& [keyName, key] : app.keys) {
      if (key.changed) model.Store(appName, keyName, key.value);
    }
  }
}

// Whether the file of status, locked, is still the one the name leads to, or
// another process has put a new file in its place meanwhile. A replaced file
// has no name left, which settles it whatever the identities say: a freed
// inode number is soon given to a newer file, so the name may lead to a file
// that looks like one seen before. lastNamed keeps what the name led to at the
// last look: when a locked file that still has a name differs from the named
// one, and the name leads to the same other file twice, no process has moved
// it; the file system then cannot tell files apart by their identity, and the
// locked file is taken as the one.
bool StillNamed(const std::string& name, const FileStatus& status,
                std::optional<FileIdentity>& lastNamed) {
  if (status.links == 0) return false;
  FileStatus named;
  const FileIdentity now = StatName(name, named) ? named.identity : FileIdentity{};
  if (now == status.identity) return true;
  const bool moved = !lastNamed || !(*lastNamed == now);
  lastNamed = now;
  return !moved;
}

}  // namespace

TempNameCounter::TempNameCounter(std::string_view start) {
  digits_.fill('0');
  start = start.substr(0, digits_.size());
  std::copy(start.begin(), start.end(), digits_.end() - start.size());
  CreateLock(lock_);
}

TempNameCounter::~TempNameCounter() { CloseLock(lock_); }

std::string TempNameCounter::Take() {
  LockGuard guard(lock_);
  std::string value(digits_.begin(), digits_.end());
  for (size_t i = digits_.size(); i-- > 0;) {
    digits_[i] = NextBase36Digit(digits_[i]);
    if (digits_[i] != '0') break;  // no carry; a carry out of the first is dropped
  }
  return value;
}

std::string TempFileStem(std::string_view fileName) {
  const auto slash = fileName.rfind('/');
  const size_t ownStart = slash == std::string_view::npos ? 0 : slash + 1;
  size_t ownLength = fileName.size() - ownStart;
  if (ownLength >= ExtensionLength) ownLength -= ExtensionLength;
  return std::string(
      fileName.substr(0, ownStart + std::min(ownLength, MaxNameLength - CounterAndSuffix)));
}

bool CanCreateFile(std::string_view fileName, TempNameCounter& counter, int& reason) {
  const std::string target = FollowLinks(fileName);
  const auto slash = target.rfind('/');
  const size_t ownLength = target.size() - (slash == std::string::npos ? 0 : slash + 1);
  if (ownLength == 0 || ownLength > MaxNameLength) {
    reason = ownLength == 0 ? ENOENT : ENAMETOOLONG;
    return false;
  }
  const FileHandle unnamed = CreateUnnamedFile(DirectoryOf(target));
  if (unnamed != InvalidHandle) {
    CloseFile(unnamed);
    return true;
  }
  if (LastFileFailure().kind != FileError::Unsupported) {
    reason = LastFileFailure().systemError;
    return false;
  }
  std::string tempName;
  const FileHandle temp = CreateTempFile(TempFileStem(target), counter, 0600, tempName);
  if (temp == InvalidHandle) {
    reason = LastFileFailure().systemError;
    return false;
  }
  CloseFile(temp);
  DeleteFile(tempName);
  return true;
}

bool TextIniWriteBack(std::string_view fileName, TextIniModel& model, const WriteBackBasis& basis,
                      TempNameCounter& counter, TextIniError& error) {
  const std::string target = FollowLinks(fileName);
  std::optional<FileIdentity> lastNamed;
  for (int creations = 0;;) {
    FileStatus current;
    const FileHandle locked = OpenFile(target, true);
    if (locked == InvalidHandle) {
      const FileFailure failure = LastFileFailure();
      if (failure.kind == FileError::NotRegular) return Fail(error, TextIniFault::NotAFile, 0);
      if (failure.kind != FileError::Missing)
        return Fail(error, TextIniFault::CannotWrite, failure.systemError);
    } else if (!LockFile(locked) || !StatFile(locked, current)) {
      const int reason = LastFileFailure().systemError;
      CloseFile(locked);
      return Fail(error, TextIniFault::CannotWrite, reason);
    } else if (!StillNamed(target, current, lastNamed)) {
      CloseFile(locked);  // replaced while this process waited for the lock
      continue;
    }
    const bool exists = locked != InvalidHandle;
    const bool changed =
        exists ? basis.readVersion == nullptr || !basis.readVersion->SameVersion(current)
               : basis.readVersion != nullptr;
    TextIniModel merged;
    if (changed) {
      if (exists) {
        // The file as it is now, from the start of the handle just opened.
        error = ReadTextIniFile(locked, merged);
        if (error.fault != TextIniFault::None) {
          CloseFile(locked);
          return false;
        }
      }
      ApplyOwnChanges(model, basis, merged);
    }
    TextIniModel& text = changed ? merged : model;
    ApplyFormatFile(fileName, text);
    int reason = 0;
    const Placed placed =
        PlaceNewVersion(target, text, exists ? &current : nullptr, counter, reason);
    if (exists) CloseFile(locked);  // lets the lock go
    if (placed == Placed::Done) return true;
    if (placed == Placed::NameTaken && ++creations < MaxCreations) continue;  // merge into it
    return Fail(error, TextIniFault::CannotWrite, placed == Placed::NameTaken ? EEXIST : reason);
  }
}

}  // namespace tabulex
