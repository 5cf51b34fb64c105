// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Locks and counting semaphores.
//
// A lock is recursive for its owner; every Lock needs its own Unlock. Any
// failure underneath (for example a task releasing a lock it does not own)
// is fatal: SemaphoreError(0, code) writes "Mutex semaphore error N" on the
// diagnostic trace and stops the program.
//
// A semaphore counts units and wakes its waiters strictly in the order in
// which they queued. It is built on the per-task wakeups of task control, so
// only registered tasks (the main task or tasks made with CreateTask) wait.

#include <cstdint>

namespace tabulex {

struct LockRecord;
using LockHandle = LockRecord*;

void CreateLock(LockHandle& lock);  // unnamed, private, initially free
void CloseLock(LockHandle& lock);   // lock becomes null
void Lock(LockHandle lock);         // waits without limit
void Unlock(LockHandle lock);       // gives up one level of ownership

// Scoped Lock/Unlock.
class LockGuard {
 public:
  explicit LockGuard(LockHandle lock) : lock_(lock) { Lock(lock_); }
  ~LockGuard() { Unlock(lock_); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  LockHandle lock_;
};

struct SemaphoreRecord;
using Semaphore = SemaphoreRecord*;

// initialCount at most 2147483647; a larger count is a fatal range error.
void CreateSemaphore(Semaphore& s, uint32_t initialCount);
// Only for a semaphore on which no task waits; s becomes null.
void DestroySemaphore(Semaphore& s);
// Takes one unit, waiting as long as needed. A null s is fatal.
void Wait(Semaphore s);
// Takes one unit, waiting at most timeoutMs milliseconds (0 or less: 1 ms).
// timedOut tells whether the time ran out without a unit. A Signal that
// races with the time-out is never lost.
void TimedWait(Semaphore s, int32_t timeoutMs, bool& timedOut);
// Adds one unit or hands it to the oldest waiter. A null s is fatal.
void Signal(Semaphore s);
// Takes one unit if one is available now; never waits. A null s is fatal.
bool TryWait(Semaphore s);
// Snapshot of the count: units when >= 0, -(tasks queued) when negative.
int32_t SemaphoreCount(Semaphore s);

}  // namespace tabulex
