// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_place.h"

#include "support/fileops.h"

namespace tabulex {

namespace {

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The configuration directory, or empty when there is none to use; a
// relative $XDG_CONFIG_HOME is ignored, as the base directory rules say.
std::string ConfigurationDirectory(const SettingsPlace& place) {
  if (IsAbsolute(place.xdgConfigHome)) return place.xdgConfigHome;
  if (IsAbsolute(place.home)) return place.home + "/.config";
  return {};
}

// The file's name without any folder: the same name in both places.
std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ChooseSettingsFile(const SettingsPlace& place) {
  if (FileExists(place.localFile)) return place.localFile;
  const std::string configuration = ConfigurationDirectory(place);
  if (configuration.empty()) return place.localFile;
  const std::string folder = configuration + '/' + SettingsFolderName;
  if (!MakePrivateDirectory(folder)) return place.localFile;
  return folder + '/' + BaseName(place.localFile);
}

}  // namespace tabulex
