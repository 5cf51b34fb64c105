// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_writeback.h"

#include <algorithm>

#include "settings/textini_format.h"
#include "settings/textini_writer.h"
#include "support/fileops.h"

namespace tabulex {

namespace {

constexpr size_t ExtensionLength = 4;  // ".INI"

char NextBase36Digit(char digit) {
  if (digit == '9') return 'A';
  if (digit == 'Z') return '0';
  return static_cast<char>(digit + 1);
}

// Creates the first temporary file whose name is free; InvalidHandle when one
// cannot be created for another reason than that its name is taken.
FileHandle CreateTempFile(const std::string& stem, TempNameCounter& counter,
                          std::string& tempName) {
  for (;;) {
    tempName = stem + counter.Take() + ".TMP";
    if (FileExists(tempName)) continue;
    bool exists = false;
    const FileHandle handle = CreateNewFile(tempName, exists);
    if (handle != InvalidHandle || !exists) return handle;
  }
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
  const size_t ownName =
      slash == std::string_view::npos ? fileName.size() : fileName.size() - slash - 1;
  if (ownName < ExtensionLength) return std::string(fileName);
  return std::string(fileName.substr(0, fileName.size() - ExtensionLength));
}

bool TextIniWriteBack(std::string_view fileName, TextIniModel& model, TempNameCounter& counter) {
  ApplyFormatFile(fileName, model);
  const std::string text = FormatTextIni(model);
  std::string tempName;
  const FileHandle temp = CreateTempFile(TempFileStem(fileName), counter, tempName);
  if (temp == InvalidHandle) return false;
  bool written =
      WriteBytes(temp, text.data(), static_cast<uint32_t>(text.size())) && SyncFile(temp);
  written = CloseFile(temp) && written;
  if (written && ReplaceFile(tempName, fileName)) return true;
  DeleteFile(tempName);
  return false;
}

}  // namespace tabulex
