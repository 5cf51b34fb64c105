// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/textini_format.h"

#include <algorithm>

#include "support/fileops.h"

namespace tabulex {

std::string FormatFileName(std::string_view settingsName) {
  const auto slash = settingsName.rfind('/');
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const auto dot = settingsName.rfind('.');
  // A dot before nameStart belongs to a directory: in "a.b/x" the dot is at 1 and the name starts
  // at 4, so the whole name is kept and the result is "a.b/x.FMT".
  const size_t stemEnd =
      dot == std::string_view::npos || dot < nameStart ? settingsName.size() : dot;
  return std::string(settingsName.substr(0, stemEnd)) + ".FMT";
}

bool ApplyFormSetting(std::string_view setting, TextIniKey& key) {
  // Missing characters read as NUL, which matches no case, so an empty setting or a lone "("
  // returns false and leaves the key unchanged.
  const char first = setting.empty() ? '\0' : setting[0];
  const char second = setting.size() > 1 ? setting[1] : '\0';
  switch (first) {
    case '*':
      key.form = ValueForm::Omitted;
      key.width = 0;
      return true;
    case '\'':
      key.form = second == '0' ? ValueForm::StringWithNul : ValueForm::String;
      key.width = 1;
      return true;
    case '"':
      key.form = ValueForm::StringList;
      key.width = 0;
      return true;
    case '(': break;
    default: return false;
  }
  if (second == ')') {
    key.form = ValueForm::Numbers;
    key.width = 4;
    return true;
  }
  if (second == 'X' || second == 'x') {
    key.form = ValueForm::Automatic;
    key.width = 1;
    return true;
  }
  if (second < '0' || second > '9') return false;
  uint64_t width = 0;
  for (size_t pos = 1; pos < setting.size() && setting[pos] >= '0' && setting[pos] <= '9'; ++pos) {
    // The width stops at UINT32_MAX instead of wrapping, and 64 bits hold the product before the
    // cut. "(12)" gives 1, then 12, and ends at the ')', which is not required.
    width = std::min<uint64_t>(width * 10 + static_cast<uint64_t>(setting[pos] - '0'), UINT32_MAX);
  }
  key.form = ValueForm::Numbers;
  key.width = static_cast<uint32_t>(width);
  return true;
}

void ApplyFormatLines(IniLineReader& lines, TextIniModel& model) {
  std::string_view line = lines.Next();
  // Looking at line[0] needs no length check, because Next skips empty lines and gives the end
  // mark when the input is over.
  while (line[0] == '[') {
    // app is null for an application the model does not have; its lines are still read, so that
    // the next section is found.
    TextIniApp* app = model.FindApp(BracketName(line));
    for (;;) {
      line = lines.Next();
      if (IsEndMark(line)) return;
      // Any line beginning with '[' ends the section, not only one with "[/". The line after it
      // must open another section, or reading stops.
      if (line[0] == '[') break;
      const auto equals = line.find('=');
      if (equals == std::string_view::npos || app == nullptr) continue;
      // A longer name is looked up by its first 127 characters.
      const auto key = app->keys.find(line.substr(0, std::min(equals, MaxKeyName)));
      if (key != app->keys.end()) ApplyFormSetting(line.substr(equals + 1), key->second);
    }
    line = lines.Next();
  }
}

void ApplyFormatFile(std::string_view settingsName, TextIniModel& model) {
  const FileHandle handle = OpenFile(FormatFileName(settingsName), false);
  if (handle == InvalidHandle) return;
  IniLineReader lines(RawLinesOfFile(handle));
  ApplyFormatLines(lines, model);
  // The lines are drawn from the handle as they are asked for, so it is closed only after the last
  // one is applied.
  CloseFile(handle);
}

}  // namespace tabulex
