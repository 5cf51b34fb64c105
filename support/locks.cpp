#include "support/locks.h"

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
// The hand-over between queueing and suspending relies on the task wakeups
// (see tasks.h): a ResumeTask that comes before SuspendTask stays pending and
// ends the suspension at once. A TimedWait that times out after Signal has
// taken its node knows that a ResumeTask is on its way (or has come), so it
// takes that wakeup before returning; a later wait of the same task is never
// cut short by it.

struct WaitNode {
  uint32_t taskId;
  WaitNode* next = nullptr;
};

struct SemaphoreRecord {
  int32_t count = 0;  // units when >= 0; -count tasks queued when negative
  LockHandle lock = nullptr;
  WaitNode* head = nullptr;
  WaitNode* tail = nullptr;

  void Append(WaitNode& node) {
    if (tail) tail->next = &node;
    else head = &node;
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
  Lock(s->lock);
  if (--s->count >= 0) {
    Unlock(s->lock);
    return;
  }
  const uint32_t self = CurrentTaskId();
  WaitNode node{self};
  s->Append(node);
  Unlock(s->lock);
  if (SuspendTask(self, -1)) FatalError("Semaphore Wait failure");
  // Return only after the signalling task has left the semaphore.
  Lock(s->lock);
  Unlock(s->lock);
}

void TimedWait(Semaphore s, int32_t timeoutMs, bool& timedOut) {
  if (!s) FatalError("Wait on nonexistent semaphore");
  if (timeoutMs <= 0) timeoutMs = 1;
  Lock(s->lock);
  if (--s->count >= 0) {
    timedOut = false;
    Unlock(s->lock);
    return;
  }
  const uint32_t self = CurrentTaskId();
  WaitNode node{self};
  s->Append(node);
  Unlock(s->lock);
  timedOut = SuspendTask(self, timeoutMs);
  Lock(s->lock);
  bool wakeupOnItsWay = false;
  if (timedOut) {
    // The claim is taken back. If a Signal took the node meanwhile, its unit
    // was added to count as well, so it stays for the next waiter.
    ++s->count;
    wakeupOnItsWay = !s->Unlink(node);
  }
  Unlock(s->lock);
  if (wakeupOnItsWay) (void)SuspendTask(self, -1);
}

bool TryWait(Semaphore s) {
  if (!s) FatalError("Wait on nonexistent semaphore");
  Lock(s->lock);
  const bool taken = s->count > 0;
  if (taken) --s->count;
  Unlock(s->lock);
  return taken;
}

int32_t SemaphoreCount(Semaphore s) {
  if (!s) FatalError("Count of nonexistent semaphore");
  Lock(s->lock);
  const int32_t count = s->count;
  Unlock(s->lock);
  return count;
}

void Signal(Semaphore s) {
  if (!s) FatalError("Signal on nonexistent semaphore");
  for (;;) {
    Lock(s->lock);
    if (++s->count > 0) {
      Unlock(s->lock);
      return;
    }
    WaitNode* const node = s->TakeHead();
    if (!node) FatalError("Semaphore queue lost a waiter");
    const uint32_t waiter = node->taskId;
    Unlock(s->lock);
    if (ResumeTask(waiter)) return;
    // The waiter has ended: the unit goes to the next one, or stays.
  }
}

}  // namespace tabulex
