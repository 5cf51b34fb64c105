// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// KeySource: where the engine reads its keys. For the window it is the key
// buffer that the window thread and the key feeder fill (BufferKeys); for
// the batch tool a list of keys given in advance (engine/key_list.h), read
// on the engine's own thread without any hand-over.

#include <cstdint>

#include "support/keybuffer.h"

namespace tabulex {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key, waiting for one as long as needed.
  virtual uint8_t Get() = 0;
  // c becomes the next key Get returns (the engine read one too many).
  virtual void PutBack(uint8_t c) = 0;
  // Whether a Get now would return without waiting.
  virtual bool HasKey() = 0;
};

// The key buffer as the engine's key source.
class BufferKeys final : public KeySource {
 public:
  explicit BufferKeys(KeyBuffer keys) : keys_(keys) {}
  uint8_t Get() override { return KeyBufferGet(keys_); }
  void PutBack(uint8_t c) override { KeyBufferUnget(keys_, c); }
  bool HasKey() override { return KeyBufferHasKey(keys_); }

 private:
  KeyBuffer keys_;
};

}  // namespace tabulex
