#pragma once
// POSIX file calls beneath the support library's file operations
// (support/fileops.h). Failures come back as results, never as messages.
//
// Open modes, as the program means them on Linux:
//  - read-write open and every create: O_RDWR | O_CLOEXEC (creates add
//    O_CREAT | O_EXCL), then an exclusive advisory lock (flock LOCK_EX, not
//    waiting). "Others may read, not write": readers take no lock and are never
//    refused; a second read-write opener that honours the same lock (every open
//    of this program, in this or another process) is refused. Linux cannot keep
//    a program that ignores advisory locks from writing.
//  - read-only open: O_RDONLY | O_CLOEXEC, no lock: others may read and write.
// Descriptors are never inherited by child programs (O_CLOEXEC), and Linux has
// no system pop-up for failing calls, so there is nothing to switch off.
// Offsets are 64 bits wide on every supported build.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabulex::platform {

enum class FileError : uint8_t {
  None,
  Exists,            // EEXIST: the name is taken
  NoFreeHandle,      // EMFILE: the process has no free descriptor
  SharingViolation,  // another read-write opener holds the file
  Other,             // anything else (missing, no permission, ...)
};

struct FileOpenResult {
  int fd = -1;  // -1 on failure
  FileError error = FileError::None;
};

// Opens an existing file; forWriting selects the read-write mode.
FileOpenResult OpenExistingFile(const std::string& path, bool forWriting);
// Creates a new, empty file in read-write mode; fails when the name exists.
FileOpenResult CreateExclusiveFile(const std::string& path);
bool CloseDescriptor(int fd);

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
