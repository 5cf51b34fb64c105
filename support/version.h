// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's version, and the banner that names it ("Tabulex 1.2"): given
// to the crash reporter and shown where the program introduces itself.

#include <string>
#include <string_view>

namespace tabulex {

constexpr std::string_view Version = "1.2";
constexpr std::string_view VersionBanner = "Tabulex 1.2";
static_assert(VersionBanner.ends_with(Version));

// What a program of the package prints for --version, in the GNU manner:
// its name, the package and the version, then the copyright and licence.
inline std::string VersionText(std::string_view program) {
  std::string text(program);
  text += " (Tabulex) ";
  text += Version;
  text +=
      "\nCopyright (C) 2026 The Tabulex developers\n"
      "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

}  // namespace tabulex
