// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_model.h"

namespace tabulex {

namespace {

// Joins the map's names in its order, each with a NUL, then adds the closing NUL. The names "A"
// and "BC" give 2 + 3 + 1 = 6 bytes; an empty map gives a single NUL.
template <typename Map>
std::string NameList(const Map& map) {
  std::string list;
  for (const auto& [name, item] : map) {
    list += name;
    list += '\0';
  }
  list += '\0';
  return list;
}

// Must agree byte for byte with what NameList builds, since a caller may size its buffer by it: it
// starts at 1 for the closing NUL and adds each name's length plus 1, so "A" and "BC" give 6. It
// counts without building the list, in 64 bits so that the sum can be checked against the 32-bit
// limit afterwards.
template <typename Map>
uint64_t NameListSize(const Map& map) {
  uint64_t size = 1;
  for (const auto& entry : map) size += entry.first.size() + 1;
  return size;
}

// A size as the queries give it; false when it does not fit their 32 bits.
bool ToQuerySize(uint64_t size, uint32_t& querySize) {
  // A size that does not fit is refused, not cut, so no caller gets a number smaller than the
  // item.
  if (size > UINT32_MAX) return false;
  querySize = static_cast<uint32_t>(size);
  return true;
}

}  // namespace

TextIniApp* TextIniModel::FindApp(std::string_view app) {
  const auto found = apps_.find(app);
  return found == apps_.end() ? nullptr : &found->second;
}

const TextIniApp* TextIniModel::FindApp(std::string_view app) const {
  const auto found = apps_.find(app);
  return found == apps_.end() ? nullptr : &found->second;
}

// Returns the application as it is when present, so its keys are kept; otherwise adds one without
// keys.
TextIniApp& TextIniModel::FindOrAddApp(std::string_view app) {
  const auto found = apps_.find(app);
  if (found != apps_.end()) return found->second;
  return apps_.emplace(std::string(app), TextIniApp{}).first->second;
}

TextIniKey* TextIniModel::FindKey(std::string_view app, std::string_view key) {
  TextIniApp* owner = FindApp(app);
  if (owner == nullptr) return nullptr;
  const auto found = owner->keys.find(key);
  return found == owner->keys.end() ? nullptr : &found->second;
}

const TextIniKey* TextIniModel::FindKey(std::string_view app, std::string_view key) const {
  const TextIniApp* owner = FindApp(app);
  if (owner == nullptr) return nullptr;
  const auto found = owner->keys.find(key);
  return found == owner->keys.end() ? nullptr : &found->second;
}

// Replaces only the value. A key that exists keeps its form and width, for example those set by a
// format file, while a new one starts with the defaults of TextIniKey.
TextIniKey& TextIniModel::Store(std::string_view app, std::string_view key, std::string value) {
  TextIniKeys& keys = FindOrAddApp(app).keys;
  auto found = keys.find(key);
  if (found == keys.end()) found = keys.emplace(std::string(key), TextIniKey{}).first;
  found->second.value = std::move(value);
  return found->second;
}

// The result tells whether anything was removed, so that a caller can leave the model counted as
// unchanged when the application was not there.
bool TextIniModel::RemoveApp(std::string_view app) {
  const auto found = apps_.find(app);
  if (found == apps_.end()) return false;
  apps_.erase(found);
  return true;
}

bool TextIniModel::QuerySize(std::string_view app, std::string_view key, uint32_t& size) const {
  // Set before any lookup, so every false result leaves size at 0.
  size = 0;
  // An empty application name is tested first, so key is then ignored. With no applications this
  // still succeeds, with size 1.
  if (app.empty()) return ToQuerySize(NameListSize(apps_), size);
  const TextIniApp* owner = FindApp(app);
  if (owner == nullptr) return false;
  if (key.empty()) return ToQuerySize(NameListSize(owner->keys), size);
  const auto found = owner->keys.find(key);
  if (found == owner->keys.end()) return false;
  return ToQuerySize(found->second.value.size(), size);
}

// Follows the same order of cases as QuerySize, so both speak of the same item. value is assigned
// only on success; after false it holds what it held before.
bool TextIniModel::QueryValue(std::string_view app, std::string_view key,
                              std::string& value) const {
  if (app.empty()) {
    value = NameList(apps_);
    return true;
  }
  const TextIniApp* owner = FindApp(app);
  if (owner == nullptr) return false;
  if (key.empty()) {
    value = NameList(owner->keys);
    return true;
  }
  const auto found = owner->keys.find(key);
  if (found == owner->keys.end()) return false;
  value = found->second.value;
  return true;
}

bool TextIniModel::operator==(const TextIniModel& other) const { return apps_ == other.apps_; }

// Form and width count as well as the value, so two models with the same values differ when a key
// would be written in another form.
bool operator==(const TextIniKey& a, const TextIniKey& b) {
  return a.value == b.value && a.form == b.form && a.width == b.width;
}

bool operator==(const TextIniApp& a, const TextIniApp& b) { return a.keys == b.keys; }

}  // namespace tabulex
