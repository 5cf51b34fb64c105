// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's version, and the banner that names it ("Tabulex 1.2"): given
// to the crash reporter and shown where the program introduces itself.

#include <string_view>

namespace tabulex {

constexpr std::string_view Version = "1.2";
constexpr std::string_view VersionBanner = "Tabulex 1.2";
static_assert(VersionBanner.ends_with(Version));

}  // namespace tabulex
