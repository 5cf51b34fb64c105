// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/run_settings.h"

#include <utility>

namespace tabulex {

namespace {

constexpr bool ProfileStore = false;

}  // namespace

RunSettings::RunSettings(std::string fileName) : fileName_(std::move(fileName)) {
  handle_ = IniOpen(fileName_, ProfileStore, &openError_);
  // Only a missing file leads to a create. After any other failure, such as a file that cannot be
  // read, the handle stays null, so the existing file is not replaced by an empty one.
  if (handle_ != nullptr || openError_.fault != TextIniFault::Missing) return;
  handle_ = IniCreate(fileName_, ProfileStore, &openError_);
}

RunSettings::~RunSettings() {
  if (!closed_) IniClose(handle_);
}

bool RunSettings::Save(std::string& reason) {
  if (!closed_) {
    closed_ = true;
    TextIniError error = openError_;
    // A null handle keeps the reason from the constructor, since error starts as openError_. The
    // exchange clears handle_ before the close, so Handle() gives null after a save, not a closed
    // record.
    saved_ = handle_ != nullptr && IniClose(std::exchange(handle_, nullptr), &error);
    if (!saved_) reason_ = DescribeTextIniError(error);
  }
  if (!saved_) reason = reason_;
  return saved_;
}

}  // namespace tabulex
