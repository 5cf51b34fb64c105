// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// KeyList: the keys and status clicks of a whole run given in advance, as the
// engine's key source on its own thread (the batch tool's). It gives the
// engine what the window's PutKey and ToggleStatus would, in the same order:
//
// - a key clicks (when the click is on) as the engine first takes it, as the
//   window clicks a key as it puts it; a key put back and taken again does
//   not click again;
// - a status click takes its option code when the engine asks for the key
//   after the keys before it, which is when it has done all it can with
//   them (the moment the window's feeder waits for); the option command it
//   gives does not click. A code of 0 gives nothing.

#include <cstdint>
#include <vector>

#include "engine/calc_engine.h"
#include "engine/key_source.h"

namespace tabulex {

struct KeyStep {
  enum Kind : uint8_t { Key, StatusClick } kind;
  uint8_t value;  // the key code, or the status field 1..4
};

class KeyList final : public KeySource {
 public:
  // The engine that reads the keys: its click and its status codes.
  KeyList(std::vector<KeyStep> steps, CalcEngine& engine);

  // After the last step: Esc, so that an engine reading on ends.
  uint8_t Get() override;
  void PutBack(uint8_t c) override { ahead_.push_back(c); }
  bool HasKey() override { return !ahead_.empty() || next_ < steps_.size(); }

 private:
  const std::vector<KeyStep> steps_;
  size_t next_ = 0;
  CalcEngine& engine_;
  std::vector<uint8_t> ahead_;  // keys before the steps, the next one last
};

}  // namespace tabulex
