#pragma once
// KeyBuffer: the bounded ring of one-byte key codes between one producer (the
// window thread, or a tool's input reader) and one consumer (CalcTask).
//
// KeyBufferPut blocks while the ring is full, KeyBufferGet while it is empty.
// KeyBufferUnget puts one code back in front and never blocks: when the ring
// is full it drops the newest waiting code to make room. A producer that must
// never lose a code therefore keeps one slot free for the consumer's put-back
// (see KeyBufferFreeSlots).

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

// Snapshot of the number of free slots (for feeders that keep one slot of room).
uint32_t KeyBufferFreeSlots(KeyBuffer kb);
uint32_t KeyBufferSize(KeyBuffer kb);

}  // namespace tabulex

namespace tabulex {

// Producer side for feeders that must never lose a code: waits until at least
// two slots are free (one for c, one kept for the consumer's put-back; a
// buffer of size 1 only needs its one slot), then puts c.
void KeyBufferPutKeepingRoom(KeyBuffer kb, uint8_t c);

// Waits until every code put so far has been taken and the consumer is
// waiting in KeyBufferGet on the empty buffer, i.e. it has done all it can
// with them.
void KeyBufferWaitIdle(KeyBuffer kb);

}  // namespace tabulex
