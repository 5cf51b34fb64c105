// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mutex.h"

#include <pthread.h>

#include <cerrno>

namespace tabulex::platform {

struct RecursiveMutex::Impl {
  pthread_mutex_t mutex;
  bool live = false;
};

RecursiveMutex::RecursiveMutex() : impl_(std::make_unique<Impl>()) {
  pthread_mutexattr_t attr;
  createResult_ = pthread_mutexattr_init(&attr);
  if (createResult_ != 0) return;
  // A recursive mutex in this implementation also checks its owner on
  // release (EPERM), which is what a release by a non-owner must report.
  createResult_ = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  if (createResult_ == 0) createResult_ = pthread_mutex_init(&impl_->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  impl_->live = createResult_ == 0;
}

RecursiveMutex::~RecursiveMutex() {
  if (impl_->live) pthread_mutex_destroy(&impl_->mutex);
}

int RecursiveMutex::Lock() { return impl_->live ? pthread_mutex_lock(&impl_->mutex) : EINVAL; }

int RecursiveMutex::Unlock() { return impl_->live ? pthread_mutex_unlock(&impl_->mutex) : EINVAL; }

int RecursiveMutex::Close() {
  if (!impl_->live) return EINVAL;
  const int result = pthread_mutex_destroy(&impl_->mutex);
  if (result == 0) impl_->live = false;
  return result;
}

}  // namespace tabulex::platform
