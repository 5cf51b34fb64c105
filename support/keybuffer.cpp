// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/keybuffer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/event.h"
#include "platform/thread.h"
#include "support/tasks.h"

namespace tabulex {

// How a key goes over
// -------------------
// A single-producer single-consumer ring. The producer writes the key into
// its next slot and publishes the count of keys stored (one release store).
// The consumer takes every stored key at once into a private array, so that
// a Get is a step in that array and a put-back goes in front of it without a
// lock, and publishes with each Get the count of keys gone for good (one
// release store to a line of its own). The buffer's room is its size minus
// (stored - gone). Each side reads the other's count only when its own copy
// says full or empty, so that in the usual case no cache line goes from one
// core to the other for a key.
//
// The put-back slot. Every Get holds back the slot it frees (the reserve):
// the room the producer may fill without asking is counted from gone - 1, so
// that a put-back after a Get takes that slot without telling anybody and
// can never find the buffer full. Only a KeyBufferPut that finds nothing
// free but the reserve takes it, and that hand-over is the one place where
// both sides announce themselves (takingReserve, reserveTakes) and look at
// each other, with sequentially consistent operations on both sides. A
// put-back without a reserve lowers the room the producer counts with
// ("retraction"); the producer looks at the count of retractions before each
// key, so that it never fills the buffer past what the consumer has told it.
//
// Sleeping. A side that must sleep sets a flag of its own (consumerWait,
// producerWait), passes a heavy fence and looks at the other's count once
// more before it sleeps on the flag; the other side looks at that flag after
// each store of its count, behind a light fence only (platform/thread.h).
// Either the sleeper sees the new count or the other side sees the flag and
// wakes it, clearing the flag first, so that a system call is made only for
// a side that really sleeps.

namespace {

constexpr uint64_t ReserveHeld = uint64_t{1} << 32;  // in the gone word
constexpr uint32_t Waiting = 1;                      // consumerWait: in Get, nothing stored
constexpr uint32_t Sleeping = 1u << 31;              // consumerWait, producerWait: asleep
// About what a sleep and a wakeup through the kernel cost between two CPUs
// (in a virtual machine more than that: its CPUs halt when idle).
constexpr auto HandOverSpin = std::chrono::microseconds(20);
constexpr auto BatchWaitLimit = std::chrono::milliseconds(1);

// Before a side sleeps for the other on the same CPU: one yield, which lets
// the other side run if it is ready to. True when ready() came.
template <typename Ready>
bool YieldedFor(Ready ready) {
  platform::YieldCpu();
  return ready();
}

// Before a side sleeps for the other, which is running: on more than one CPU
// a short spin (yielding as it goes), on one CPU a single yield. True when
// ready() came.
template <typename Ready>
bool BrieflyAwait(Ready ready, std::chrono::nanoseconds spin) {
  if (platform::UsableCpus() > 1) return platform::SpinUntil(ready, spin);
  return YieldedFor(ready);
}

// Free slots of a buffer of the given size by the counts given. The waiting
// keys may exceed the size by one after a racing retraction.
uint32_t FreeBy(uint32_t size, uint32_t stored, uint32_t gone) {
  const uint32_t waiting = stored - gone;
  return waiting >= size ? 0 : size - waiting;
}

}  // namespace

struct KeyBufferRecord {
  explicit KeyBufferRecord(uint32_t n)
      : size(n),
        mask(std::bit_ceil(2 * n + 2) - 1),
        ring(std::make_unique<uint8_t[]>(n)),
        mine(std::make_unique<uint8_t[]>(mask + 1)),
        systemWideFence(platform::HeavyFenceIsSystemWide()) {}

  const uint32_t size;
  // mine holds every waiting key: at most the size, one more for a moment
  // after a racing retraction.
  const uint32_t mask;  // of mine, a power of two minus 1
  const std::unique_ptr<uint8_t[]> ring;
  const std::unique_ptr<uint8_t[]> mine;  // the consumer's keys, put-backs in front
  const bool systemWideFence;

  // --- the producer's, written for every key
  alignas(64) std::atomic<uint32_t> stored{0};
  uint32_t storedNow = 0;
  uint32_t writeSlot = 0;
  uint64_t goneSeen = 0;  // the gone word as the producer last read it
  uint32_t retractionsSeen = 0;
  platform::CpuPlacement placement;  // the producer's thread, onto the consumer's CPU

  // --- the producer's, written when it waits or takes the reserve
  alignas(64) std::atomic<uint32_t> producerWait{0};  // free slots wanted (| Sleeping), 0: none
  std::atomic<uint32_t> takingReserve{0};
  std::atomic<uint32_t> reserveTakes{0};
  std::atomic<int> producerCpu{-1};  // the CPU the producer moved to, -1: none

  // --- the consumer's, written for every Get
  alignas(64) std::atomic<uint64_t> gone{0};  // keys gone for good | ReserveHeld
  uint32_t goneNow = 0;
  bool reserve = false;
  uint32_t taken = 0;  // keys moved from the ring into mine
  uint32_t readSlot = 0;
  uint32_t first = 0, end = 0;  // mine holds [first, end), indices taken & mask
  uint32_t reserveTakesSeen = 0;
  std::atomic<int> consumerCpu{-1};  // where the consumer last took keys

  // --- the consumer's, written when it waits or retracts; idleWatchers by
  // those who wait for it
  alignas(64) std::atomic<uint32_t> consumerWait{0};  // Waiting (| Sleeping), 0: running
  std::atomic<uint32_t> takenAtWait{0};
  std::atomic<uint32_t> retractions{0};
  std::atomic<uint32_t> idleWatchers{0};
  std::atomic<uint32_t> idleTimes{0};  // raised each time the consumer waits while watched

  // --- the producer -------------------------------------------------------

  // The free slots the producer may fill without asking, and those counting
  // the reserve (which it may have taken already: then both are the same).
  uint32_t PublishedFree() const {
    const uint32_t counted = static_cast<uint32_t>(goneSeen) - ((goneSeen & ReserveHeld) ? 1 : 0);
    return FreeBy(size, storedNow, counted);
  }
  uint32_t TrueFree() const { return FreeBy(size, storedNow, static_cast<uint32_t>(goneSeen)); }
  void ReadGone() { goneSeen = gone.load(std::memory_order_acquire); }

  void Store(uint8_t c) {
    ring[writeSlot] = c;
    writeSlot = writeSlot + 1 == size ? 0 : writeSlot + 1;
    ++storedNow;
    uint32_t consumer;
    if (systemWideFence) {
      stored.store(storedNow, std::memory_order_release);
      platform::LightFence();
      consumer = consumerWait.load(std::memory_order_relaxed);
    } else {
      stored.store(storedNow, std::memory_order_seq_cst);
      consumer = consumerWait.load(std::memory_order_seq_cst);
    }
    if (consumer != 0 && (consumerWait.exchange(0) & Sleeping)) {
      platform::WakeSleepers(consumerWait, 1);
    }
  }

  // Puts c once need slots are free (1, or 2 to keep one for a put-back).
  void Put(uint8_t c, uint32_t need) {
    const uint32_t r = retractions.load(std::memory_order_acquire);
    if (r != retractionsSeen) {
      retractionsSeen = r;
      ReadGone();
    }
    while (PublishedFree() < need) {
      ReadGone();
      if (PublishedFree() >= need) break;
      if (TrueFree() >= need) {
        if (need > 1) break;  // the reserve stays free for the put-back
        if (TakeReserve(c)) return;
        continue;
      }
      WaitForRoom(need);
    }
    Store(c);
  }

  // Nothing is free but the consumer's reserve: stores c in it, unless the
  // consumer has just put a key back there. False when there was no room
  // after all.
  bool TakeReserve(uint8_t c) {
    takingReserve.store(1, std::memory_order_seq_cst);
    goneSeen = gone.load(std::memory_order_seq_cst);
    const bool room = TrueFree() >= 1;
    if (room) {
      const bool intoReserve = PublishedFree() == 0;
      Store(c);
      if (intoReserve) reserveTakes.store(reserveTakes.load() + 1, std::memory_order_release);
    }
    takingReserve.store(0, std::memory_order_release);
    return room;
  }

  // Waits until the consumer has freed a batch of slots, or need slots once
  // a batch is long in coming.
  void WaitForRoom(uint32_t need) {
    uint32_t wanted = std::max(need, size / 2);
    producerWait.store(wanted, std::memory_order_seq_cst);
    const auto cleared = [this] { return producerWait.load(std::memory_order_acquire) == 0; };
    if (FollowConsumer() ? YieldedFor(cleared) : BrieflyAwait(cleared, HandOverSpin)) return;
    for (;;) {
      platform::HeavyFence();
      goneSeen = gone.load(std::memory_order_seq_cst);
      if (TrueFree() >= wanted) break;
      uint32_t expected = wanted;
      if (!producerWait.compare_exchange_strong(expected, wanted | Sleeping)) return;
      const bool woken =
          platform::SleepWhile(producerWait, wanted | Sleeping,
                               wanted > need ? std::chrono::microseconds(BatchWaitLimit)
                                             : std::chrono::microseconds::max());
      expected = wanted | Sleeping;
      const uint32_t next = woken ? wanted : need;
      if (!producerWait.compare_exchange_strong(expected, next)) return;  // woken by the consumer
      wanted = next;
    }
    producerWait.store(0, std::memory_order_release);
  }

  // Moves the producer onto the consumer's CPU; true when the two share one.
  bool FollowConsumer() {
    if (platform::UsableCpus() < 2) return false;
    const int cpu = consumerCpu.load(std::memory_order_relaxed);
    if (cpu < 0) return false;
    if (placement.Cpu() != cpu) {
      if (!placement.MoveTo(cpu)) return false;
      producerCpu.store(cpu, std::memory_order_relaxed);
    }
    return true;
  }

  void ReleaseCpu() {
    if (placement.Cpu() < 0) return;
    producerCpu.store(-1, std::memory_order_relaxed);
    placement.Restore();
  }

  // --- the consumer -------------------------------------------------------

  // Whether the producer has moved onto the CPU this consumer runs on.
  bool SharesProducerCpu() const {
    const int cpu = producerCpu.load(std::memory_order_relaxed);
    return cpu >= 0 && cpu == platform::CurrentCpu();
  }

  void PublishGone() {
    const uint64_t word = goneNow | (reserve ? ReserveHeld : 0);
    uint32_t producer;
    if (systemWideFence) {
      gone.store(word, std::memory_order_release);
      platform::LightFence();
      producer = producerWait.load(std::memory_order_relaxed);
    } else {
      gone.store(word, std::memory_order_seq_cst);
      producer = producerWait.load(std::memory_order_seq_cst);
    }
    if (producer != 0) WakeProducerIfRoom();
  }

  void WakeProducerIfRoom() {
    const uint32_t wanted = producerWait.load(std::memory_order_acquire) & ~Sleeping;
    if (wanted == 0) return;
    if (FreeBy(size, stored.load(std::memory_order_acquire), goneNow) < wanted) return;
    if (producerWait.exchange(0) & Sleeping) platform::WakeSleepers(producerWait, 1);
  }

  // Moves every stored key into mine.
  void TakeStored() {
    const uint32_t now = stored.load(std::memory_order_acquire);
    uint32_t n = now - taken;
    if (n == 0) return;
    if ((end - first) + n > mask + 1) FatalError("Key buffer overflow");
    const int cpu = platform::CurrentCpu();
    if (consumerCpu.load(std::memory_order_relaxed) != cpu)
      consumerCpu.store(cpu, std::memory_order_relaxed);
    taken = now;
    while (n > 0) {
      const uint32_t at = end & mask;
      const uint32_t chunk = std::min({n, size - readSlot, mask + 1 - at});
      std::memcpy(&mine[at], &ring[readSlot], chunk);
      readSlot = readSlot + chunk == size ? 0 : readSlot + chunk;
      end += chunk;
      n -= chunk;
    }
  }

  bool HasKey() {
    if (first == end) TakeStored();
    return first != end;
  }

  uint8_t Get() {
    if (first == end) {
      TakeStored();
      while (first == end) {
        WaitForKeys();
        TakeStored();
      }
    }
    const uint8_t c = mine[first++ & mask];
    ++goneNow;
    reserve = true;
    PublishGone();
    return c;
  }

  void Unget(uint8_t c) {
    if (reserve) {
      // The slot of the last Get, unless the producer has just taken it.
      reserve = false;
      --goneNow;
      gone.store(goneNow, std::memory_order_seq_cst);
      if (takingReserve.load(std::memory_order_seq_cst) != 0 ||
          reserveTakes.load(std::memory_order_acquire) != reserveTakesSeen) {
        SettleReserve();
      }
    } else if (FreeBy(size, stored.load(std::memory_order_acquire), goneNow) == 0) {
      DropNewest();  // gone for good, and the put-back takes its place: the count stays
    } else {
      --goneNow;
      gone.store(goneNow, std::memory_order_release);
      retractions.store(retractions.load() + 1, std::memory_order_release);
    }
    mine[--first & mask] = c;
  }

  // After a put-back into the reserve that the producer may have filled:
  // when it did, the buffer was full, and the newest key gives way.
  void SettleReserve() {
    const auto settled = [this] { return takingReserve.load(std::memory_order_acquire) == 0; };
    while (!platform::SpinUntil(settled, HandOverSpin)) platform::YieldCpu();
    reserveTakesSeen = reserveTakes.load(std::memory_order_acquire);
    if (FreeBy(size, stored.load(std::memory_order_acquire), goneNow + 1) == 0) {
      DropNewest();
      ++goneNow;  // the dropped key is gone for good
      gone.store(goneNow, std::memory_order_release);
    }
  }

  // Drops the newest waiting key, wherever it is.
  void DropNewest() {
    TakeStored();
    --end;
  }

  void WaitForKeys() {
    takenAtWait.store(taken, std::memory_order_relaxed);
    consumerWait.exchange(Waiting, std::memory_order_seq_cst);
    if (idleWatchers.load(std::memory_order_seq_cst) != 0) {
      idleTimes.fetch_add(1, std::memory_order_release);
      platform::WakeSleepers(idleTimes, -1);
    }
    if (producerWait.load(std::memory_order_acquire) != 0) WakeProducerIfRoom();
    const auto keysCame = [this] {
      return consumerWait.load(std::memory_order_acquire) == 0 ||
             stored.load(std::memory_order_acquire) != taken;
    };
    if (SharesProducerCpu() ? YieldedFor(keysCame) : BrieflyAwait(keysCame, HandOverSpin)) {
      consumerWait.store(0, std::memory_order_release);
      return;
    }
    uint32_t expected = Waiting;
    if (!consumerWait.compare_exchange_strong(expected, Waiting | Sleeping)) return;
    platform::HeavyFence();
    while (stored.load(std::memory_order_acquire) == taken) {
      platform::SleepWhile(consumerWait, Waiting | Sleeping);
      if (consumerWait.load(std::memory_order_acquire) == 0) return;
    }
    consumerWait.store(0, std::memory_order_release);
  }

  bool Idle() const {
    return consumerWait.load(std::memory_order_seq_cst) != 0 &&
           stored.load(std::memory_order_seq_cst) == takenAtWait.load(std::memory_order_relaxed);
  }
};

void KeyBufferCreate(KeyBuffer& kb, uint32_t size) {
  if (size < 1 || size > 65536) FatalError("Key buffer size out of range");
  platform::PrepareHeavyFence();
  // The CPUs are counted now, before either side may have moved onto one.
  (void)platform::UsableCpus();
  kb = new KeyBufferRecord(size);
}

void KeyBufferDestroy(KeyBuffer& kb) {
  delete kb;
  kb = nullptr;
}

void KeyBufferPut(KeyBuffer kb, uint8_t c) { kb->Put(c, 1); }

uint8_t KeyBufferGet(KeyBuffer kb) { return kb->Get(); }

bool KeyBufferHasKey(KeyBuffer kb) { return kb->HasKey(); }

void KeyBufferUnget(KeyBuffer kb, uint8_t c) { kb->Unget(c); }

uint32_t KeyBufferFreeSlots(KeyBuffer kb) {
  const uint32_t stored = kb->stored.load(std::memory_order_acquire);
  return FreeBy(kb->size, stored, static_cast<uint32_t>(kb->gone.load(std::memory_order_acquire)));
}

uint32_t KeyBufferSize(KeyBuffer kb) { return kb->size; }

void KeyBufferPutKeepingRoom(KeyBuffer kb, uint8_t c) {
  // A buffer of one slot has no room to keep: the producer waits until the
  // consumer is blocked on the empty buffer, since it cannot be between a Get
  // and its put-back then.
  if (kb->size == 1) {
    KeyBufferWaitIdle(kb);
    kb->Put(c, 1);
    return;
  }
  kb->Put(c, 2);
}

void KeyBufferReleaseCpu(KeyBuffer kb) { kb->ReleaseCpu(); }

void KeyBufferWaitIdle(KeyBuffer kb) {
  const auto idle = [kb] { return kb->Idle(); };
  if (idle() || BrieflyAwait(idle, HandOverSpin)) return;
  // Watchers that sleep are counted, so that the consumer wakes them only
  // when there are some.
  kb->idleWatchers.fetch_add(1, std::memory_order_seq_cst);
  for (;;) {
    const uint32_t times = kb->idleTimes.load(std::memory_order_acquire);
    if (idle()) break;
    platform::SleepWhile(kb->idleTimes, times);
  }
  kb->idleWatchers.fetch_sub(1, std::memory_order_seq_cst);
}

}  // namespace tabulex
