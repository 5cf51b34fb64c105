// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine fed on the calling thread: what it costs without the key feeder
// and without a second task, that is, without any hand-over of keys between
// threads. The engine reads the units' keys from a key list, as the batch
// tool's engine does, and every key clicks as it does there.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/calc_engine.h"
#include "engine/key_codes.h"
#include "engine/key_list.h"
#include "platform/headless/counting_sound.h"
#include "platform/headless/headless_window_system.h"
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
  std::vector<KeyStep> steps;
  for (const std::string& unit : units) {
    for (char k : unit) steps.push_back({KeyStep::Key, static_cast<uint8_t>(k)});
  }
  steps.push_back({KeyStep::Key, KeyEsc});
  const size_t count = steps.size();
  KeyList keys(std::move(steps), engine);
  engine.ReadKeysFrom(keys);

  const auto start = std::chrono::steady_clock::now();
  // What CalcTaskMain does before its key loop.
  engine.SetBase(engine.State().base);
  engine.SetMode(engine.State().rpn);
  engine.SetField(engine.State().complex);
  engine.SetAngle(engine.State().degrees);
  display.LayoutPanes();
  engine.RunKeys();
  OneThreadRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.keys = count;
  r.line0 = dialog->Find(110)->Text();
  r.errorBeeps = sound.ErrorBeeps();
  return r;
}

}  // namespace tabulex::bench
