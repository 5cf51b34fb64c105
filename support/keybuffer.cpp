// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/keybuffer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/thread.h"
#include "support/locks.h"
#include "support/tasks.h"

namespace tabulex {

// A lock for sections of a few instructions between two running threads:
// it spins briefly before it sleeps, so that a collision of Put and Unget
// costs a few cycles instead of a sleep and a wakeup through the kernel.
class HandOverLock {
 public:
  void lock() {
    for (int spin = 0; spin < 256; ++spin) {
      uint32_t free = Free;
      if (state_.load(std::memory_order_relaxed) == Free &&
          state_.compare_exchange_weak(free, Held, std::memory_order_acquire)) {
        return;
      }
      platform::RelaxCpu();
    }
    while (state_.exchange(HeldWithSleepers, std::memory_order_acquire) != Free) {
      state_.wait(HeldWithSleepers, std::memory_order_relaxed);
    }
  }
  void unlock() {
    if (state_.exchange(Free, std::memory_order_release) == HeldWithSleepers) state_.notify_one();
  }

 private:
  static constexpr uint32_t Free = 0, Held = 1, HeldWithSleepers = 2;
  std::atomic<uint32_t> state_{Free};
};

// The producer and the consumer each write fields of their own on separate
// cache lines, so that a key handed over does not make every field bounce
// between their cores.
struct KeyBufferRecord {
  Semaphore freeSlots = nullptr;  // count = size - characters waiting
  Semaphore data = nullptr;       // count = characters waiting
  uint32_t last = 0;              // size - 1
  std::unique_ptr<uint8_t[]> chars;

  // Put and Unget change write and dropIncoming under this lock; it is what
  // keeps a put-back and a Put that races it for the last slot apart. Get
  // takes no lock: the data semaphore hands it a stored character, and only
  // the consumer moves read.
  alignas(64) HandOverLock lock;
  uint32_t write = 0;
  // Set by KeyBufferUnget when the only free slot was already claimed by a
  // KeyBufferPut that has not stored its character yet: that character is
  // then the newest one, and it is the one dropped.
  bool dropIncoming = false;

  alignas(64) uint32_t read = 0;  // the consumer's alone
  // Characters stored: raised by Put and Unget under the lock, lowered by Get.
  std::atomic<uint32_t> waiting{0};
  std::atomic<bool> consumerWaiting{false};  // the consumer is in Get, on an empty buffer

  // For the producers that wait for a state rather than for one slot
  // (KeyBufferPutKeepingRoom, KeyBufferWaitIdle). Get and Unget take
  // watchMutex only when somebody sleeps here.
  alignas(64) std::atomic<uint32_t> watchers{0};
  // A producer spinning for a batch of room sets roomWanted to the room it
  // waits for and watches roomBell, which the consumer rings once that much
  // is free. The spinner then reads a line that changes once per batch, not
  // the counters that change with every key.
  std::atomic<uint32_t> roomWanted{0};
  std::atomic<uint32_t> roomBell{0};
  std::mutex watchMutex;
  std::condition_variable changed;

  uint32_t Size() const { return last + 1; }
  uint32_t Next(uint32_t i) const { return i == last ? 0 : i + 1; }
  uint32_t Previous(uint32_t i) const { return i == 0 ? last : i - 1; }
  uint32_t Room() const { return Size() - waiting.load(); }

  void NotifyWatchers() {
    if (watchers.load() == 0) return;
    { std::lock_guard<std::mutex> hold(watchMutex); }
    changed.notify_all();
  }

  // Sleeps until ready() holds; the callers spin first.
  template <typename Predicate>
  void Sleep(Predicate ready) {
    ++watchers;
    {
      std::unique_lock<std::mutex> hold(watchMutex);
      changed.wait(hold, ready);
    }
    --watchers;
  }

  template <typename Predicate>
  void WaitFor(Predicate ready) {
    if (platform::SpinUntil(ready)) return;
    Sleep(ready);
  }

  bool Idle() const { return waiting.load() == 0 && consumerWaiting.load(); }
};

void KeyBufferCreate(KeyBuffer& kb, uint32_t size) {
  if (size < 1 || size > 65536) FatalError("Key buffer size out of range");
  auto record = new KeyBufferRecord;
  CreateSemaphore(record->freeSlots, size);
  CreateSemaphore(record->data, 0);
  record->last = size - 1;
  record->chars = std::make_unique<uint8_t[]>(size);
  kb = record;
}

void KeyBufferDestroy(KeyBuffer& kb) {
  if (!kb) return;
  DestroySemaphore(kb->freeSlots);
  DestroySemaphore(kb->data);
  delete kb;
  kb = nullptr;
}

void KeyBufferPut(KeyBuffer kb, uint8_t c) {
  Wait(kb->freeSlots);
  bool stored = true;
  {
    std::lock_guard<HandOverLock> hold(kb->lock);
    if (kb->dropIncoming) {
      kb->dropIncoming = false;  // the put-back took this character's place
      stored = false;
    } else {
      kb->chars[kb->write] = c;
      kb->write = kb->Next(kb->write);
      ++kb->waiting;
    }
  }
  if (stored) Signal(kb->data);
}

uint8_t KeyBufferGet(KeyBuffer kb) {
  // Only a consumer that finds nothing waiting announces itself: while
  // characters are there it is not idle, and the announcement costs the
  // producer's core a cache line.
  if (!TryWait(kb->data)) {
    kb->consumerWaiting = true;
    kb->NotifyWatchers();
    Wait(kb->data);
    kb->consumerWaiting = false;
  }
  const uint8_t c = kb->chars[kb->read];
  kb->read = kb->Next(kb->read);
  const uint32_t left = kb->waiting.fetch_sub(1) - 1;
  Signal(kb->freeSlots);
  // A sleeping producer waits for two free slots (or for the consumer to
  // wait, announced above); a Get can make that come true only when it frees
  // the second slot, so the other Gets leave the sleeper alone.
  const uint32_t room = kb->Size() - left;
  if (room == 2) kb->NotifyWatchers();
  const uint32_t wanted = kb->roomWanted.load();
  if (wanted != 0 && room >= wanted) kb->roomBell.fetch_add(1);
  return c;
}

void KeyBufferUnget(KeyBuffer kb, uint8_t c) {
  bool notFull;
  {
    std::lock_guard<HandOverLock> hold(kb->lock);
    notFull = kb->waiting.load() < kb->Size();
    // A free slot by the count may already be claimed by a producer between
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
    if (notFull) ++kb->waiting;
  }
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
  if (kb->Size() == 1) {
    kb->WaitFor([kb] { return kb->Idle(); });
  } else if (kb->Room() < 2) {
    // The consumer is behind. Refilling each slot as it frees would hand the
    // buffer's cache lines back and forth for every key, so while spinning
    // the producer lets the consumer take half the buffer first; once the
    // spin is over it waits only for the two slots it needs.
    const auto twoFree = [kb] { return kb->Room() >= 2; };
    const uint32_t half = std::max<uint32_t>(2, kb->Size() / 2);
    const uint32_t bell = kb->roomBell.load();
    kb->roomWanted = half;
    // Either the consumer sees roomWanted and rings, or this sees its Get.
    if (kb->Room() < half) {
      platform::SpinUntil([kb, bell] { return kb->roomBell.load() != bell; });
    }
    kb->roomWanted = 0;
    if (!twoFree()) kb->Sleep(twoFree);
  }
  KeyBufferPut(kb, c);
}

void KeyBufferWaitIdle(KeyBuffer kb) {
  kb->WaitFor([kb] { return kb->Idle(); });
}

}  // namespace tabulex
