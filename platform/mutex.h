// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private, unnamed, recursive mutex that checks its owner: the owner may
// lock it again (each Lock needs its own Unlock), and an Unlock by a thread
// that does not own it fails instead of corrupting the mutex. Every call
// returns 0 or the platform's error number; the caller decides what a failure
// means.

#include <memory>

namespace tabulex::platform {

class RecursiveMutex {
 public:
  RecursiveMutex();
  ~RecursiveMutex();
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  // 0 when the mutex could be made; the object is unusable otherwise.
  int CreateResult() const { return createResult_; }

  int Lock();    // waits without limit
  int Unlock();  // EPERM when the caller is not the owner
  int Close();   // EBUSY while it is held

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int createResult_ = 0;
};

}  // namespace tabulex::platform
