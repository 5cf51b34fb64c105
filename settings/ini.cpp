// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include "settings/textini.h"
#include "support/text.h"

// Both stores stand on the text store. The profile store differs only where a
// platform profile would: it opens the file under its own name, only when it
// exists; its create replaces an existing file by an empty one; a write with
// an empty key removes the whole application (with an empty application it
// does nothing); and IniQueryString takes empty names literally, so it finds
// nothing for them instead of a name list.
//
// The profile store's create empties the file through an open of it, never
// by deleting it, so the file keeps what the write-back keeps of it (its
// mode, owner, links) and nothing is lost when the open fails. A file whose
// IniOpen failed for another reason than that it is missing is remembered
// until the next IniCreate of it, which then fails even where its own open
// would now succeed: open-else-create never empties a file that was there.

namespace tabulex {

struct IniRecord {
  bool isText;
  TextIniFile* handle;
};

namespace {

IniHandle NewHandle(bool isText, TextIniFile* file) {
  return file == nullptr ? nullptr : new IniRecord{isText, file};
}

// Files by their absolute names (the current directory may change between
// an open and a create).
class UnopenedNames {
 public:
  void Note(std::string_view name, const TextIniError& error) {
    const std::string path = AbsoluteName(name);
    std::lock_guard<std::mutex> guard(mutex_);
    if (error.fault == TextIniFault::None || error.fault == TextIniFault::Missing) {
      names_.erase(path);
    } else {
      names_.insert(path);
    }
  }
  // Whether the name was noted; it is forgotten then.
  bool Take(std::string_view name) {
    const std::string path = AbsoluteName(name);
    std::lock_guard<std::mutex> guard(mutex_);
    return names_.erase(path) != 0;
  }

 private:
  static std::string AbsoluteName(std::string_view name) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(std::string(name), error);
    return error ? std::string(name) : path.lexically_normal().string();
  }

  std::mutex mutex_;
  std::set<std::string> names_;
};

UnopenedNames& ProfileNamesNotOpened() {
  static auto* names = new UnopenedNames;  // lives as long as the process
  return *names;
}

}  // namespace

std::string TextStoreName(std::string_view fileName) {
  std::string name(UpToNul(fileName));
  if (name.size() > 3) name[name.size() - 3] = 'T';
  return name;
}

IniHandle IniOpen(std::string_view fileName, bool isText, TextIniError* error) {
  fileName = UpToNul(fileName);
  TextIniError unused;
  TextIniError& why = error != nullptr ? *error : unused;
  if (isText) return NewHandle(true, TextIniOpen(TextStoreName(fileName), &why));
  TextIniFile* file = TextIniOpen(fileName, &why);
  ProfileNamesNotOpened().Note(fileName, why);
  return NewHandle(false, file);
}

IniHandle IniCreate(std::string_view fileName, bool isText, TextIniError* error) {
  fileName = UpToNul(fileName);
  TextIniError unused;
  TextIniError& why = error != nullptr ? *error : unused;
  why = {};
  if (isText) return NewHandle(true, TextIniCreate(TextStoreName(fileName), &why));
  if (ProfileNamesNotOpened().Take(fileName)) {
    why = {TextIniFault::CannotOpen, 0};  // the open told the reason
    return nullptr;
  }
  TextIniFile* file = TextIniOpen(fileName, &why);
  if (file != nullptr) {
    TextIniRemoveAll(file);
    return NewHandle(false, file);
  }
  if (why.fault != TextIniFault::Missing) return nullptr;
  return NewHandle(false, TextIniCreate(fileName, &why));
}

bool IniClose(IniHandle handle, TextIniError* error) {
  if (error != nullptr) *error = {};
  if (handle == nullptr) return true;
  const bool written = TextIniClose(handle->handle, error);
  delete handle;
  return written;
}

bool IniQuerySize(IniHandle handle, std::string_view app, std::string_view key, uint32_t& size) {
  size = 0;
  if (handle == nullptr) return false;
  return TextIniQuerySize(handle->handle, app, key, size);
}

bool IniQueryData(IniHandle handle, std::string_view app, std::string_view key, void* buffer,
                  uint32_t capacity) {
  uint32_t size = 0;
  if (!IniQuerySize(handle, app, key, size) || size != capacity) return false;
  return TextIniQueryData(handle->handle, app, key, buffer, capacity);
}

bool IniQueryString(IniHandle handle, std::string_view app, std::string_view key, char* text,
                    uint32_t capacity) {
  if (handle == nullptr) return false;
  if (!handle->isText && (UpToNul(app).empty() || UpToNul(key).empty())) return false;
  return TextIniQueryString(handle->handle, app, key, text, capacity);
}

void IniWriteData(IniHandle handle, std::string_view app, std::string_view key, const void* buffer,
                  uint32_t capacity) {
  IniWriteBytes(handle, app, key, buffer, capacity);
}

void IniWriteString(IniHandle handle, std::string_view app, std::string_view key,
                    std::string_view text) {
  text = UpToNul(text);
  IniWriteBytes(handle, app, key, text.data(), static_cast<uint32_t>(text.size()));
}

void IniWriteBytes(IniHandle handle, std::string_view app, std::string_view key, const void* buffer,
                   uint32_t size) {
  if (handle == nullptr) return;
  if (!handle->isText && UpToNul(app).empty()) return;
  if (!handle->isText && UpToNul(key).empty()) {
    TextIniRemoveApplication(handle->handle, app);
    return;
  }
  TextIniWrite(handle->handle, app, key, buffer, size);
}

}  // namespace tabulex
