// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// POSIX file calls beneath the support library's file operations
// (support/fileops.h). Failures come back as results, never as messages; a
// call that fails leaves errno at the system's reason (an open's reason is also
// in its result).
//
// Open modes, as the program means them on Linux:
//  - read-write open and every create: O_RDWR | O_CLOEXEC (creates add
//    O_CREAT | O_EXCL, mode 0666 less the umask unless told otherwise);
//  - read-only open: O_RDONLY | O_CLOEXEC.
// "Others may read, not write" has no Linux counterpart: there are no
// mandatory sharing modes, and an advisory lock would only turn a second
// opener's open into a failure, which the settings callers take for a missing
// file. The program never writes into an existing file in place: a settings
// file is replaced whole by the rename of a new file, so a reader always sees
// one complete version or the other. The one lock it takes (LockDescriptor)
// is held by a writer only while it replaces the file, and no open waits for it.
// Descriptors are never inherited by child programs (O_CLOEXEC), and Linux has
// no system pop-up for failing calls, so there is nothing to switch off.
// Offsets and sizes are 64 bits wide on every supported build.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulex::platform {

enum class FileError : uint8_t {
  None,
  Exists,        // EEXIST: the name is taken
  NoFreeHandle,  // EMFILE: the process has no free descriptor
  Missing,       // ENOENT: no such file
  NotRegular,    // a directory, FIFO, device or socket where a file was wanted
  Unsupported,   // the file system cannot make an unnamed file
  Other,         // anything else (no permission, I/O error, ...)
};

struct FileOpenResult {
  int fd = -1;  // -1 on failure
  FileError error = FileError::None;
  int systemError = 0;  // the errno value of a failure (0 for NotRegular)
};

// Opens an existing regular file; forWriting selects the read-write mode.
// Anything else (a directory, FIFO, device or socket) fails as NotRegular,
// so that no reader waits on a FIFO or reads an endless device.
FileOpenResult OpenExistingFile(const std::string& path, bool forWriting);
// Creates a new, empty file in read-write mode with the permission bits mode
// (less the umask); fails when the name exists.
FileOpenResult CreateExclusiveFile(const std::string& path, mode_t mode = 0666);
// Creates a file without a name in directory (O_TMPFILE), read-write, mode
// 0666 less the umask: nothing of it is left if the process ends before it is
// named. Unsupported where the kernel or the file system cannot.
FileOpenResult CreateUnnamedFile(const std::string& directory);
// Names the unnamed file of fd path, on the file system of the directory it
// was made in, then, when flushDirectory, flushes path's directory. Fails
// (errno EEXIST) when path exists: it never replaces a file.
bool LinkUnnamedFile(int fd, const std::string& path, bool flushDirectory);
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

// A file's state as far as a writer that replaces it needs it.
struct FileStatus {
  FileIdentity identity;
  uint64_t size = 0;
  int64_t modifiedNs = 0;  // data last changed, nanoseconds since 1970
  int64_t changedNs = 0;   // data or attributes last changed
  uint32_t mode = 0;       // the permission bits, with set-id and sticky bits
  uint32_t owner = 0;
  uint32_t group = 0;
  uint64_t links = 0;  // names the file has; 0 once it was replaced or deleted
  // The same file with the same contents, as far as the system tells: the
  // same identity, size and times.
  bool SameVersion(const FileStatus& other) const {
    return identity == other.identity && size == other.size && modifiedNs == other.modifiedNs &&
           changedNs == other.changedNs;
  }
};
bool StatDescriptor(int fd, FileStatus& status);
// Of the file path names, following symbolic links.
bool StatPath(const std::string& path, FileStatus& status);
// Gives the file of fd the owner and group of status where the process may
// (a user other than root can only give a group of its own), then the
// permission bits of status. False when the bits cannot be set and the file
// would be open to someone status does not let in.
bool CopyOwnerAndMode(int fd, const FileStatus& status);

// Reads at most size bytes: the number read, 0 at the end of the file, -1 on
// an error.
int64_t ReadDescriptor(int fd, char* buffer, size_t size);
// Writes all size bytes (partial writes are continued); false on an error.
bool WriteDescriptor(int fd, const char* data, size_t size);
// Moves the file position by offset bytes from where it is.
bool SeekDescriptor(int fd, int64_t offset);
// Flushes the file's data to the disk (fsync).
bool SyncDescriptor(int fd);
// Takes the exclusive advisory lock (flock) of fd's file, waiting while
// another descriptor holds it; closing fd lets it go.
bool LockDescriptor(int fd);
// The same without waiting: false at once while another descriptor holds it.
bool TryLockDescriptor(int fd);

// The names of a directory's entries, "." and ".." left out; empty when it
// cannot be read.
std::vector<std::string> DirectoryNames(const std::string& directory);
// True when the path names anything that stat(2) finds.
bool PathExists(const std::string& path);
// Makes the directory and any missing directories above it, each with the
// mode (less the umask); true when path is a directory at the end, also one
// that was there already, whatever its mode.
bool MakeDirectories(const std::string& path, mode_t mode);
// Removes a file (never a directory).
bool UnlinkPath(const std::string& path);
// Gives a file a new name; fails when the new name exists already.
bool MovePath(const std::string& from, const std::string& to);
// Puts from in the place of to in one atomic step (rename(2)), replacing to if
// it exists, then flushes to's directory so that the new name survives a crash.
bool ReplacePath(const std::string& from, const std::string& to);
// The name that path leads to through symbolic links: path itself when it is
// no link (or names nothing); a relative link is taken from its own directory.
// A chain longer than the system follows ends where it was left.
std::string FollowLinks(const std::string& path);

// Raises the process's soft limit of open descriptors by extra; false when the
// limit cannot be raised.
bool RaiseOpenFileLimit(uint32_t extra);

// The system calls that the file functions above make for opening, reading,
// writing, flushing and naming files, with the system's own arguments and
// results. They are defined weak: a test program links definitions of its
// own to make them fail on purpose; the program itself never replaces them.
namespace system_calls {
int Open(const char* path, int flags, mode_t mode);
ssize_t Read(int fd, void* buffer, size_t size);
ssize_t Write(int fd, const void* data, size_t size);
int Sync(int fd);
// renameat2 from AT_FDCWD to AT_FDCWD; flags 0 or RENAME_NOREPLACE.
int Rename(const char* from, const char* to, unsigned flags);
// linkat from AT_FDCWD to AT_FDCWD with the flags given.
int Link(const char* from, const char* to, int flags);
}  // namespace system_calls

}  // namespace tabulex::platform
