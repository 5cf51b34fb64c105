// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fileops.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file.h"
#include "support/linereader.h"
#include "support/text.h"

namespace tabulex {

namespace {

// Gives callers numbered handles for open files and buffers their reads and writes. An open or
// create gets a descriptor from the platform layer, wraps it in an OpenFileEntry and puts that in
// a process-wide table; later calls look the entry up and use its buffers or descriptor. Calls by
// name go to the platform layer directly. Failures are noted per thread, and read and write errors
// in the entry too. The table's mutex does not cover the entries, so two threads must not use one
// handle at once.
constexpr uint32_t HandleLimitStep = 32;
constexpr size_t ReadBlockBytes = 16384;
constexpr size_t WriteBlockBytes = 65536;

std::string PathOf(std::string_view name) { return std::string(UpToNul(name)); }

// A successful call does not clear this, so it means something only right after a call that
// failed.
thread_local FileFailure lastFailure;

// Keeps the reason of a failure for LastFileFailure; returns false.
bool Fail(FileError kind, int systemError) {
  lastFailure = {kind, systemError};
  return false;
}

// Must run directly after the failed system call, since any call in between may change errno.
bool FailWithErrno() {
  const int error = errno;
  return Fail(error == EEXIST   ? FileError::Exists
              : error == ENOENT ? FileError::Missing
                                : FileError::Other,
              error);
}

// One open file: its descriptor, the block read last and the bytes written but
// not yet passed on. Reads and writes may alternate: a write first gives back
// the unread rest of the block, a read first passes the pending bytes on.
class OpenFileEntry final : public ByteStream {
 public:
  explicit OpenFileEntry(int fd) : fd_(fd) {}
  ~OpenFileEntry() override { Close(); }

  bool Write(const char* data, size_t size) {
    // An earlier write error refuses this write too, so no later bytes land behind a gap.
    if (failed_ || fd_ < 0) return Failed();
    if (!DropReadAhead()) return Fail();
    // The buffer never grows past 65536 bytes: with 65000 pending, 1000 more first cause a flush
    // and are then buffered alone.
    if (pending_.size() + size > WriteBlockBytes && !Flush()) return false;
    // Large blocks skip the buffer. Order still holds: with even one byte pending, the sum
    // exceeded the limit above and the buffer was flushed.
    if (size >= WriteBlockBytes) return platform::WriteDescriptor(fd_, data, size) || Fail();
    pending_.append(data, size);
    return true;
  }

  bool Sync() { return Flush() && (platform::SyncDescriptor(fd_) || Fail()); }

  bool Identify(platform::FileIdentity& identity) const {
    return fd_ >= 0 && platform::IdentifyDescriptor(fd_, identity);
  }

  int Descriptor() const { return fd_; }
  int Error() const { return error_; }

  // The descriptor is closed even when the flush fails, so a write error does not leak it. The
  // destructor calls this again after CloseFile, and the check of fd_ makes that second call do
  // nothing.
  bool Close() {
    if (fd_ < 0) return false;
    const bool flushed = Flush();
    const bool closed = platform::CloseDescriptor(fd_) || FailWithErrno();
    fd_ = -1;
    return flushed && closed;
  }

  // Writes out the buffer, keeping the handle's first error.
  bool Flush() {
    if (failed_) return Failed();
    if (pending_.empty()) return true;
    const bool written = platform::WriteDescriptor(fd_, pending_.data(), pending_.size());
    // Cleared on failure too: part of the bytes may already be in the file, and a second attempt
    // could write them twice.
    pending_.clear();
    return written || Fail();
  }

 protected:
  bool Refill() override {
    // Pending writes go out first, so that the read starts behind them. A failed flush ends
    // reading as well, and after a read error no further read is tried.
    if (fd_ < 0 || readFailed_ || !Flush()) return false;
    block_.resize(ReadBlockBytes);
    const int64_t got = platform::ReadDescriptor(fd_, block_.data(), block_.size());
    if (got < 0) {
      readFailed_ = true;
      if (error_ == 0) error_ = errno;
      // Qualified because the member Fail hides the function of the namespace, and because a read
      // error must not set failed_, which would block writes.
      tabulex::Fail(FileError::Other, errno);
      next_ = end_ = nullptr;
      return false;
    }
    next_ = block_.data();
    end_ = next_ + got;
    return got > 0;
  }

 private:
  // A write error: the handle takes no more writes.
  bool Fail() {
    failed_ = true;
    if (error_ == 0) error_ = errno;
    return Failed();
  }

  bool Failed() const { return tabulex::Fail(FileError::Other, error_); }

  // Puts the file position back to where the reader stands.
  bool DropReadAhead() {
    // The descriptor stands at the end of the block, ahead of the reader. With 16384 bytes read
    // and 100 consumed, 16284 are unread, and seeking back by that many puts the next write at
    // byte 100 of the block.
    const auto unread = end_ - next_;
    next_ = end_ = nullptr;
    return unread == 0 || platform::SeekDescriptor(fd_, -static_cast<int64_t>(unread));
  }

  int fd_;
  bool failed_ = false;
  bool readFailed_ = false;
  int error_ = 0;  // the first read or write error
  std::vector<char> block_;
  // Holds bytes only while no read-ahead is left: Write drops the unread rest before appending,
  // and Refill flushes before reading.
  std::string pending_;
};

// The process's open files by handle. Handles count up and skip the values in
// use, so a stale handle seldom meets a new file.
class OpenFileTable {
 public:
  FileHandle Add(int fd) {
    std::lock_guard<std::mutex> guard(mutex_);
    do {
      // The first handle is 1. After 4294967294 the count returns to 1, so 0 and InvalidHandle are
      // never given out.
      nextHandle_ = nextHandle_ == InvalidHandle - 1 ? 1 : nextHandle_ + 1;
    } while (entries_.count(nextHandle_) != 0);
    entries_.emplace(nextHandle_, std::make_shared<OpenFileEntry>(fd));
    return nextHandle_;
  }

  // The shared pointer keeps the entry alive for the caller after the mutex is released, even if
  // the handle is removed meanwhile.
  std::shared_ptr<OpenFileEntry> Find(FileHandle handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = entries_.find(handle);
    return found == entries_.end() ? nullptr : found->second;
  }

  std::shared_ptr<OpenFileEntry> Remove(FileHandle handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = entries_.find(handle);
    if (found == entries_.end()) return nullptr;
    // Moved out and returned, so that the caller closes the file outside the mutex and a slow
    // flush does not hold up other handles.
    auto entry = std::move(found->second);
    entries_.erase(found);
    return entry;
  }

 private:
  std::mutex mutex_;
  FileHandle nextHandle_ = 0;
  std::unordered_map<FileHandle, std::shared_ptr<OpenFileEntry>> entries_;
};

OpenFileTable& Files() {
  // Entry destructors do not run at exit, so a handle still open then does not get its pending
  // bytes written by them.
  static auto* table = new OpenFileTable;  // lives as long as the process
  return *table;
}

// Ends on success, on an error other than NoFreeHandle, or when the limit cannot be raised; the
// last result is returned either way.
template <typename OpenCall>
platform::FileOpenResult RetryWhileOutOfHandles(OpenCall open) {
  platform::FileOpenResult result = open();
  while (result.error == platform::FileError::NoFreeHandle &&
         platform::RaiseOpenFileLimit(HandleLimitStep)) {
    result = open();
  }
  return result;
}

FileHandle Register(const platform::FileOpenResult& result) {
  if (result.fd >= 0) return Files().Add(result.fd);
  Fail(result.error, result.systemError);
  return InvalidHandle;
}

// For calls that report an unknown handle as a failure (EBADF). HandleError and ReadLine use Find
// instead and leave LastFileFailure as it was.
std::shared_ptr<OpenFileEntry> Known(FileHandle handle) {
  auto entry = Files().Find(handle);
  if (!entry) Fail(FileError::Other, EBADF);
  return entry;
}

}  // namespace

FileHandle OpenFile(std::string_view name, bool forWriting) {
  const std::string path = PathOf(name);
  return Register(
      RetryWhileOutOfHandles([&] { return platform::OpenExistingFile(path, forWriting); }));
}

FileHandle CreateFile(std::string_view name) {
  const std::string path = PathOf(name);
  return Register(RetryWhileOutOfHandles([&] { return platform::CreateExclusiveFile(path); }));
}

FileHandle CreateNewFile(std::string_view name, bool& exists, uint32_t mode) {
  const platform::FileOpenResult result =
      platform::CreateExclusiveFile(PathOf(name), static_cast<mode_t>(mode));
  // Taken from the result itself, so it is false after a success and after failures of another
  // kind.
  exists = result.error == platform::FileError::Exists;
  return Register(result);
}

FileHandle CreateUnnamedFile(std::string_view directory) {
  const std::string path = PathOf(directory);
  return Register(RetryWhileOutOfHandles([&] { return platform::CreateUnnamedFile(path); }));
}

bool NameUnnamedFile(FileHandle handle, std::string_view name, bool flushDirectory) {
  const auto entry = Known(handle);
  // The buffered bytes go out before the link is made; otherwise the name could appear on a file
  // that lacks its last part.
  if (!entry || !entry->Flush()) return false;
  return platform::LinkUnnamedFile(entry->Descriptor(), PathOf(name), flushDirectory) ||
         FailWithErrno();
}

FileFailure LastFileFailure() { return lastFailure; }

int HandleError(FileHandle handle) {
  const auto entry = Files().Find(handle);
  return entry ? entry->Error() : 0;
}

bool IdentifyFile(FileHandle handle, FileIdentity& identity) {
  const auto entry = Known(handle);
  return entry && (entry->Identify(identity) || FailWithErrno());
}

bool CloseFile(FileHandle handle) {
  // The handle is gone from the table even when Close then reports an error, so a failed close
  // cannot be repeated.
  const auto entry = Files().Remove(handle);
  if (!entry) return Fail(FileError::Other, EBADF);
  return entry->Close();
}

bool StatFile(FileHandle handle, FileStatus& status) {
  const auto entry = Known(handle);
  // Nothing is flushed first, so bytes still in the buffer are not yet part of the file this
  // describes.
  return entry && (platform::StatDescriptor(entry->Descriptor(), status) || FailWithErrno());
}

bool StatName(std::string_view name, FileStatus& status) {
  return platform::StatPath(PathOf(name), status) || FailWithErrno();
}

bool LockFile(FileHandle handle) {
  const auto entry = Known(handle);
  return entry && (platform::LockDescriptor(entry->Descriptor()) || FailWithErrno());
}

bool TryLockFile(FileHandle handle) {
  const auto entry = Known(handle);
  return entry && (platform::TryLockDescriptor(entry->Descriptor()) || FailWithErrno());
}

bool CopyOwnerAndMode(FileHandle handle, const FileStatus& status) {
  const auto entry = Known(handle);
  return entry && (platform::CopyOwnerAndMode(entry->Descriptor(), status) || FailWithErrno());
}

std::string FollowLinks(std::string_view name) { return platform::FollowLinks(PathOf(name)); }

bool FileExists(std::string_view name) {
  std::string path = PathOf(name);
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return !path.empty() && platform::PathExists(path);
}

bool MakePrivateDirectory(std::string_view name) {
  return platform::MakeDirectories(PathOf(name), 0700) || FailWithErrno();
}

bool DeleteFile(std::string_view name) {
  return platform::UnlinkPath(PathOf(name)) || FailWithErrno();
}

std::vector<std::string> NamesInDirectory(std::string_view directory) {
  return platform::DirectoryNames(PathOf(directory));
}

void RecreateFile(std::string_view name) {
  // CreateFile refuses a name that exists, so the old file has to go first. If it cannot be
  // deleted, the create fails as well and the old content stays.
  if (FileExists(name)) DeleteFile(name);
  CloseFile(CreateFile(name));  // closing InvalidHandle fails quietly
}

bool RenameFile(std::string_view oldName, std::string_view newName) {
  return platform::MovePath(PathOf(oldName), PathOf(newName)) || FailWithErrno();
}

bool ReplaceFile(std::string_view from, std::string_view to) {
  return platform::ReplacePath(PathOf(from), PathOf(to)) || FailWithErrno();
}

// The stream shares ownership with the table and is the same object the handle calls use, so lines
// read through either advance one common position.
std::shared_ptr<ByteStream> LineStreamOf(FileHandle handle) { return Known(handle); }

uint32_t ReadLine(FileHandle handle, char* buffer, uint32_t capacity) {
  const auto entry = Files().Find(handle);
  if (entry) return entry->ReadLine(buffer, capacity);
  MemoryByteStream nothing({});  // an unknown handle reads as an empty file
  return nothing.ReadLine(buffer, capacity);
}

bool WriteBytes(FileHandle handle, const void* buffer, size_t count) {
  const auto entry = Known(handle);
  return entry && entry->Write(static_cast<const char*>(buffer), count);
}

bool WriteChar(FileHandle handle, char c) { return WriteBytes(handle, &c, 1); }

bool WriteString(FileHandle handle, std::string_view s) {
  // "ab", NUL, "c" writes two bytes; WriteBytes is the call for data that may contain NULs.
  s = UpToNul(s);
  return WriteBytes(handle, s.data(), s.size());
}

bool WriteLine(FileHandle handle) { return WriteBytes(handle, "\r\n", 2); }

bool SyncFile(FileHandle handle) {
  const auto entry = Known(handle);
  return entry && entry->Sync();
}

}  // namespace tabulex
