// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// INI access layer: one set of operations over the two settings stores.
//
//  - the profile store (isText false): the file under its own name;
//  - the text store (isText true): the same name with its third character from
//    the end replaced by 'T' (Tabulex.INI -> Tabulex.TNI).
// Both read and write the text INI format, so every settings file is readable.
//
// Calling order: IniOpen (or, where it returns null, IniCreate); any number of
// queries and writes; IniClose. A null handle behaves as an empty store: every
// query returns false and leaves the caller's buffer untouched, every write
// does nothing.
//
// Empty names in the size and data queries give name lists: an empty
// application lists every application name, an empty key every key of the
// application; each name is followed by one NUL and the list ends with one more.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/textini_error.h"

namespace tabulex {

struct IniRecord;
using IniHandle = IniRecord*;

// Opens an existing file only; null on failure (nothing is created). A file
// that may only be read opens: its writes stay in memory. error (when given)
// tells why an open, create or close failed.
IniHandle IniOpen(std::string_view fileName, bool isText, TextIniError* error = nullptr);
// Starts a new, empty file. Profile store: an existing file is replaced by an
// empty one at the close, unless it cannot be opened, or the latest IniOpen
// of it since the last IniCreate failed for another reason than that it was
// missing: then null, and the file is left alone. Text store: fails (null)
// when the file exists.
IniHandle IniCreate(std::string_view fileName, bool isText, TextIniError* error = nullptr);
// Writes back a changed file at its last close. Null does nothing. False only
// when a write-back was due and left the file on disk as it was.
bool IniClose(IniHandle handle, TextIniError* error = nullptr);

// The text store's file name for fileName.
std::string TextStoreName(std::string_view fileName);

bool IniQuerySize(IniHandle handle, std::string_view app, std::string_view key, uint32_t& size);
// True only when the item exists and its size equals capacity exactly.
bool IniQueryData(IniHandle handle, std::string_view app, std::string_view key, void* buffer,
                  uint32_t capacity);
// True when the item exists and is not longer than capacity; a NUL follows the
// text when it is shorter than capacity.
bool IniQueryString(IniHandle handle, std::string_view app, std::string_view key, char* text,
                    uint32_t capacity);

void IniWriteData(IniHandle handle, std::string_view app, std::string_view key, const void* buffer,
                  uint32_t capacity);
void IniWriteString(IniHandle handle, std::string_view app, std::string_view key,
                    std::string_view text);
void IniWriteBytes(IniHandle handle, std::string_view app, std::string_view key, const void* buffer,
                   uint32_t size);

}  // namespace tabulex
