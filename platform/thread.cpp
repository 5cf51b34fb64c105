// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <system_error>

namespace tabulex::platform {
namespace {

// Starts detached threads with their own stack size and nice value, pins a thread to one CPU and
// back, and provides the heavy half of a fence pair. StartThread hands a heap-allocated
// ThreadStart to ThreadEntry, which applies the nice offset on the new thread before running the
// body. The fence needs PrepareHeavyFence first: it registers the process with the kernel and sets
// the flag that HeavyFence checks.
struct ThreadStart {
  std::function<void()> body;
  int niceOffset;
};

// The priority is set by the new thread itself: on Linux each thread has a
// nice value of its own, addressed by its thread id.
void ApplyNiceOffset(int niceOffset) {
  if (niceOffset == 0) return;
  // A nice value of -1 is legal, so -1 means failure only if errno, cleared here, has been set.
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, 0);
  if (current == -1 && errno != 0) return;
  const int wanted = current + niceOffset;
  // A refusal (no privilege to lower it) keeps the inherited priority.
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()),
                    wanted < -20 ? -20 : (wanted > 19 ? 19 : wanted));
}

void* ThreadEntry(void* raw) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  ApplyNiceOffset(start->niceOffset);
  // Moving the body out lets the start block be freed before the body runs, however long that
  // takes.
  std::function<void()> body = std::move(start->body);
  start.reset();
  body();
  return nullptr;
}

}  // namespace

void NameCurrentThread(std::string_view name) {
  char cut[16] = {};  // the kernel's limit, NUL included
  name.copy(cut, sizeof cut - 1);
  (void)pthread_setname_np(pthread_self(), cut);  // a name is only a help to the reader
}

void StartThread(std::function<void()> body, std::size_t stackBytes, int niceOffset) {
  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "pthread_attr_init");
  const auto minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
  if (stackBytes < minimum) stackBytes = minimum;
  rc = pthread_attr_setstacksize(&attr, stackBytes);
  if (rc == 0) rc = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  auto start = std::make_unique<ThreadStart>(ThreadStart{std::move(body), niceOffset});
  pthread_t thread;
  // On failure the unique_ptr still frees the block. On success the new thread may already have
  // freed it, so nothing before release() may throw or return.
  if (rc == 0) rc = pthread_create(&thread, &attr, ThreadEntry, start.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "pthread_create");
  start.release();  // the new thread owns it now
}

uint32_t CurrentThreadId() {
  thread_local const uint32_t id = static_cast<uint32_t>(gettid());
  return id;
}

}  // namespace tabulex::platform
