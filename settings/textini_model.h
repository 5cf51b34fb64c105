// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The in-memory model of a text INI file: applications holding keys with byte
// values. Names are byte strings compared byte by byte as unsigned values (a
// prefix sorts first; "Options" and "options" differ), and both levels stay
// sorted in that order, which is also the order in which they are written.
// std::map keeps the order and finds a name in logarithmic time.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tabulex {

// How the writer puts a value into the file (settings/textini_writer.h).
enum class ValueForm : uint8_t {
  Omitted = 0,        // not written at all
  Automatic = 1,      // chosen by the value's content
  Numbers = 2,        // unsigned decimals of `width` bytes each
  String = 3,         // text, cut at the first NUL
  StringWithNul = 4,  // text followed by 0: the NUL is read back
  StringList = 5,     // a block key: one line per string
};

struct TextIniKey {
  std::string value;  // the bytes
  ValueForm form = ValueForm::Automatic;
  // Written by this process since the file was read: what a write-back
  // carries over into a file that another process has changed meanwhile. Not
  // part of the key's contents (==). Beside form, in room the key has anyway.
  bool changed = false;
  uint32_t width = 1;
};

using TextIniKeys = std::map<std::string, TextIniKey, std::less<>>;

struct TextIniApp {
  TextIniKeys keys;
};

using TextIniApps = std::map<std::string, TextIniApp, std::less<>>;

class TextIniModel {
 public:
  const TextIniApps& Apps() const { return apps_; }
  TextIniApps& Apps() { return apps_; }

  TextIniApp* FindApp(std::string_view app);
  const TextIniApp* FindApp(std::string_view app) const;
  TextIniApp& FindOrAddApp(std::string_view app);
  TextIniKey* FindKey(std::string_view app, std::string_view key);
  const TextIniKey* FindKey(std::string_view app, std::string_view key) const;

  // Finds or adds the application and the key (a new key is automatic, width
  // 1) and gives the key this value.
  TextIniKey& Store(std::string_view app, std::string_view key, std::string value);
  // False when there was no such application.
  bool RemoveApp(std::string_view app);

  // The size of a value, or of a name list: an empty app stands for the list
  // of all application names, an empty key for the application's key names;
  // each name is followed by one NUL, and one more NUL ends the list. False
  // when the application or key does not exist, or its size does not fit.
  bool QuerySize(std::string_view app, std::string_view key, uint32_t& size) const;
  // The bytes that QuerySize measures.
  bool QueryValue(std::string_view app, std::string_view key, std::string& value) const;

  bool operator==(const TextIniModel& other) const;

 private:
  TextIniApps apps_;
};

bool operator==(const TextIniKey& a, const TextIniKey& b);
bool operator==(const TextIniApp& a, const TextIniApp& b);

}  // namespace tabulex
