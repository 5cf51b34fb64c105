// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tabulex::platform {

namespace system_calls {

__attribute__((weak)) int Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
__attribute__((weak)) ssize_t Read(int fd, void* buffer, size_t size) {
  return ::read(fd, buffer, size);
}
__attribute__((weak)) ssize_t Write(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}
__attribute__((weak)) int Sync(int fd) { return ::fsync(fd); }
__attribute__((weak)) int Rename(const char* from, const char* to, unsigned flags) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}
__attribute__((weak)) int Link(const char* from, const char* to, int flags) {
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, flags);
}

}  // namespace system_calls

namespace {

constexpr int MaxLinksFollowed = 40;  // as the kernel's own limit for a path

FileError ErrorFromErrno(int error) {
  switch (error) {
    case EEXIST: return FileError::Exists;
    case EMFILE: return FileError::NoFreeHandle;
    case ENOENT: return FileError::Missing;
    default: return FileError::Other;
  }
}

int OpenRetryingInterrupts(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = system_calls::Open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

FileOpenResult Open(const std::string& path, int flags, mode_t mode = 0666) {
  const int fd = OpenRetryingInterrupts(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) return {-1, ErrorFromErrno(errno), errno};
  return {fd, FileError::None, 0};
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStatus StatusOf(const struct stat& info) {
  FileStatus status;
  status.identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  status.size = static_cast<uint64_t>(info.st_size);
  status.modifiedNs = Nanoseconds(info.st_mtim);
  status.changedNs = Nanoseconds(info.st_ctim);
  status.mode = static_cast<uint32_t>(info.st_mode & 07777);
  status.owner = static_cast<uint32_t>(info.st_uid);
  status.group = static_cast<uint32_t>(info.st_gid);
  status.links = static_cast<uint64_t>(info.st_nlink);
  return status;
}

// Flushes the directory that holds path, so that a new name in it survives a
// crash. The name is there either way; a directory that cannot be flushed
// only makes that less certain after a power cut.
void SyncDirectoryOf(const std::string& path) {
  const int saved = errno;
  const int dir =
      OpenRetryingInterrupts(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir >= 0) {
    SyncDescriptor(dir);
    ::close(dir);
  }
  errno = saved;
}

}  // namespace

FileOpenResult OpenExistingFile(const std::string& path, bool forWriting) {
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; once
  // the descriptor is known to be a regular file, reads block as usual again.
  FileOpenResult result = Open(path, (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK);
  if (result.fd < 0) return result;
  struct stat info;
  if (::fstat(result.fd, &info) != 0) {
    const int error = errno;
    ::close(result.fd);
    errno = error;
    return {-1, FileError::Other, error};
  }
  const int flags = ::fcntl(result.fd, F_GETFL);
  if (!S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(result.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(result.fd);
    errno = 0;
    return {-1, FileError::NotRegular, 0};
  }
  return result;
}

FileOpenResult CreateExclusiveFile(const std::string& path, mode_t mode) {
  return Open(path, O_RDWR | O_CREAT | O_EXCL, mode);
}

FileOpenResult CreateUnnamedFile(const std::string& directory) {
  FileOpenResult result = Open(directory, O_RDWR | O_TMPFILE, 0666);
  // Kernels and file systems without O_TMPFILE answer with one of these.
  if (result.fd < 0 && (result.systemError == EOPNOTSUPP || result.systemError == EISDIR ||
                        result.systemError == EINVAL)) {
    result.error = FileError::Unsupported;
  }
  return result;
}

bool LinkUnnamedFile(int fd, const std::string& path, bool flushDirectory) {
  // Through /proc any user can name an unnamed file; AT_EMPTY_PATH needs a
  // privilege, so it is only the way out where /proc is not mounted.
  char procPath[64];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
  int rc = system_calls::Link(procPath, path.c_str(), AT_SYMLINK_FOLLOW);
  if (rc != 0 && errno == ENOENT && !PathExists("/proc/self/fd")) {
    rc = ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
  }
  if (rc != 0) return false;
  if (flushDirectory) SyncDirectoryOf(path);
  return true;
}

bool CloseDescriptor(int fd) { return ::close(fd) == 0; }

bool IdentifyDescriptor(int fd, FileIdentity& identity) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return true;
}

bool StatDescriptor(int fd, FileStatus& status) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  status = StatusOf(info);
  return true;
}

bool StatPath(const std::string& path, FileStatus& status) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  status = StatusOf(info);
  return true;
}

namespace {

// Gives the file the old owner and group as far as this process may: only
// root may give a file away; anyone may give it a group of their own.
void KeepOwnerAndGroup(int fd, const FileStatus& now, const FileStatus& old) {
  if (now.owner == old.owner && now.group == old.group) return;
  if (::fchown(fd, old.owner, old.group) == 0 || now.group == old.group) return;
  if (::fchown(fd, static_cast<uid_t>(-1), old.group) != 0) {
    // Not even the group: the file stays the writer's own and is kept all the same.
  }
}

}  // namespace

bool CopyOwnerAndMode(int fd, const FileStatus& status) {
  FileStatus now;
  if (!StatDescriptor(fd, now)) return false;
  KeepOwnerAndGroup(fd, now, status);
  // After the owner: a change of owner clears the set-id bits.
  if (::fchmod(fd, static_cast<mode_t>(status.mode)) == 0) return true;
  const int error = errno;
  // A file system that keeps no modes of its own still may not open the file
  // wider than the old one was.
  if (StatDescriptor(fd, now) && (now.mode & ~status.mode & 0777) == 0) return true;
  errno = error;
  return false;
}

int64_t ReadDescriptor(int fd, char* buffer, size_t size) {
  ssize_t got;
  do {
    got = system_calls::Read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool WriteDescriptor(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t put = system_calls::Write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

bool SeekDescriptor(int fd, int64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_CUR) != static_cast<off_t>(-1);
}

bool SyncDescriptor(int fd) {
  int rc;
  do {
    rc = system_calls::Sync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool LockDescriptor(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool TryLockDescriptor(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

std::vector<std::string> DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

bool PathExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

bool MakeDirectories(const std::string& path, mode_t mode) {
  const auto isDirectory = [](const std::string& name) {
    struct stat info;
    return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  };
  if (path.empty()) return false;
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (::mkdir(part.c_str(), mode) != 0) {
      const int error = errno;
      if (!isDirectory(part)) {
        errno = error;  // mkdir's reason, not stat's
        return false;
      }
    }
    if (end == std::string::npos) return true;
  }
}

bool UnlinkPath(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool MovePath(const std::string& from, const std::string& to) {
  if (system_calls::Rename(from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: check, then rename.
  if (PathExists(to)) {
    errno = EEXIST;
    return false;
  }
  return system_calls::Rename(from.c_str(), to.c_str(), 0) == 0;
}

bool ReplacePath(const std::string& from, const std::string& to) {
  if (system_calls::Rename(from.c_str(), to.c_str(), 0) != 0) return false;
  SyncDirectoryOf(to);
  return true;
}

std::string FollowLinks(const std::string& path) {
  std::string name = path;
  for (int followed = 0; followed < MaxLinksFollowed; ++followed) {
    struct stat info;
    if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(name.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) == sizeof buffer) return name;
    const std::string target(buffer, static_cast<size_t>(length));
    const auto slash = name.rfind('/');
    name = target[0] == '/' || slash == std::string::npos ? target
                                                          : name.substr(0, slash + 1) + target;
  }
  return name;
}

bool RaiseOpenFileLimit(uint32_t extra) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  limit.rlim_cur += extra;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
    limit.rlim_max = limit.rlim_cur;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

}  // namespace tabulex::platform
