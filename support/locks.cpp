// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/locks.h"

#include <atomic>

#include "platform/mutex.h"
#include "support/tasks.h"

namespace tabulex {

struct LockRecord {
  platform::RecursiveMutex mutex;
};

namespace {

constexpr uint32_t MutexKind = 0;
constexpr uint32_t MaxInitialCount = 2147483647;

void Check(int code) {
  if (code != 0) SemaphoreError(MutexKind, static_cast<uint32_t>(code));
}

}  // namespace

void CreateLock(LockHandle& lock) {
  auto record = new LockRecord;
  if (const int code = record->mutex.CreateResult(); code != 0) {
    delete record;
    Check(code);
  }
  lock = record;
}

void CloseLock(LockHandle& lock) {
  if (!lock) return;
  Check(lock->mutex.Close());
  delete lock;
  lock = nullptr;
}

void Lock(LockHandle lock) {
  if (!lock) FatalError("Lock on nonexistent lock");
  Check(lock->mutex.Lock());
}

void Unlock(LockHandle lock) {
  if (!lock) FatalError("Unlock on nonexistent lock");
  Check(lock->mutex.Unlock());
}

// --- semaphores ----------------------------------------------------------------
//
// A waiter that finds no unit queues a WaitNode, releases the semaphore's lock
// and suspends itself; Signal takes the oldest node off the queue and resumes
// its task. The node lives on the waiter's stack: the waiter does not return
// before its node is off the queue (taken by Signal, or unlinked by the waiter
// itself after a time-out), and Signal reads the node only under the lock.
//
// The count is atomic so that the common cases need no lock: taking a unit
// while count > 0, and adding one while count >= 0 (nobody queued). Every
// change that makes count negative or raises it from a negative value happens
// under the lock together with the queue, so while count < 0 the queue holds
// exactly -count nodes and only lock holders touch either.
//
// The hand-over between queueing and suspending relies on the task wakeups
// (see tasks.h): a ResumeTask that comes before SuspendTask stays pending and
// ends the suspension at once. A TimedWait whose time runs out after Signal
// has taken its node has been handed that Signal's unit: it keeps it (reports
// no time-out) and takes the wakeup that is on its way before it returns, so
// that no later wait of the task is cut short.

struct WaitNode {
  uint32_t taskId;
  WaitNode* next = nullptr;
};

struct SemaphoreRecord {
  std::atomic<int32_t> count{0};  // units when >= 0; -count tasks queued when negative
  LockHandle lock = nullptr;      // guards the queue and negative counts
  WaitNode* head = nullptr;
  WaitNode* tail = nullptr;

  bool TakeUnitWithoutLock() {
    int32_t c = count.load();
    while (c > 0) {
      if (count.compare_exchange_weak(c, c - 1)) return true;
    }
    return false;
  }

  bool AddUnitWithoutLock() {
    int32_t c = count.load();
    while (c >= 0) {
      if (count.compare_exchange_weak(c, c + 1)) return true;
    }
    return false;
  }

  void Append(WaitNode& node) {
    if (tail)
      tail->next = &node;
    else
      head = &node;
    tail = &node;
  }

  WaitNode* TakeHead() {
    WaitNode* node = head;
    if (node) {
      head = node->next;
      if (!head) tail = nullptr;
    }
    return node;
  }

  // True when node was still queued.
  bool Unlink(WaitNode& node) {
    WaitNode* previous = nullptr;
    for (WaitNode* n = head; n; previous = n, n = n->next) {
      if (n != &node) continue;
      (previous ? previous->next : head) = n->next;
      if (tail == n) tail = previous;
      return true;
    }
    return false;
  }
};

namespace {

// Takes a unit (true) or queues node, made for the calling task (false).
bool TakeOrQueue(Semaphore s, WaitNode& node) {
  if (s->TakeUnitWithoutLock()) return true;
  LockGuard guard(s->lock);
  if (s->count.fetch_sub(1) > 0) return true;
  s->Append(node);
  return false;
}

}  // namespace

void CreateSemaphore(Semaphore& s, uint32_t initialCount) {
  if (initialCount > MaxInitialCount) FatalError("Semaphore count out of range");
  auto record = new SemaphoreRecord;
  record->count = static_cast<int32_t>(initialCount);
  CreateLock(record->lock);
  s = record;
}

void DestroySemaphore(Semaphore& s) {
  if (!s) return;
  CloseLock(s->lock);
  delete s;
  s = nullptr;
}

void Wait(Semaphore s) {
  if (!s) FatalError("Wait on nonexistent semaphore");
  const uint32_t self = CurrentTaskId();
  WaitNode node{self};
  if (TakeOrQueue(s, node)) return;
  if (SuspendTask(self, -1)) FatalError("Semaphore Wait failure");
  // Return only after the signalling task has left the semaphore.
  Lock(s->lock);
  Unlock(s->lock);
}

void TimedWait(Semaphore s, int32_t timeoutMs, bool& timedOut) {
  if (!s) FatalError("Wait on nonexistent semaphore");
  if (timeoutMs <= 0) timeoutMs = 1;
  timedOut = false;
  const uint32_t self = CurrentTaskId();
  WaitNode node{self};
  if (TakeOrQueue(s, node)) return;
  timedOut = SuspendTask(self, timeoutMs);
  bool handedOver = false;
  Lock(s->lock);
  if (timedOut) {
    if (s->Unlink(node)) {
      ++s->count;  // the claim is taken back
    } else {
      handedOver = true;  // a Signal took the node just as the time ran out
    }
  }
  Unlock(s->lock);
  if (handedOver) {
    (void)SuspendTask(self, -1);  // its ResumeTask is certain to come
    timedOut = false;
  }
}

bool TryWait(Semaphore s) {
  if (!s) FatalError("Wait on nonexistent semaphore");
  return s->TakeUnitWithoutLock();
}

int32_t SemaphoreCount(Semaphore s) {
  if (!s) FatalError("Count of nonexistent semaphore");
  return s->count.load();
}

void Signal(Semaphore s) {
  if (!s) FatalError("Signal on nonexistent semaphore");
  for (;;) {
    if (s->AddUnitWithoutLock()) return;
    Lock(s->lock);
    const int32_t c = s->count.load();
    if (c >= 0) {  // the waiters timed out meanwhile
      Unlock(s->lock);
      continue;
    }
    s->count.store(c + 1);
    WaitNode* const node = s->TakeHead();
    if (!node) FatalError("Semaphore queue lost a waiter");
    const uint32_t waiter = node->taskId;
    Unlock(s->lock);
    if (ResumeTask(waiter)) return;
    // The waiter has ended: the unit goes to the next one, or stays.
  }
}

}  // namespace tabulex
