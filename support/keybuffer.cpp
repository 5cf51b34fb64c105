// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/keybuffer.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "support/tasks.h"

namespace tabulex {

// Every field below is read and written under `lock` only. A side that must
// wait checks its condition under the lock and sleeps in a wait that gives
// the lock up atomically; the other side changes the state under the lock
// and, when it finds somebody waiting, notifies it. So a wake-up can never fall between a check and
// its sleep: either the changer comes first and the check sees the change, or the sleeper's flag is
// up (under the lock) before the changer looks at it.
struct KeyBufferRecord {
  explicit KeyBufferRecord(uint32_t n) : size(n), ring(std::make_unique<uint8_t[]>(n)) {}

  const uint32_t size;
  const std::unique_ptr<uint8_t[]> ring;

  std::mutex lock;
  std::condition_variable keyCame;  // the consumer waits here for a key
  std::condition_variable changed;  // producers wait here for room, watchers for idleness

  uint32_t read = 0;             // the slot of the oldest waiting key
  uint32_t write = 0;            // the slot the next put fills
  uint32_t count = 0;            // keys waiting
  bool reserved = false;         // the slot the last Get freed is kept for its put-back
  bool consumerWaiting = false;  // the consumer sleeps in Get on the empty ring
  uint32_t othersWaiting = 0;    // producers and watchers asleep on `changed`
  bool closed = false;

  uint32_t Next(uint32_t i) const { return i + 1 == size ? 0 : i + 1; }
  uint32_t Previous(uint32_t i) const { return i == 0 ? size - 1 : i - 1; }
  uint32_t Room() const { return size - count - (reserved ? 1 : 0); }
  bool Idle() const { return consumerWaiting && count == 0; }

  // With the lock held and Room() > 0. True when the consumer must be woken.
  bool Store(uint8_t c) {
    ring[write] = c;
    write = Next(write);
    ++count;
    return consumerWaiting;
  }
};

namespace {

using Hold = std::unique_lock<std::mutex>;

// Notifies after the lock is let go, so that the woken side does not wake
// into a held lock.
void NotifyConsumer(KeyBuffer kb, Hold& hold, bool wake) {
  hold.unlock();
  if (wake) kb->keyCame.notify_one();
}

void NotifyOthers(KeyBuffer kb, Hold& hold, bool wake) {
  hold.unlock();
  if (wake) kb->changed.notify_all();
}

}  // namespace

void KeyBufferCreate(KeyBuffer& kb, uint32_t size) {
  if (size < 1 || size > 65536) FatalError("Key buffer size out of range");
  kb = new KeyBufferRecord(size);
}

void KeyBufferDestroy(KeyBuffer& kb) {
  delete kb;
  kb = nullptr;
}

bool KeyBufferPut(KeyBuffer kb, uint8_t c) {
  Hold hold(kb->lock);
  while (!kb->closed && kb->Room() == 0) {
    ++kb->othersWaiting;
    kb->changed.wait(hold);
    --kb->othersWaiting;
  }
  if (kb->closed) return false;
  NotifyConsumer(kb, hold, kb->Store(c));
  return true;
}

bool KeyBufferTryPut(KeyBuffer kb, uint8_t c) {
  Hold hold(kb->lock);
  if (kb->closed || kb->Room() == 0) return false;
  NotifyConsumer(kb, hold, kb->Store(c));
  return true;
}

uint8_t KeyBufferGet(KeyBuffer kb) {
  Hold hold(kb->lock);
  // The put-back slot of the Get before is free again: the consumer has
  // come back for the next key instead.
  bool roomCame = kb->reserved;
  kb->reserved = false;
  while (kb->count == 0) {
    kb->consumerWaiting = true;
    // Waiting producers get the released slot, watchers the idleness.
    if (kb->othersWaiting > 0) kb->changed.notify_all();
    roomCame = false;  // told now
    kb->keyCame.wait(hold);
  }
  kb->consumerWaiting = false;
  const uint8_t c = kb->ring[kb->read];
  kb->read = kb->Next(kb->read);
  --kb->count;
  kb->reserved = true;  // the freed slot, kept for a put-back: no room comes of it
  NotifyOthers(kb, hold, roomCame && kb->othersWaiting > 0);
  return c;
}

void KeyBufferUnget(KeyBuffer kb, uint8_t c) {
  std::lock_guard hold(kb->lock);
  if (kb->reserved) {
    kb->reserved = false;  // into the slot its Get kept
  } else if (kb->count == kb->size) {
    kb->write = kb->Previous(kb->write);  // the newest waiting key gives way
    --kb->count;
  }
  kb->read = kb->Previous(kb->read);
  kb->ring[kb->read] = c;
  ++kb->count;
}

bool KeyBufferHasKey(KeyBuffer kb) {
  std::lock_guard hold(kb->lock);
  return kb->count > 0;
}

uint32_t KeyBufferFreeSlots(KeyBuffer kb) {
  std::lock_guard hold(kb->lock);
  return kb->Room();
}

uint32_t KeyBufferSize(KeyBuffer kb) { return kb->size; }

bool KeyBufferWaitIdle(KeyBuffer kb) {
  Hold hold(kb->lock);
  while (!kb->closed && !kb->Idle()) {
    ++kb->othersWaiting;
    kb->changed.wait(hold);
    --kb->othersWaiting;
  }
  return !kb->closed;
}

void KeyBufferClose(KeyBuffer kb) {
  Hold hold(kb->lock);
  kb->closed = true;
  NotifyOthers(kb, hold, kb->othersWaiting > 0);
}

}  // namespace tabulex
