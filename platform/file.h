// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// POSIX file calls beneath the support library's file operations
// (support/fileops.h). Failures come back as results, never as messages.
//
// Open modes, as the program means them on Linux:
//  - read-write open and every create: O_RDWR | O_CLOEXEC (creates add
//    O_CREAT | O_EXCL, mode 0666 less the umask);
//  - read-only open: O_RDONLY | O_CLOEXEC.
// "Others may read, not write" has no Linux counterpart: there are no
// mandatory sharing modes, and an advisory lock would only turn a second
// opener's open into a failure, which the settings callers take for a missing
// file (and then replace it by an empty one). The program never writes into an
// existing file in place: a settings file is replaced whole by the rename of a
// new file, so a reader always sees one complete version or the other.
// Descriptors are never inherited by child programs (O_CLOEXEC), and Linux has
// no system pop-up for failing calls, so there is nothing to switch off.
// Offsets are 64 bits wide on every supported build.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabulex::platform {

enum class FileError : uint8_t {
  None,
  Exists,        // EEXIST: the name is taken
  NoFreeHandle,  // EMFILE: the process has no free descriptor
  Other,         // anything else (missing, no permission, ...)
};

struct FileOpenResult {
  int fd = -1;  // -1 on failure
  FileError error = FileError::None;
};

// Opens an existing regular file; forWriting selects the read-write mode.
// Anything else (a directory, FIFO, device or socket) fails as if missing, so
// that no reader waits on a FIFO or reads an endless device.
FileOpenResult OpenExistingFile(const std::string& path, bool forWriting);
// Creates a new, empty file in read-write mode; fails when the name exists.
FileOpenResult CreateExclusiveFile(const std::string& path);
bool CloseDescriptor(int fd);

// What tells files apart: two open descriptors are of the same file exactly
// when device and inode number match, whatever names led to them.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the file an open descriptor refers to (fstat); false on an
// error.
bool IdentifyDescriptor(int fd, FileIdentity& identity);

// Reads at most size bytes; 0 at the end of the file or on an error.
size_t ReadDescriptor(int fd, char* buffer, size_t size);
// Writes all size bytes (partial writes are continued); false on an error.
bool WriteDescriptor(int fd, const char* data, size_t size);
// Moves the file position by offset bytes from where it is.
bool SeekDescriptor(int fd, int64_t offset);
// Flushes the file's data to the disk (fsync).
bool SyncDescriptor(int fd);

// True when the path names anything that stat(2) finds.
bool PathExists(const std::string& path);
// Removes a file (never a directory).
bool UnlinkPath(const std::string& path);
// Gives a file a new name; fails when the new name exists already.
bool MovePath(const std::string& from, const std::string& to);
// Puts from in the place of to in one atomic step (rename(2)), replacing to if
// it exists, then flushes to's directory so that the new name survives a crash.
bool ReplacePath(const std::string& from, const std::string& to);

// Raises the process's soft limit of open descriptors by extra; false when the
// limit cannot be raised.
bool RaiseOpenFileLimit(uint32_t extra);

}  // namespace tabulex::platform
