// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine fed on the calling thread: what it costs without the key feeder
// and without a second task, that is, without any hand-over of keys between
// threads. The keys go into the engine's own key buffer a few units at a
// time, as many as leave room for a put-back, followed by an Esc that makes
// RunKeys return once it has worked through them; then the next units. A
// unit must end where the engine takes an Esc as the end and nothing else (a
// line after its Enter, a whole RPN step). Every key clicks, as the feeder
// makes it.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/calc_engine.h"
#include "engine/key_codes.h"
#include "platform/headless/counting_sound.h"
#include "platform/headless/headless_window_system.h"
#include "support/keybuffer.h"
#include "window/panes.h"
#include "window/resources/main_dialog.h"

namespace tabulex::bench {

struct OneThreadRun {
  double seconds = 0;
  size_t keys = 0;  // the Esc at the end included
  std::string line0;
  uint64_t errorBeeps = 0;
};

inline OneThreadRun RunOnOneThread(const std::vector<std::string>& units) {
  platform::HeadlessWindowSystem windowSystem;
  auto dialog = windowSystem.CreateHeadlessDialog(resources::MainDialog);
  PaneDisplay display(windowSystem);
  display.BindPanes(*dialog);
  display.LayoutPanes();
  platform::CountingSound sound;
  // No settings file: nothing is loaded.
  const auto none = std::filesystem::temp_directory_path() /
                    ("tabulex-bench-none-" + std::to_string(::getpid())) / DefaultSettingsFile;
  CalcEngine engine(display, sound, none.string());
  KeyBuffer keys = engine.Keys();
  const size_t room = KeyBufferSize(keys) - 2;  // one slot for the Esc, one for a put-back

  const auto start = std::chrono::steady_clock::now();
  // What CalcTaskMain does before its key loop.
  engine.SetBase(engine.State().base);
  engine.SetMode(engine.State().rpn);
  engine.SetField(engine.State().complex);
  engine.SetAngle(engine.State().degrees);
  display.LayoutPanes();
  size_t count = 0;
  for (size_t i = 0; i < units.size();) {
    size_t queued = 0;
    while (i < units.size() && queued + units[i].size() <= room) {
      for (char k : units[i]) {
        KeyBufferPut(keys, static_cast<uint8_t>(k));
        if (engine.State().keyClick) engine.KeyClick();
      }
      queued += units[i].size();
      ++i;
    }
    if (queued == 0) break;  // a unit longer than the buffer: not for this runner
    count += queued;
    KeyBufferPut(keys, KeyEsc);
    engine.RunKeys();
  }
  OneThreadRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.keys = count + 1;
  r.line0 = dialog->Find(110)->Text();
  r.errorBeeps = sound.ErrorBeeps();
  return r;
}

}  // namespace tabulex::bench
