// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tabulex::platform {

namespace {

FileError ErrorFromErrno(int error) {
  switch (error) {
    case EEXIST: return FileError::Exists;
    case EMFILE: return FileError::NoFreeHandle;
    default: return FileError::Other;
  }
}

int OpenRetryingInterrupts(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

FileOpenResult Open(const std::string& path, int flags) {
  const int fd = OpenRetryingInterrupts(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return {-1, ErrorFromErrno(errno)};
  return {fd, FileError::None};
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

FileOpenResult OpenExistingFile(const std::string& path, bool forWriting) {
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; once
  // the descriptor is known to be a regular file, reads block as usual again.
  FileOpenResult result = Open(path, (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK);
  if (result.fd < 0) return result;
  struct stat info;
  const int flags = ::fcntl(result.fd, F_GETFL);
  if (::fstat(result.fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(result.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(result.fd);
    return {-1, FileError::Other};
  }
  return result;
}

FileOpenResult CreateExclusiveFile(const std::string& path) {
  return Open(path, O_RDWR | O_CREAT | O_EXCL);
}

bool CloseDescriptor(int fd) { return ::close(fd) == 0; }

bool IdentifyDescriptor(int fd, FileIdentity& identity) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return true;
}

size_t ReadDescriptor(int fd, char* buffer, size_t size) {
  ssize_t got;
  do {
    got = ::read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

bool WriteDescriptor(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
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
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool PathExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

bool UnlinkPath(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool MovePath(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: check, then rename.
  if (PathExists(to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool ReplacePath(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  const int dir =
      OpenRetryingInterrupts(DirectoryOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir >= 0) {
    // The rename has happened; a directory that cannot be flushed only makes
    // it less certain to survive a power cut.
    SyncDescriptor(dir);
    ::close(dir);
  }
  return true;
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
