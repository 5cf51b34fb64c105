// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys that a dropped or pasted text types: its first 256 characters,
// each as if typed, with NUL skipped and every line end (CR, CR LF, or a lone
// LF) one Enter. Characters of 256 and above type nothing, as from the
// keyboard; "o", "v" and "w" become the invalid key.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulex {

constexpr size_t DroppedTextChars = 256;

// text is UTF-8; a malformed sequence counts as one character that types
// nothing.
std::vector<uint8_t> DroppedTextKeys(std::string_view text);

}  // namespace tabulex
