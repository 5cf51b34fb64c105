#pragma once
// Whether every name of a model is one that a key line or header line of the
// text format can hold, so that writing the model and reading it again must
// give it back unchanged. Values need no such check: the writer picks a form
// that reads back for every value.

#include <algorithm>
#include <string_view>

#include "settings/textini_lines.h"
#include "settings/textini_model.h"

namespace tabulex::testing {

inline bool HasLineBreak(std::string_view name) {
  return name.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos;
}

inline bool IsWritableAppName(std::string_view name) {
  return !name.empty() && name.size() <= MaxBracketName && !HasLineBreak(name);
}

inline bool IsWritableKeyName(std::string_view name) {
  if (name.size() > MaxKeyName || HasLineBreak(name) || name.find('=') != std::string_view::npos) return false;
  return name.empty() || std::string_view(" \b[\x1A", 4).find(name[0]) == std::string_view::npos;
}

inline bool HasWritableNames(const TextIniModel& model) {
  return std::all_of(model.Apps().begin(), model.Apps().end(), [](const auto& app) {
    return IsWritableAppName(app.first) &&
           std::all_of(app.second.keys.begin(), app.second.keys.end(),
                       [](const auto& key) { return IsWritableKeyName(key.first); });
  });
}

}  // namespace tabulex::testing
