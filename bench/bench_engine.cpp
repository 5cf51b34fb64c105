// SPDX-License-Identifier: GPL-3.0-or-later
// Engine throughput: keys per second through RunKeys, with the display on the
// headless window system and the sound counted, for an algebraic and an RPN
// stream of 1,000,000 keys. The keys go in through PutKey from the main task
// while CalcTask takes them, as they do in the calculator.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "engine/calculator.h"
#include "engine/key_codes.h"
#include "platform/headless/counting_sound.h"
#include "platform/headless/headless_window_system.h"
#include "support/tasks.h"
#include "window/panes.h"
#include "window/resources/main_dialog.h"

namespace tabulex {
namespace {

constexpr size_t StreamKeys = 1000000;

// `unit` repeated (after `start`) up to exactly `keys` codes; the Esc that
// ends the run comes on top.
std::string Stream(std::string_view start, std::string_view unit, size_t keys) {
  std::string s(start);
  while (s.size() < keys) s += unit;
  s.resize(keys);
  return s;
}

struct Figures {
  double seconds = 0;
  uint64_t errorBeeps = 0;
  std::string line0;
};

Figures RunStream(const std::string& keys, const std::filesystem::path& settings) {
  platform::HeadlessWindowSystem windowSystem;
  auto dialog = windowSystem.CreateHeadlessDialog(resources::MainDialog);
  PaneDisplay display(windowSystem);
  display.BindPanes(*dialog);
  platform::CountingSound sound;
  Calculator calc(display, sound, settings.string());

  // CalcTask may still be inside set_value when the wait below returns, so
  // the promise lives as long as the callback that holds it.
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> end = ended->get_future();
  const auto start = std::chrono::steady_clock::now();
  calc.StartCalcTask([ended] { ended->set_value(); });
  for (char k : keys) calc.PutKey(static_cast<uint8_t>(k));
  calc.PutKey(KeyEsc);
  end.wait();
  const auto stop = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(stop - start).count(), sound.ErrorBeeps(),
          dialog->Find(110)->Text()};
}

void Report(const char* name, const std::string& keys, const std::filesystem::path& settings) {
  const Figures f = RunStream(keys, settings);
  std::printf("%-10s %8zu keys  %7.3f s  %10.0f keys/s  (error beeps %llu, line 0 \"%s\")\n", name,
              keys.size() + 1, f.seconds, static_cast<double>(keys.size() + 1) / f.seconds,
              static_cast<unsigned long long>(f.errorBeeps), f.line0.c_str());
}

}  // namespace
}  // namespace tabulex

int main() {
  using namespace tabulex;
  StartTaskControl();
  // No settings file: nothing is loaded and nothing is saved.
  const auto settings = std::filesystem::temp_directory_path() /
                        ("tabulex-bench-" + std::to_string(::getpid())) / DefaultSettingsFile;

  // Each line is evaluated at its Enter; the next number replaces the result.
  const std::string algebraic = Stream("", "12+34*5-6/7\r", StreamKeys);
  // RPN: the closing "+" folds each result into the one before, so the stack
  // stays one value deep.
  const std::string rpnStart{static_cast<char>(OptionPrefix), static_cast<char>(OptionRpn)};
  const std::string rpn = Stream(rpnStart, "12\r34+5*6-+", StreamKeys);

  std::printf("Engine throughput through RunKeys (headless panes, counted sound)\n");
  Report("algebraic", algebraic, settings);
  Report("rpn", rpn, settings);
  return 0;
}
