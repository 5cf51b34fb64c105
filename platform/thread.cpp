// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/thread.h"

#include <linux/membarrier.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>

namespace tabulex::platform {
namespace {

struct ThreadStart {
  std::function<void()> body;
  int niceOffset;
};

// The priority is set by the new thread itself: on Linux each thread has a
// nice value of its own, addressed by its thread id.
void ApplyNiceOffset(int niceOffset) {
  if (niceOffset == 0) return;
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
  std::function<void()> body = std::move(start->body);
  start.reset();
  body();
  return nullptr;
}

}  // namespace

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
  if (rc == 0) rc = pthread_create(&thread, &attr, ThreadEntry, start.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "pthread_create");
  start.release();  // the new thread owns it now
}

void YieldCpu() { sched_yield(); }

int UsableCpus() {
  static const int cpus = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
  }();
  return cpus;
}

int CurrentCpu() { return sched_getcpu(); }

static_assert(sizeof(cpu_set_t) == 128, "CpuPlacement keeps a cpu_set_t in 128 bytes");

bool CpuPlacement::MoveTo(int cpu) {
  if (cpu < 0 || cpu >= CPU_SETSIZE) return false;
  if (!saved_) {
    cpu_set_t before;
    if (sched_getaffinity(0, sizeof before, &before) != 0) return false;
    std::memcpy(before_, &before, sizeof before);
    saved_ = true;
  }
  cpu_set_t only;
  CPU_ZERO(&only);
  CPU_SET(cpu, &only);
  if (sched_setaffinity(0, sizeof only, &only) != 0) return false;
  cpu_ = cpu;
  return true;
}

void CpuPlacement::Restore() {
  if (cpu_ < 0) return;
  cpu_set_t before;
  std::memcpy(&before, before_, sizeof before);
  (void)sched_setaffinity(0, sizeof before, &before);  // the CPUs it had were allowed then
  cpu_ = -1;
}

namespace {

int Membarrier(int command) { return static_cast<int>(syscall(SYS_membarrier, command, 0, 0)); }

std::atomic<bool> systemWideFence{false};

}  // namespace

void PrepareHeavyFence() {
  static std::once_flag prepared;
  std::call_once(prepared, [] {
    const int supported = Membarrier(MEMBARRIER_CMD_QUERY);
    if (supported < 0 || !(supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED)) return;
    if (Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) != 0) return;
    systemWideFence.store(true);
  });
}

bool HeavyFenceIsSystemWide() { return systemWideFence.load(std::memory_order_relaxed); }

void HeavyFence() {
  // Once the process is registered the call has no way left to fail.
  if (HeavyFenceIsSystemWide()) (void)Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED);
}

uint32_t CurrentThreadId() {
  thread_local const uint32_t id = static_cast<uint32_t>(gettid());
  return id;
}

}  // namespace tabulex::platform
