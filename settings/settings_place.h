// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the calculator keeps its settings file. Started from a desktop's
// menu, the current directory is the home directory, and started elsewhere it
// is any directory, so the file lives in the user's configuration directory;
// a Tabulex.INI in the current directory still comes first, for a user who
// keeps one there (or a link to one).

#include <string>

namespace tabulex {

constexpr const char* SettingsFolderName = "tabulex";

// What the choice depends on: the local file's name and two environment
// variables, as the caller found them (empty when unset).
struct SettingsPlace {
  std::string localFile;      // "Tabulex.INI": the one in the current directory
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME
  std::string home;           // $HOME
};

// The settings file to open:
// 1. localFile where it exists (through links: a link to a file counts);
// 2. else Tabulex.INI in the folder "tabulex" of the configuration directory,
//    $XDG_CONFIG_HOME when that is an absolute path, else $HOME/.config; the
//    folder (and any folder above it) is made, mode 0700, when missing;
// 3. localFile when neither variable gives an absolute path or the folder
//    cannot be made.
std::string ChooseSettingsFile(const SettingsPlace& place);

}  // namespace tabulex
