// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Failing file system calls on purpose. A test program that links
// fileops_faults.cpp replaces the system calls beneath platform/file.cpp
// (platform::system_calls) by ones that pass every call on to the system
// until a fault is armed, and then fail the chosen calls with the chosen
// error: an open, flush, rename or link after a number of such calls, a read
// or write after a number of bytes (the call that crosses the mark is cut
// short there, the next one fails). Several faults may be armed at once; a
// call fails when one of them strikes.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace tabulex::testkit {

enum class FileCall : uint8_t { Open, Read, Write, Sync, Rename, Link };

struct FileFault {
  FileFault(FileCall call, uint64_t after, int error, std::string pathPart = {}, int openFlags = 0,
            bool discard = false)
      : call(call),
        after(after),
        error(error),
        pathPart(std::move(pathPart)),
        openFlags(openFlags),
        discard(discard) {}

  FileCall call = FileCall::Write;
  // Calls (for Read and Write: bytes) that still go through.
  uint64_t after = 0;
  int error = EIO;
  // Only calls on a path holding this text: the opened path, the new name of
  // a rename or link, the path a read or write descriptor was opened by.
  // Empty: every path.
  std::string pathPart;
  // Open: only opens with all of these flags (O_TMPFILE: unnamed files).
  int openFlags = 0;
  // Write: the bytes are counted as written and dropped instead of failing,
  // from the first one on, so that a test can pass on more than a disk holds.
  bool discard = false;
};

// Arms a fault for as long as it lives.
class InjectedFault {
 public:
  explicit InjectedFault(const FileFault& fault);
  ~InjectedFault();
  InjectedFault(const InjectedFault&) = delete;
  InjectedFault& operator=(const InjectedFault&) = delete;

  // How many calls the fault has failed (or bytes it has dropped) so far.
  uint64_t Strikes() const;

 private:
  size_t slot_;
};

// Arms a fault for the rest of the process from an environment variable, so
// that a test build of a tool can be run with one:
//   CALL:AFTER:ERRNO[:PATHPART]   e.g. "write:100:28:.TMP", "read:0:5"
// with CALL one of open, tmpfile (opens of unnamed files), read, write, sync,
// rename, link. Nothing when the variable is not set; false when it cannot
// be read.
bool ArmFaultFromEnvironment(const char* variable);

}  // namespace tabulex::testkit
