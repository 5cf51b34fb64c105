// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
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
  TextIniModel model;
};

namespace {

TextIniFile* NewRecord(TextIniStore* store, std::string_view fileName, FileHandle handle) {
  auto* file = new TextIniFile;
  file->store = store;
  file->fileName = std::string(fileName);
  file->identified = IdentifyFile(handle, file->identity);
  CreateLock(file->lock);
  return file;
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

void ReadFileInto(FileHandle handle, TextIniModel& model) {
  IniLineReader lines(RawLinesOfFile(handle));
  ReadTextIni(lines, model);
}

}  // namespace

TextIniStore::TextIniStore() { CreateLock(registryLock_); }

TextIniStore::~TextIniStore() { CloseLock(registryLock_); }

TextIniFile* TextIniStore::Open(std::string_view fileName) noexcept {
  fileName = UpToNul(fileName);
  Lock(registryLock_);
  const FileHandle handle = OpenFile(fileName, true);
  if (handle == InvalidHandle) {
    Unlock(registryLock_);
    return nullptr;
  }
  FileIdentity identity;
  const bool identified = IdentifyFile(handle, identity);
  for (TextIniFile* file = newest_; file != nullptr; file = file->next) {
    if (!IsRecordOf(*file, fileName, identified, identity)) continue;
    CloseFile(handle);
    Lock(file->lock);  // waits while the file is still being read
    ++file->referenceCount;
    Unlock(registryLock_);
    Unlock(file->lock);
    return file;
  }
  TextIniFile* file = NewRecord(this, fileName, handle);
  file->next = newest_;
  newest_ = file;
  Lock(file->lock);
  Unlock(registryLock_);
  ReadFileInto(handle, file->model);
  CloseFile(handle);
  Unlock(file->lock);
  return file;
}

TextIniFile* TextIniStore::Create(std::string_view fileName) noexcept {
  fileName = UpToNul(fileName);
  const FileHandle handle = CreateFile(fileName);
  if (handle == InvalidHandle) return nullptr;
  TextIniFile* file = NewRecord(this, fileName, handle);
  {
    LockGuard registry(registryLock_);
    file->next = newest_;
    newest_ = file;
  }
  CloseFile(handle);  // stays empty on disk until a write-back
  return file;
}

bool TextIniStore::Close(TextIniFile* file) noexcept {
  LockGuard registry(registryLock_);
  if (file == nullptr) return true;
  Lock(file->lock);
  if (--file->referenceCount > 0) {
    Unlock(file->lock);
    return true;
  }
  const bool written = !file->modified || TextIniWriteBack(file->fileName, file->model, counter_);
  for (TextIniFile** link = &newest_; *link != nullptr; link = &(*link)->next) {
    if (*link == file) {
      *link = file->next;
      break;
    }
  }
  Unlock(file->lock);
  CloseLock(file->lock);
  delete file;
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

TextIniFile* TextIniOpen(std::string_view fileName) noexcept {
  return ProcessTextIniStore().Open(fileName);
}

TextIniFile* TextIniCreate(std::string_view fileName) noexcept {
  return ProcessTextIniStore().Create(fileName);
}

bool TextIniClose(TextIniFile* file) noexcept {
  return file == nullptr || file->store->Close(file);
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
  file->model.Store(UpToNul(app), UpToNul(key), std::move(value));
  file->modified = true;
}

void TextIniRemoveApplication(TextIniFile* file, std::string_view app) noexcept {
  if (file == nullptr) return;
  LockGuard guard(file->lock);
  if (file->model.RemoveApp(UpToNul(app))) file->modified = true;
}

TextIniModel TextIniCopyModel(TextIniFile* file) noexcept {
  if (file == nullptr) return {};
  LockGuard guard(file->lock);
  return file->model;
}

}  // namespace tabulex
