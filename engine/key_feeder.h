// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// KeyFeeder: the way keys and status clicks go from the window thread into
// the key buffer, without the window thread ever waiting for the engine.
//
// A typed key costs one hand-over: when nothing waits before it and the
// buffer has a free slot, PutKey stores it there at once, and the engine is
// woken if it waits. Otherwise (the buffer is full, as during a long dropped
// text, or earlier keys or a status click still wait) it joins the
// calculator's own unbounded first-in-first-out queue, and the feeder task
// moves the queue into the buffer in order as room appears; once the queue
// is empty, keys go straight in again. The buffer keeps the slot each Get
// frees for the engine's put-back, so neither way ever makes a put-back drop
// a key.
//
// A status click acts on the state that the keys before it leave: it always
// goes through the queue, and the feeder asks for its option code only when
// the engine has taken and worked through every earlier key. Two quick
// clicks on the base field so advance it two steps.
//
// The end: CalcTask calls Stop after its last key. From then on PutKey and
// ToggleStatus do nothing; Stop closes the buffer, so that a feeder waiting
// for room or for the engine's idleness gets on, and returns when the feeder
// task has ended.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "support/keybuffer.h"

namespace tabulex {

class KeyFeeder {
 public:
  // statusCode(index): the option code of a click on status field 1..4, or 0
  // for none; asked when the engine is idle. afterKey runs after each key put
  // (the key click), in the thread that put it: it must not wait.
  KeyFeeder(KeyBuffer keys, std::function<uint8_t(int)> statusCode, std::function<void()> afterKey);
  // Waits for a started feeder task to have ended; Stop must have run.
  ~KeyFeeder();
  KeyFeeder(const KeyFeeder&) = delete;
  KeyFeeder& operator=(const KeyFeeder&) = delete;

  // Starts the feeder task. False when no task can be registered; throws
  // std::system_error when no thread can be made.
  bool Start();

  // Both return at once, from any one thread (the window thread).
  void PutKey(uint8_t code);
  void ToggleStatus(int index);

  // CalcTask, after its last key (or the starter, when CalcTask could not be
  // started): ends the feeding and closes the buffer; returns when a started
  // feeder task has ended.
  void Stop();

  // Waits until every key and click given so far has been put and the engine
  // has done all it can with them. Not after an Esc: an ended engine is
  // never idle again. For tests and tools.
  void WaitUntilIdle();

 private:
  struct Event {
    bool statusClick;
    uint8_t value;  // key code, or status index
  };

  void Run();
  bool Feed(const Event& event);  // false once the buffer is closed
  void WakeFeeder();              // with mutex_ held

  KeyBuffer keys_;
  std::function<uint8_t(int)> statusCode_;
  std::function<void()> afterKey_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> queue_;
  bool feeding_ = false;  // the feeder task holds events taken from the queue
  bool started_ = false;
  bool ended_ = false;     // Stop has begun: nothing more is fed
  bool sleeping_ = false;  // the feeder waits for the queue
  bool exited_ = false;    // the feeder task has left this object for good
};

}  // namespace tabulex
