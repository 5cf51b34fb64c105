// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// KeyBuffer: the bounded ring of one-byte key codes between one producer (the
// window thread, or a tool's input reader) and one consumer (CalcTask).
//
// KeyBufferPut blocks while the ring is full, KeyBufferGet while it is empty.
// KeyBufferUnget puts one code back in front and never blocks: when the ring
// is full it drops the newest waiting code to make room (also when that code
// is still on its way in: a KeyBufferPut that has claimed the last slot but
// not stored its code yet then drops it instead of overwriting the put-back).
// A producer that must never lose a code therefore keeps one slot free for
// the consumer's put-back (KeyBufferPutKeepingRoom).
//
// The producer and the consumer may change threads, as long as each change
// is ordered with the other side's last call (a task started after it, a
// flag set with release and read with acquire). A put-back that does not
// follow a Get (a second one in a row, or one on a fresh buffer) may, when a
// Put races it for the last free slot, leave one code more than the size
// waiting for a moment; no code is lost then.
//
// Waiting. A side that must wait for the other spins for up to 20
// microseconds while the process may use more than one CPU, yielding as it
// spins, and then sleeps until the other side wakes it; with one CPU it
// yields once (the other side runs then, if it is ready to) and sleeps. A
// producer that has found the buffer full goes on when half the buffer is
// free (the consumer frees it one Get at a time, and waking the producer for
// every slot would cost a wakeup per key), or when the consumer has taken
// everything; should the consumer stop short of that, the producer goes on
// with the room it needs after a millisecond.
//
// Sharing a CPU. A producer that finds the buffer full while the process may
// use several CPUs moves onto the CPU the consumer runs on, and stays there
// while it streams (it follows the consumer should that move). The buffer
// holds less work than a wakeup across CPUs takes, so the two sides never
// gain from working at once: on one CPU each runs while the other waits,
// neither spins for the other, and a wakeup is a switch on the same CPU.
// KeyBufferReleaseCpu gives the producer back every CPU it had.

#include <cstdint>

namespace tabulex {

struct KeyBufferRecord;
using KeyBuffer = KeyBufferRecord*;

// size 1..65536. The buffer lives until KeyBufferDestroy (the program never
// destroys its own; tests do).
void KeyBufferCreate(KeyBuffer& kb, uint32_t size);
void KeyBufferDestroy(KeyBuffer& kb);

void KeyBufferPut(KeyBuffer kb, uint8_t c);
uint8_t KeyBufferGet(KeyBuffer kb);
void KeyBufferUnget(KeyBuffer kb, uint8_t c);
// Consumer side: whether a KeyBufferGet now would return without waiting.
bool KeyBufferHasKey(KeyBuffer kb);

// Snapshot of the number of characters a producer can put before it waits.
uint32_t KeyBufferFreeSlots(KeyBuffer kb);
uint32_t KeyBufferSize(KeyBuffer kb);

// Producer side for feeders that must never lose a code: waits until at least
// two slots are free (one for c, one kept for the consumer's put-back), then
// puts c. A buffer of size 1 has no slot to keep, so there it waits until the
// buffer is empty and the consumer waits in KeyBufferGet, which it cannot do
// between a Get and its put-back.
void KeyBufferPutKeepingRoom(KeyBuffer kb, uint8_t c);

// Producer side, before it waits for keys of its own to put: when it moved
// onto the consumer's CPU, it may run on every CPU it had again. Call it from
// the producer's thread.
void KeyBufferReleaseCpu(KeyBuffer kb);

// Waits until every code put so far has been taken and the consumer is
// waiting in KeyBufferGet on the empty buffer, i.e. it has done all it can
// with them. Any thread may wait so, several at once.
void KeyBufferWaitIdle(KeyBuffer kb);

}  // namespace tabulex
