// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "settings/textini.h"
#include "settings/textini_lines.h"
#include "settings/textini_reader.h"
#include "support/fileops.h"
#include "support/text.h"

namespace tabulex {

// One open file: shared by every handle of its name, guarded by its lock.
struct TextIniFile {
  TextIniStore* store = nullptr;
  LockHandle lock = nullptr;
  uint32_t referenceCount = 1;
  bool modified = false;
  TextIniFile* next = nullptr;  // in the registry
  std::string fileName;         // as passed to the open or create
  bool identified = false;      // whether identity holds the file's identity
  FileIdentity identity;
  // The file as it was read, open until the last close: while it is open,
  // its identity cannot pass to a new file, so at the write-back an equal
  // identity, size and time mean that no other process has replaced it.
  FileHandle source = InvalidHandle;
  FileStatus readVersion;
  bool readOnly = false;
  int readOnlyReason = 0;  // why it could not be opened for writing
  bool created = false;    // by Create: on disk from its first write-back only
  bool removedAll = false;
  std::set<std::string, std::less<>> removedApps;
  TextIniError readError;  // why the first reading failed: the file is dropped
  TextIniModel model;
};

namespace {

TextIniFile* NewRecord(TextIniStore* store, std::string_view fileName) {
  auto* file = new TextIniFile;
  file->store = store;
  file->fileName = std::string(fileName);
  CreateLock(file->lock);
  return file;
}

void DestroyRecord(TextIniFile* file) {
  if (file->source != InvalidHandle) CloseFile(file->source);
  CloseLock(file->lock);
  delete file;
}

// Whether a record is of the file that handle, opened by fileName, refers to.
// Names that differ can name one file ("dir/../a" and "a"), and names that
// differ only in case name different files; only a record whose file could
// not be identified falls back to the exact name.
bool IsRecordOf(const TextIniFile& file, std::string_view fileName, bool identified,
                const FileIdentity& identity) {
  if (file.identified && identified) return file.identity == identity;
  return file.fileName == fileName;
}

// The system's answers that mean "you may read this file, not write it".
bool AllowsOnlyReading(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

TextIniFault OpenFault(const FileFailure& failure) {
  switch (failure.kind) {
    case FileError::Missing: return TextIniFault::Missing;
    case FileError::NotRegular: return TextIniFault::NotAFile;
    default: return TextIniFault::CannotOpen;
  }
}

// Opens for reading and writing, or, where only reading is allowed, for
// reading; readOnlyReason then holds why writing is not.
FileHandle OpenForReadingAndWriting(std::string_view fileName, int& readOnlyReason) {
  const FileHandle handle = OpenFile(fileName, true);
  if (handle != InvalidHandle) return handle;
  const FileFailure failure = LastFileFailure();
  if (failure.kind != FileError::Other || !AllowsOnlyReading(failure.systemError))
    return InvalidHandle;
  const FileHandle reading = OpenFile(fileName, false);
  if (reading == InvalidHandle) return InvalidHandle;
  readOnlyReason = failure.systemError;
  return reading;
}

}  // namespace

TextIniStore::TextIniStore() { CreateLock(registryLock_); }

TextIniStore::~TextIniStore() { CloseLock(registryLock_); }

TextIniFile* TextIniStore::FindCreated(std::string_view fileName) noexcept {
  for (TextIniFile* file = newest_; file != nullptr; file = file->next) {
    if (file->created && file->fileName == fileName) return file;
  }
  return nullptr;
}

void TextIniStore::Unlink(TextIniFile* file) noexcept {
  for (TextIniFile** link = &newest_; *link != nullptr; link = &(*link)->next) {
    if (*link == file) {
      *link = file->next;
      break;
    }
  }
}

TextIniFile* TextIniStore::Open(std::string_view fileName, TextIniError* error) noexcept {
  fileName = UpToNul(fileName);
  TextIniError unused;
  TextIniError& why = error != nullptr ? *error : unused;
  why = {};
  Lock(registryLock_);
  int readOnlyReason = 0;
  const FileHandle handle = OpenForReadingAndWriting(fileName, readOnlyReason);
  TextIniFile* shared = nullptr;
  if (handle == InvalidHandle) {
    const FileFailure failure = LastFileFailure();
    if (failure.kind == FileError::Missing) shared = FindCreated(fileName);
    if (shared == nullptr) {
      Unlock(registryLock_);
      why = {OpenFault(failure), failure.systemError};
      return nullptr;
    }
  }
  FileIdentity identity;
  const bool identified = shared == nullptr && IdentifyFile(handle, identity);
  for (TextIniFile* file = newest_; file != nullptr && shared == nullptr; file = file->next) {
    if (IsRecordOf(*file, fileName, identified, identity)) shared = file;
  }
  if (shared != nullptr) {
    if (handle != InvalidHandle) CloseFile(handle);
    Lock(shared->lock);  // waits while the file is still being read
    if (shared->readError.fault != TextIniFault::None) {
      why = shared->readError;  // its first opener drops it
      Unlock(shared->lock);
      Unlock(registryLock_);
      return nullptr;
    }
    ++shared->referenceCount;
    Unlock(shared->lock);
    Unlock(registryLock_);
    return shared;
  }
  TextIniFile* file = NewRecord(this, fileName);
  file->identified = identified;
  file->identity = identity;
  file->source = handle;
  StatFile(handle, file->readVersion);  // unknown: the write-back reads the file again
  file->readOnly = readOnlyReason != 0;
  file->readOnlyReason = readOnlyReason;
  file->next = newest_;
  newest_ = file;
  Lock(file->lock);
  Unlock(registryLock_);
  file->readError = ReadTextIniFile(handle, file->model);
  if (file->readError.fault == TextIniFault::None) {
    Unlock(file->lock);
    return file;
  }
  why = file->readError;
  file->model = TextIniModel{};
  Unlock(file->lock);
  LockGuard registry(registryLock_);
  Lock(file->lock);
  const bool last = --file->referenceCount == 0;
  if (last) Unlink(file);
  Unlock(file->lock);
  if (last) DestroyRecord(file);
  return nullptr;
}

TextIniFile* TextIniStore::Create(std::string_view fileName, TextIniError* error) noexcept {
  fileName = UpToNul(fileName);
  TextIniError unused;
  TextIniError& why = error != nullptr ? *error : unused;
  why = {};
  LockGuard registry(registryLock_);
  if (FileExists(fileName) || FindCreated(fileName) != nullptr) {
    why = {TextIniFault::Exists, 0};
    return nullptr;
  }
  int reason = 0;
  if (!CanCreateFile(fileName, counter_, reason)) {
    why = {TextIniFault::CannotCreate, reason};
    return nullptr;
  }
  TextIniFile* file = NewRecord(this, fileName);
  file->created = true;
  file->modified = true;  // the last close puts the file on disk, empty or not
  file->next = newest_;
  newest_ = file;
  return file;
}

bool TextIniStore::Close(TextIniFile* file, TextIniError* error) noexcept {
  TextIniError unused;
  TextIniError& why = error != nullptr ? *error : unused;
  why = {};
  LockGuard registry(registryLock_);
  if (file == nullptr) return true;
  Lock(file->lock);
  if (--file->referenceCount > 0) {
    Unlock(file->lock);
    return true;
  }
  bool written = true;
  if (file->modified && file->readOnly) {
    written = false;
    why = {TextIniFault::ReadOnly, file->readOnlyReason};
  } else if (file->modified) {
    const WriteBackBasis basis{file->created ? nullptr : &file->readVersion, file->removedAll,
                               &file->removedApps};
    written = TextIniWriteBack(file->fileName, file->model, basis, counter_, why);
  }
  Unlink(file);
  Unlock(file->lock);
  DestroyRecord(file);
  return written;
}

uint32_t TextIniStore::OpenFileCount() noexcept {
  LockGuard registry(registryLock_);
  uint32_t count = 0;
  for (TextIniFile* file = newest_; file != nullptr; file = file->next) ++count;
  return count;
}

TextIniStore& ProcessTextIniStore() {
  static auto* store = new TextIniStore;  // lives as long as the process
  return *store;
}

TextIniFile* TextIniOpen(std::string_view fileName, TextIniError* error) noexcept {
  return ProcessTextIniStore().Open(fileName, error);
}

TextIniFile* TextIniCreate(std::string_view fileName, TextIniError* error) noexcept {
  return ProcessTextIniStore().Create(fileName, error);
}

bool TextIniClose(TextIniFile* file, TextIniError* error) noexcept {
  if (file != nullptr) return file->store->Close(file, error);
  if (error != nullptr) *error = {};
  return true;
}

bool TextIniIsReadOnly(TextIniFile* file) noexcept {
  if (file == nullptr) return false;
  LockGuard guard(file->lock);
  return file->readOnly;
}

bool TextIniQuerySize(TextIniFile* file, std::string_view app, std::string_view key,
                      uint32_t& size) noexcept {
  size = 0;
  if (file == nullptr) return false;
  LockGuard guard(file->lock);
  return file->model.QuerySize(UpToNul(app), UpToNul(key), size);
}

bool TextIniQueryData(TextIniFile* file, std::string_view app, std::string_view key, void* buffer,
                      uint32_t size) noexcept {
  if (file == nullptr) return false;
  LockGuard guard(file->lock);
  std::string value;
  if (!file->model.QueryValue(UpToNul(app), UpToNul(key), value) || value.size() != size)
    return false;
  if (size > 0) std::memcpy(buffer, value.data(), size);
  return true;
}

bool TextIniQueryString(TextIniFile* file, std::string_view app, std::string_view key, char* text,
                        uint32_t capacity) noexcept {
  if (file == nullptr) return false;
  LockGuard guard(file->lock);
  std::string value;
  if (!file->model.QueryValue(UpToNul(app), UpToNul(key), value) || value.size() > capacity)
    return false;
  if (!value.empty()) std::memcpy(text, value.data(), value.size());
  if (value.size() < capacity) text[value.size()] = '\0';
  return true;
}

void TextIniWrite(TextIniFile* file, std::string_view app, std::string_view key, const void* buffer,
                  uint32_t size) noexcept {
  if (file == nullptr) return;
  LockGuard guard(file->lock);
  std::string value(size > 0 ? static_cast<const char*>(buffer) : "", size);
  file->model.Store(UpToNul(app), UpToNul(key), std::move(value)).changed = true;
  file->modified = true;
}

void TextIniRemoveApplication(TextIniFile* file, std::string_view app) noexcept {
  if (file == nullptr) return;
  LockGuard guard(file->lock);
  app = UpToNul(app);
  if (!file->model.RemoveApp(app)) return;
  file->removedApps.emplace(app);
  file->modified = true;
}

void TextIniRemoveAll(TextIniFile* file) noexcept {
  if (file == nullptr) return;
  LockGuard guard(file->lock);
  file->model.Apps().clear();
  file->removedApps.clear();
  file->removedAll = true;
  file->modified = true;
}

void TextIniVisitApps(
    TextIniFile* file,
    const std::function<void(const std::string& app, const TextIniApp& entry)>& visit) noexcept {
  if (file == nullptr) return;
  LockGuard guard(file->lock);
  for (const auto& [app, entry] : file->model.Apps()) visit(app, entry);
}

}  // namespace tabulex
