// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Engine throughput in keys a second, with the display on the headless window
// system and the sound counted, for an algebraic and an RPN stream of about
// 1,000,000 keys, two ways:
//   calculator      the keys go in through PutKey from the main task while
//                   CalcTask takes them, as in the calculator (key feeder,
//                   key buffer, two tasks);
//   one thread      the same keys fed to the engine on the calling thread,
//                   without a hand-over between threads: the engine's own
//                   cost.
// Their ratio is what the hand-over costs. Every run is a process of its own
// on its CPU set (all CPUs, two, one); the rounds take the configurations in
// turn, and each figure is the median of the rounds with their smallest and
// largest value.
//
//   bench_engine [--rounds N]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/engine_on_one_thread.h"
#include "bench/rounds.h"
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
constexpr int DefaultRounds = 5;

// `start`, then `unit` repeated until there are StreamKeys keys or a few
// more: whole units, so that the one-thread runner can cut between them.
std::vector<std::string> Units(std::string_view start, std::string_view unit) {
  std::vector<std::string> units;
  size_t keys = 0;
  if (!start.empty()) {
    units.emplace_back(start);
    keys += start.size();
  }
  while (keys < StreamKeys) {
    units.emplace_back(unit);
    keys += unit.size();
  }
  return units;
}

std::vector<std::string> StreamUnits(const std::string& name) {
  // Each line is evaluated at its Enter; the next number replaces the result.
  if (name == "algebraic") return Units("", "12+34*5-6/7\r");
  // RPN: the closing "+" folds each result into the one before, so the stack
  // stays one value deep.
  const std::string rpnStart{static_cast<char>(OptionPrefix), static_cast<char>(OptionRpn)};
  return Units(rpnStart, "12\r34+5*6-+");
}

bench::OneThreadRun ThroughTheCalculator(const std::vector<std::string>& units) {
  platform::HeadlessWindowSystem windowSystem;
  auto dialog = windowSystem.CreateHeadlessDialog(resources::MainDialog);
  PaneDisplay display(windowSystem);
  display.BindPanes(*dialog);
  platform::CountingSound sound;
  const auto settings = std::filesystem::temp_directory_path() /
                        ("tabulex-bench-" + std::to_string(::getpid())) / DefaultSettingsFile;
  Calculator calc(display, sound, settings.string());
  // CalcTask may still be inside set_value when the wait below returns, so
  // the promise lives as long as the callback that holds it.
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> end = ended->get_future();
  size_t keys = 1;
  const auto start = std::chrono::steady_clock::now();
  calc.StartCalcTask([ended] { ended->set_value(); });
  for (const std::string& unit : units) {
    for (char k : unit) calc.PutKey(static_cast<uint8_t>(k));
    keys += unit.size();
  }
  calc.PutKey(KeyEsc);
  end.wait();
  bench::OneThreadRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.keys = keys;
  r.line0 = dialog->Find(110)->Text();
  r.errorBeeps = sound.ErrorBeeps();
  return r;
}

// One measurement in the child process: "seconds keys beeps line 0".
int Child(const std::string& way, const std::string& stream) {
  StartTaskControl();
  const std::vector<std::string> units = StreamUnits(stream);
  const bench::OneThreadRun r =
      way == "calculator" ? ThroughTheCalculator(units) : bench::RunOnOneThread(units);
  std::printf("%.6f %zu %llu %s\n", r.seconds, r.keys,
              static_cast<unsigned long long>(r.errorBeeps), r.line0.c_str());
  return 0;
}

}  // namespace
}  // namespace tabulex

int main(int argc, char** argv) {
  using namespace tabulex;
  if (argc == 4 && std::string(argv[1]) == "--child") return Child(argv[2], argv[3]);
  int rounds = DefaultRounds;
  if (argc == 3 && std::string(argv[1]) == "--rounds") rounds = std::max(1, std::atoi(argv[2]));

  const std::string self = bench::SelfPath();
  const std::vector<bench::CpuSet> sets = bench::CpuSets();
  const std::string out = "/tmp/tabulex-bench-engine-" + std::to_string(::getpid());
  const std::vector<std::string> streams = {"algebraic", "rpn"},
                                 ways = {"calculator", "one-thread"};
  // rate[stream][set][way] in M keys/s; ratio[stream][set]: calculator time / one-thread time
  std::map<std::string, std::map<std::string, std::map<std::string, std::vector<double>>>> rate;
  std::map<std::string, std::map<std::string, std::vector<double>>> ratio;
  std::map<std::string, std::map<std::string, std::string>> result;  // what each way left
  std::map<std::string, size_t> keyCount;

  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < sets.size(); ++k) {
      const bench::CpuSet& set = sets[round % 2 ? sets.size() - 1 - k : k];
      for (const std::string& stream : streams) {
        std::map<std::string, double> seconds;
        for (size_t w = 0; w < ways.size(); ++w) {
          const std::string& way = ways[round % 2 ? ways.size() - 1 - w : w];
          const bench::ChildRun run = bench::RunOn(set, {self, "--child", way, stream}, out);
          std::ifstream in(out);
          double s = 0;
          size_t keys = 0;
          unsigned long long beeps = 0;
          std::string line0;
          if (run.status != 0 || !(in >> s >> keys >> beeps)) {
            std::fprintf(stderr, "bench_engine: a run failed (%s %s on %s)\n", way.c_str(),
                         stream.c_str(), set.name.c_str());
            return 1;
          }
          std::getline(in, line0);
          seconds[way] = s;
          keyCount[stream] = keys;
          rate[stream][set.name][way].push_back(keys / s / 1e6);
          result[stream][way] = "line 0 \"" + line0.substr(line0.find_first_not_of(' ')) + "\", " +
                                std::to_string(beeps) + " error beeps";
        }
        ratio[stream][set.name].push_back(seconds["calculator"] / seconds["one-thread"]);
      }
    }
  }
  std::remove(out.c_str());

  std::printf(
      "Engine throughput (headless panes, counted sound); %d interleaved rounds,\n"
      "medians (min-max), each run a process of its own on its CPU set\n",
      rounds);
  for (const std::string& stream : streams) {
    std::printf("\n%s, %zu keys (calculator: %s; one thread: %s)\n", stream.c_str(),
                keyCount[stream], result[stream]["calculator"].c_str(),
                result[stream]["one-thread"].c_str());
    std::printf("  %-16s %-26s %-26s %s\n", "", "calculator, M keys/s", "one thread, M keys/s",
                "time ratio calculator/one thread");
    for (const bench::CpuSet& set : sets) {
      auto& r = rate[stream][set.name];
      std::printf("  %-16s %-26s %-26s %s\n", set.name.c_str(),
                  bench::Show(bench::SpreadOf(r["calculator"])).c_str(),
                  bench::Show(bench::SpreadOf(r["one-thread"])).c_str(),
                  bench::Show(bench::SpreadOf(ratio[stream][set.name])).c_str());
    }
  }
  return 0;
}
