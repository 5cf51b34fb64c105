// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fileops_faults.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file.h"

namespace tabulex::testkit {

namespace {

// Stands in for the system calls beneath the file layer and makes chosen ones fail. One state
// behind a mutex holds the armed faults and the path each descriptor was opened by. A wrapper asks
// the faults first and goes on to the system if none strikes; Open then records the path, by which
// later reads, writes and syncs on that descriptor are matched. InjectedFault objects arm and
// disarm slots of that state.
struct ArmedFault {
  FileFault fault;
  bool armed = false;
  uint64_t passed = 0;  // calls or bytes let through
  uint64_t strikes = 0;
};

struct FaultState {
  std::mutex mutex;
  std::vector<ArmedFault> faults;  // by slot; a disarmed slot is used again
  std::unordered_map<int, std::string> pathOfDescriptor;
};

FaultState& State() {
  static auto* state = new FaultState;  // used by calls until the process ends
  return *state;
}

bool Matches(const FileFault& fault, FileCall call, std::string_view path, int flags) {
  if (fault.call != call) return false;
  // The wanted flags must all be set, not just one of them: O_TMPFILE contains the O_DIRECTORY
  // bit, so a plain directory open must not match it.
  if ((flags & fault.openFlags) != fault.openFlags) return false;
  return fault.pathPart.empty() || path.find(fault.pathPart) != std::string_view::npos;
}

// Gives an empty path for a descriptor that Open did not record, which then matches only faults
// with an empty pathPart. The caller must hold the mutex.
std::string PathOf(FaultState& state, int fd) {
  const auto found = state.pathOfDescriptor.find(fd);
  return found == state.pathOfDescriptor.end() ? std::string() : found->second;
}

// For a call that moves no bytes: true when it is to fail (errno is set).
bool StrikesCall(FileCall call, std::string_view path, int flags = 0) {
  FaultState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  for (ArmedFault& armed : state.faults) {
    if (!armed.armed || !Matches(armed.fault, call, path, flags)) continue;
    // With after = 2 the first two matching calls go through, and the third and later ones strike.
    // The first slot that strikes ends the search, so the slots behind it do not count that call.
    if (armed.passed < armed.fault.after) {
      ++armed.passed;
      continue;
    }
    ++armed.strikes;
    errno = armed.fault.error;
    return true;
  }
  return false;
}

// For a read or write of size bytes on fd: how many reach the system (-1:
// the call fails, errno set); dropped gets those that are counted as written
// without being written.
int64_t BytesAllowed(FileCall call, int fd, size_t size, size_t& dropped) {
  FaultState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  dropped = 0;
  uint64_t allowed = size;
  const std::string path = PathOf(state, fd);
  for (ArmedFault& armed : state.faults) {
    if (!armed.armed || !Matches(armed.fault, call, path, 0)) continue;
    if (armed.fault.discard) {
      armed.strikes += size;
      dropped = size;
      return 0;
    }
    // With after = 8 and a read of 4096 bytes, left is 8 and the call is cut to 8; the next one
    // finds left 0 and fails. The min keeps the unsigned difference from wrapping.
    const uint64_t left = armed.fault.after - std::min(armed.passed, armed.fault.after);
    if (left == 0 && size > 0) {
      ++armed.strikes;
      errno = armed.fault.error;
      return -1;
    }
    allowed = std::min(allowed, left);
  }
  // A second pass, because the smallest allowance is known only once all faults have been asked;
  // each matching fault then counts the same bytes.
  for (ArmedFault& armed : state.faults) {
    if (armed.armed && Matches(armed.fault, call, path, 0)) armed.passed += allowed;
  }
  return static_cast<int64_t>(allowed);
}

void Remember(int fd, const char* path) {
  FaultState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  // Overwrites the entry of an earlier file, as the system hands out closed descriptor numbers
  // again.
  state.pathOfDescriptor[fd] = path;
}

}  // namespace

InjectedFault::InjectedFault(const FileFault& fault) {
  FaultState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  slot_ = 0;
  while (slot_ < state.faults.size() && state.faults[slot_].armed) ++slot_;
  if (slot_ == state.faults.size()) {
    state.faults.push_back(ArmedFault{fault, true, 0, 0});
  } else {
    state.faults[slot_] = ArmedFault{fault, true, 0, 0};
  }
}

InjectedFault::~InjectedFault() {
  FaultState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  // The slot stays in the vector, so the indices held by other live faults remain valid.
  state.faults[slot_].armed = false;
}

uint64_t InjectedFault::Strikes() const {
  FaultState& state = State();
  std::lock_guard<std::mutex> guard(state.mutex);
  return state.faults[slot_].strikes;
}

bool ArmFaultFromEnvironment(const char* variable) {
  const char* text = std::getenv(variable);
  if (text == nullptr) return true;
  static const struct {
    std::string_view name;
    FileCall call;
    int openFlags;
  } calls[] = {
      {"open", FileCall::Open, 0}, {"tmpfile", FileCall::Open, O_TMPFILE},
      {"read", FileCall::Read, 0}, {"write", FileCall::Write, 0},
      {"sync", FileCall::Sync, 0}, {"rename", FileCall::Rename, 0},
      {"link", FileCall::Link, 0},
  };
  const std::string_view words = text;
  const auto first = words.find(':');
  if (first == std::string_view::npos) return false;
  FileFault fault(FileCall::Open, 0, 0);
  bool known = false;
  for (const auto& c : calls) {
    if (c.name != words.substr(0, first)) continue;
    fault.call = c.call;
    fault.openFlags = c.openFlags;
    known = true;
  }
  unsigned long long after = 0;
  int error = 0;
  int consumed = 0;
  const std::string rest(words.substr(first + 1));
  // For "write:100:28:.TMP" rest is "100:28:.TMP": after is 100, error 28 and consumed 6, where
  // the next ':' starts the path part. %n does not add to the result, hence 2. Without a path part
  // rest[consumed] is the string's closing NUL.
  if (!known || std::sscanf(rest.c_str(), "%llu:%d%n", &after, &error, &consumed) != 2)
    return false;
  fault.after = after;
  fault.error = error;
  if (rest[static_cast<size_t>(consumed)] == ':')
    fault.pathPart = rest.substr(static_cast<size_t>(consumed) + 1);
  // Built once, by the first call that gets here. State() is never destroyed, so the destructor at
  // exit still finds its slot.
  static const InjectedFault armed(fault);  // for the rest of the process
  return true;
}

}  // namespace tabulex::testkit

namespace tabulex::platform::system_calls {

using testkit::FileCall;

int Open(const char* path, int flags, mode_t mode) {
  if (testkit::StrikesCall(FileCall::Open, path, flags)) return -1;
  const int fd = ::open(path, flags, mode);
  if (fd >= 0) testkit::Remember(fd, path);
  return fd;
}

ssize_t Read(int fd, void* buffer, size_t size) {
  size_t dropped = 0;
  const int64_t allowed = testkit::BytesAllowed(FileCall::Read, fd, size, dropped);
  if (allowed < 0) return -1;
  return ::read(fd, buffer, static_cast<size_t>(allowed));
}

ssize_t Write(int fd, const void* data, size_t size) {
  size_t dropped = 0;
  const int64_t allowed = testkit::BytesAllowed(FileCall::Write, fd, size, dropped);
  if (allowed < 0) return -1;
  if (dropped > 0) return static_cast<ssize_t>(dropped);
  return ::write(fd, data, static_cast<size_t>(allowed));
}

int Sync(int fd) {
  auto& state = testkit::State();
  std::string path;
  {
    // The lock ends with this block: StrikesCall takes the same mutex, which is not recursive.
    std::lock_guard<std::mutex> guard(state.mutex);
    path = testkit::PathOf(state, fd);
  }
  if (testkit::StrikesCall(FileCall::Sync, path)) return -1;
  return ::fsync(fd);
}

int Rename(const char* from, const char* to, unsigned flags) {
  if (testkit::StrikesCall(FileCall::Rename, to)) return -1;
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

int Link(const char* from, const char* to, int flags) {
  if (testkit::StrikesCall(FileCall::Link, to)) return -1;
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, flags);
}

}  // namespace tabulex::platform::system_calls
