// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// KeyBuffer: the bounded ring of one-byte key codes between its producers
// (the window thread, the calculator's key feeder) and one consumer
// (CalcTask).
//
// A textbook bounded buffer: one lock guards the ring, its count and its
// flags; the consumer sleeps on one condition variable until a key comes,
// producers and idle watchers sleep on the other until the consumer frees
// room or starts waiting. Nobody spins and nobody waits while holding the
// lock.
//
// The put-back slot. The consumer puts a key back right after taking one
// (the end of every number), so the slot a Get frees is reserved for that
// put-back: producers do not count it as free until the consumer's next Get
// (or until it waits for keys). So no put ever makes a put-back drop a key.
// Only a put-back without a Get before it (a second in a row, or one on a
// fresh buffer) can find the ring full; it then drops the newest waiting key
// to make room.
//
// The end. KeyBufferClose (the consumer's, after its last key) makes every
// waiting producer and idle watcher return at once, and every later put and
// wait return without doing anything.

#include <cstdint>

namespace tabulex {

struct KeyBufferRecord;
using KeyBuffer = KeyBufferRecord*;

// size 1..65536; another size is fatal. The buffer lives until
// KeyBufferDestroy (the program never destroys its own; tests do), which
// only comes when no thread uses it any more.
void KeyBufferCreate(KeyBuffer& kb, uint32_t size);
void KeyBufferDestroy(KeyBuffer& kb);

// Producer side. Waits while no slot is free (the reserved slot is not
// free), then stores c. False when the buffer is closed: c is not stored.
bool KeyBufferPut(KeyBuffer kb, uint8_t c);
// Producer side, never waits: stores c when a slot is free. False when none
// is (or the buffer is closed): c is not stored.
bool KeyBufferTryPut(KeyBuffer kb, uint8_t c);

// Consumer side. Waits while the ring is empty, then takes the oldest key
// and reserves the slot it freed for a put-back.
uint8_t KeyBufferGet(KeyBuffer kb);
// Consumer side, never waits: c becomes the next key KeyBufferGet returns,
// in the slot the last Get reserved; without one, in a free slot; in a full
// ring in the place of the newest waiting key, which is dropped.
void KeyBufferUnget(KeyBuffer kb, uint8_t c);
// Consumer side: whether a KeyBufferGet now would return without waiting.
bool KeyBufferHasKey(KeyBuffer kb);

// The number of keys a producer could put now before it waits.
uint32_t KeyBufferFreeSlots(KeyBuffer kb);
uint32_t KeyBufferSize(KeyBuffer kb);

// Waits until every key put so far has been taken and the consumer waits in
// KeyBufferGet on the empty ring, i.e. it has done all it can with them.
// Any thread may wait so, several at once. False when the buffer is closed.
bool KeyBufferWaitIdle(KeyBuffer kb);

// Consumer side, after its last Get: producers and watchers stop waiting.
void KeyBufferClose(KeyBuffer kb);

}  // namespace tabulex
