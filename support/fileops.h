// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File operations for the settings store: opens and creates with fixed
// sharing modes, text lines, buffered writes, and checks, deletes and renames
// by name; for the safe replacement of a file also unnamed files, the state,
// owner and mode of files, an exclusive lock, and symbolic links. Failures are
// results only (InvalidHandle, false), with the reason kept for the caller
// (LastFileFailure, HandleError); nothing is ever shown to the user.
//
// A FileHandle is a number in the process's table of open files. Reads and
// writes go through a buffer per handle: ReadLine costs no system call per
// byte, and the Write calls collect their bytes until the buffer is full or the
// handle is synced or closed. A write error is therefore kept with the handle
// and reported by SyncFile and CloseFile.
//
// Modes (see platform/file.h for what Linux can keep of their sharing):
//  - OpenFile(name, true) and the creates: read and write;
//  - OpenFile(name, false): read only.
//
// When an open or create is refused because the process has no free handle,
// the handle limit is raised by 32 and the call tried again, as often as that
// happens and the raise succeeds.
//
// File names end at their first NUL. Callers serialise the use of one handle.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "support/linereader.h"

namespace tabulex {

using FileHandle = uint32_t;
constexpr FileHandle InvalidHandle = 4294967295u;

using FileError = platform::FileError;
using FileStatus = platform::FileStatus;

// Why a call failed: the kind and the system's error number (an errno value;
// 0 where the kind says it all, as for a file that is no regular file).
struct FileFailure {
  FileError kind = FileError::None;
  int systemError = 0;
};
// The reason of the latest call of this thread that failed (every call below
// that returns InvalidHandle or false sets it).
FileFailure LastFileFailure();
// The errno value of the first read or write error of the handle; 0 when
// there was none (or the handle is unknown).
int HandleError(FileHandle handle);

// Opens an existing regular file; forWriting selects the read-write mode. A
// directory, FIFO or device fails (FileError::NotRegular).
FileHandle OpenFile(std::string_view name, bool forWriting);
// Creates a new, empty file in read-write mode; fails when the name exists.
FileHandle CreateFile(std::string_view name);
// As CreateFile, without the handle-limit retry, with the permission bits
// mode (less the umask). On failure exists tells whether the name was taken
// already (the caller may try another name).
FileHandle CreateNewFile(std::string_view name, bool& exists, uint32_t mode = 0666);
// A new file without a name in directory, read-write, that vanishes unless
// NameUnnamedFile names it (see platform/file.h). FileError::Unsupported where
// the file system cannot make one.
FileHandle CreateUnnamedFile(std::string_view directory);
// Writes out what the handle buffers and gives its unnamed file the name
// name, flushed to disk when flushDirectory; fails (FileError::Exists) when
// the name exists, never replacing it.
bool NameUnnamedFile(FileHandle handle, std::string_view name, bool flushDirectory = true);
// Which file an open handle refers to (device and inode, see platform/file.h):
// equal identities are the same file, whatever names were used to open it.
using FileIdentity = platform::FileIdentity;
// False when the handle is unknown or the system cannot tell.
bool IdentifyFile(FileHandle handle, FileIdentity& identity);
// Writes out what the handle still buffers and closes it. False when that or
// an earlier buffered write failed, or the handle is unknown.
bool CloseFile(FileHandle handle);

// The state of an open file, or of the file a name leads to.
bool StatFile(FileHandle handle, FileStatus& status);
bool StatName(std::string_view name, FileStatus& status);
// Takes the exclusive lock of the handle's file, waiting for another holder
// to let it go; CloseFile lets it go. Opens never wait for it.
bool LockFile(FileHandle handle);
// The same without waiting: false at once while another handle (of this
// process or another) holds the lock.
bool TryLockFile(FileHandle handle);
// Gives the handle's file the owner, group and permission bits of status, as
// far as the process may (platform::CopyOwnerAndMode).
bool CopyOwnerAndMode(FileHandle handle, const FileStatus& status);
// The name at the end of the symbolic links that name leads through (name
// itself when it is no link).
std::string FollowLinks(std::string_view name);

// True when the name is an existing file or directory. One trailing "/" or
// "\" is removed first.
bool FileExists(std::string_view name);
bool DeleteFile(std::string_view name);
// Makes the directory and the missing ones above it, readable by their owner
// alone (mode 0700); true when it is a directory at the end, also one that
// was there before.
bool MakePrivateDirectory(std::string_view name);
// The names in a directory; empty when it cannot be read.
std::vector<std::string> NamesInDirectory(std::string_view directory);
// Deletes the file if it exists, then creates it new and empty and closes it.
void RecreateFile(std::string_view name);
// Moves a file to a new name; false when that name exists already.
bool RenameFile(std::string_view oldName, std::string_view newName);
// Puts the file from in the place of to in one atomic step, replacing to if it
// exists; the new name is flushed to disk. False when nothing was changed.
bool ReplaceFile(std::string_view from, std::string_view to);

// Reads the next text line (see support/linereader.h for the rules): at most
// capacity characters; CR skipped, LF ends the line, the rest of a longer line
// dropped; at the end of the file the single character 1A hexadecimal; a NUL
// after the line only when it is shorter than capacity. A read error looks
// like the end of the file (HandleError tells). Returns the number of
// characters stored.
uint32_t ReadLine(FileHandle handle, char* buffer, uint32_t capacity);
// The handle's line reader itself, for a caller that reads many lines: its
// ReadLine is the one above without the look-up of the handle each time. It
// stays valid while it is held; after CloseFile it reads as the end of the
// file. Null for an unknown handle.
std::shared_ptr<ByteStream> LineStreamOf(FileHandle handle);

// The writes return false when the handle is unknown or has already failed;
// a failure of the buffered bytes shows at SyncFile or CloseFile.
bool WriteBytes(FileHandle handle, const void* buffer, size_t count);
bool WriteChar(FileHandle handle, char c);
// The characters of s up to its first NUL.
bool WriteString(FileHandle handle, std::string_view s);
// CR LF.
bool WriteLine(FileHandle handle);
// Writes out the buffer and flushes the file to disk; false when any write on
// the handle so far, or the flush, failed.
bool SyncFile(FileHandle handle);

}  // namespace tabulex
