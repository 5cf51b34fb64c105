// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini.h"

#include "settings/textini.h"
#include "support/fileops.h"
#include "support/text.h"

// Both stores stand on the text store. The profile store differs only where a
// platform profile would: it opens the file under its own name, only when it
// exists; its create replaces an existing file by an empty one; a write with
// an empty key removes the whole application (with an empty application it
// does nothing); and IniQueryString takes empty names literally, so it finds
// nothing for them instead of a name list.

namespace tabulex {

struct IniRecord {
  bool isText;
  TextIniFile* handle;
};

namespace {

IniHandle NewHandle(bool isText, TextIniFile* file) {
  return file == nullptr ? nullptr : new IniRecord{isText, file};
}

}  // namespace

std::string TextStoreName(std::string_view fileName) {
  std::string name(UpToNul(fileName));
  if (name.size() > 3) name[name.size() - 3] = 'T';
  return name;
}

IniHandle IniOpen(std::string_view fileName, bool isText) {
  fileName = UpToNul(fileName);
  if (isText) return NewHandle(true, TextIniOpen(TextStoreName(fileName)));
  return NewHandle(false, FileExists(fileName) ? TextIniOpen(fileName) : nullptr);
}

IniHandle IniCreate(std::string_view fileName, bool isText) {
  fileName = UpToNul(fileName);
  if (isText) return NewHandle(true, TextIniCreate(TextStoreName(fileName)));
  RecreateFile(fileName);
  return NewHandle(false, TextIniOpen(fileName));
}

void IniClose(IniHandle handle) {
  if (handle == nullptr) return;
  TextIniClose(handle->handle);
  delete handle;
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
