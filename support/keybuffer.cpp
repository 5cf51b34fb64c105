#include "support/keybuffer.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/thread.h"
#include "support/locks.h"
#include "support/tasks.h"

namespace tabulex {

struct KeyBufferRecord {
  Semaphore freeSlots = nullptr;  // count = size - characters waiting
  Semaphore data = nullptr;       // count = characters waiting
  uint32_t last = 0;              // size - 1
  LockHandle lock = nullptr;      // guards read, write, empty, dropIncoming
  uint32_t read = 0;
  uint32_t write = 0;
  bool empty = true;
  // Set by KeyBufferUnget when the only free slot was already claimed by a
  // KeyBufferPut that has not stored its character yet: that character is
  // then the newest one, and it is the one dropped.
  bool dropIncoming = false;
  std::unique_ptr<uint8_t[]> chars;

  // For the producers that wait for a state rather than for one slot
  // (KeyBufferPutKeepingRoom, KeyBufferWaitIdle). The counters are atomics so
  // that Get and Unget only take watchMutex when somebody watches.
  std::atomic<uint32_t> waiting{0};            // characters stored
  std::atomic<bool> consumerWaiting{false};    // the consumer is in Get
  std::atomic<uint32_t> watchers{0};
  std::mutex watchMutex;
  std::condition_variable changed;

  uint32_t Size() const { return last + 1; }
  uint32_t Next(uint32_t i) const { return i == last ? 0 : i + 1; }
  uint32_t Previous(uint32_t i) const { return i == 0 ? last : i - 1; }

  void NotifyWatchers() {
    if (watchers.load() == 0) return;
    { std::lock_guard<std::mutex> hold(watchMutex); }
    changed.notify_all();
  }

  template <typename Predicate>
  void WaitFor(Predicate ready) {
    if (platform::SpinUntil(ready)) return;
    ++watchers;
    {
      std::unique_lock<std::mutex> hold(watchMutex);
      changed.wait(hold, ready);
    }
    --watchers;
  }

  bool Idle() const { return waiting.load() == 0 && consumerWaiting.load(); }
};

void KeyBufferCreate(KeyBuffer& kb, uint32_t size) {
  if (size < 1 || size > 65536) FatalError("Key buffer size out of range");
  auto record = new KeyBufferRecord;
  CreateSemaphore(record->freeSlots, size);
  CreateSemaphore(record->data, 0);
  record->last = size - 1;
  CreateLock(record->lock);
  record->chars = std::make_unique<uint8_t[]>(size);
  kb = record;
}

void KeyBufferDestroy(KeyBuffer& kb) {
  if (!kb) return;
  DestroySemaphore(kb->freeSlots);
  DestroySemaphore(kb->data);
  CloseLock(kb->lock);
  delete kb;
  kb = nullptr;
}

void KeyBufferPut(KeyBuffer kb, uint8_t c) {
  Wait(kb->freeSlots);
  bool stored = true;
  Lock(kb->lock);
  if (kb->dropIncoming) {
    kb->dropIncoming = false;  // the put-back took this character's place
    stored = false;
  } else {
    kb->chars[kb->write] = c;
    kb->write = kb->Next(kb->write);
    kb->empty = false;
    ++kb->waiting;
  }
  Unlock(kb->lock);
  if (stored) Signal(kb->data);
}

uint8_t KeyBufferGet(KeyBuffer kb) {
  kb->consumerWaiting = true;
  kb->NotifyWatchers();
  Wait(kb->data);
  kb->consumerWaiting = false;
  Lock(kb->lock);
  const uint8_t c = kb->chars[kb->read];
  kb->read = kb->Next(kb->read);
  kb->empty = kb->read == kb->write;
  --kb->waiting;
  Unlock(kb->lock);
  Signal(kb->freeSlots);
  kb->NotifyWatchers();
  return c;
}

void KeyBufferUnget(KeyBuffer kb, uint8_t c) {
  Lock(kb->lock);
  const bool notFull = kb->empty || kb->read != kb->write;
  // A free slot by the indices may already be claimed by a producer between
  // its Wait and its store; then there is no unit to take and the queue is
  // full all the same, with the producer's character as the newest.
  const bool slotTaken = notFull && TryWait(kb->freeSlots);
  if (!notFull) {
    kb->write = kb->Previous(kb->write);  // drop the newest waiting character
  } else if (!slotTaken) {
    kb->dropIncoming = true;
  }
  kb->read = kb->Previous(kb->read);
  kb->chars[kb->read] = c;
  kb->empty = false;
  if (notFull) ++kb->waiting;
  Unlock(kb->lock);
  if (notFull) Signal(kb->data);
}

uint32_t KeyBufferFreeSlots(KeyBuffer kb) {
  // The free-slot semaphore's units are what a producer can put before it
  // waits (negative while it waits).
  const int32_t units = SemaphoreCount(kb->freeSlots);
  return units > 0 ? static_cast<uint32_t>(units) : 0;
}

uint32_t KeyBufferSize(KeyBuffer kb) { return kb->Size(); }

void KeyBufferPutKeepingRoom(KeyBuffer kb, uint8_t c) {
  // Two free slots: one for c and one for the consumer's put-back. A buffer
  // of one slot has no room to keep, so there the producer waits until the
  // consumer is blocked on the empty buffer: it cannot be between a Get and
  // its put-back then.
  if (kb->Size() > 1) {
    kb->WaitFor([kb] { return kb->Size() - kb->waiting.load() >= 2; });
  } else {
    kb->WaitFor([kb] { return kb->Idle(); });
  }
  KeyBufferPut(kb, c);
}

void KeyBufferWaitIdle(KeyBuffer kb) {
  kb->WaitFor([kb] { return kb->Idle(); });
}

}  // namespace tabulex
