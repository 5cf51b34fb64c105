// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: arbitrary bytes as keys through a fresh calculator in its
// own CalcTask. The input up to its first Esc is typed, then Esc ends the
// task; it must end without a crash, a sanitizer report or a hang.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>

#include "engine/calculator.h"
#include "engine/display.h"
#include "platform/sound.h"
#include "support/tasks.h"

namespace {

using namespace tabulex;

constexpr size_t MaxKeys = 4096;

class NullDisplay : public Display {
 public:
  void ShowLineValue(int, std::string_view) override {}
  void ShowLineLabel(int, std::string_view) override {}
  void ShowMemory(int, std::string_view) override {}
  void ShowMode(bool) override {}
  void ShowBase(uint32_t) override {}
  void ShowField(bool) override {}
  void ShowAngle(bool) override {}
  void LayoutPanes() override {}
};

class SilentSound : public platform::SoundDevice {
 public:
  void Beep(uint32_t, uint32_t) override {}
};

// A settings file in a folder that is never created: every option takes its
// default and nothing is written.
std::string MissingSettingsFile() {
  return (std::filesystem::temp_directory_path() / "tabulex-fuzz-no-such-folder" /
          DefaultSettingsFile)
      .string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartTaskControl();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NullDisplay display;
  static SilentSound sound;
  static const std::string settings = MissingSettingsFile();

  Calculator calc(display, sound, settings);
  std::promise<void> done;
  calc.StartCalcTask([&] { done.set_value(); });
  for (size_t i = 0; i < size && i < MaxKeys && data[i] != KeyEsc; ++i) calc.PutKey(data[i]);
  // A trailing option prefix takes the first Esc as its code; the second
  // then ends the task (or waits unread in the buffer).
  calc.PutKey(KeyEsc);
  calc.PutKey(KeyEsc);
  done.get_future().wait();  // a hang is reported by libFuzzer's -timeout
  return 0;
}
