// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tabulex-batch against `bc -l` on the same file of 100,000 arithmetic lines
// (such as "2+3*4" or "(7-2)/3"), both as whole processes, on all CPUs, on
// two and on one (set before exec, as taskset does). The rounds take the
// CPU sets and the two programs in turn; each figure is the median of the
// rounds with their smallest and largest value, the ratio the median of the
// per-round ratios. Also measured: the same keys fed to the engine in this
// process (the engine's own cost, without process start-up and output), and
// tabulex-batch's CPU time over its wall time.
//
// Goals: tabulex-batch in at most 0.6 times bc's time on every CPU set; no
// CPU burnt beside the engine's (CPU time at most 1.2 times wall time on two
// CPUs); peak resident memory under 8 MiB.
//
//   bench_batch [--rounds N] [PATH-TO-tabulex-batch]
//
// Without a path tabulex-batch is looked for next to this program and in
// ../tools/ (the build tree's layout).

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/engine_on_one_thread.h"
#include "bench/rounds.h"
#include "engine/key_codes.h"
#include "support/tasks.h"

namespace tabulex {
namespace {

namespace fs = std::filesystem;
using bench::CpuSet;
using bench::Show;
using bench::SpreadOf;

constexpr int Lines = 100000;
constexpr int DefaultRounds = 7;
constexpr long GoalKiB = 8 * 1024;
constexpr double GoalRatio = 0.6;  // of bc's time

// Lines of small whole numbers with the four operators, some with a
// parenthesised first pair; no divisor is ever 0.
std::string MakeInput() {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> digit(1, 9), op(0, 3), shape(0, 2);
  const char ops[] = "+-*/";
  std::string s;
  for (int i = 0; i < Lines; ++i) {
    const int a = digit(random), b = digit(random), c = digit(random);
    const char p = ops[op(random)], q = ops[op(random)];
    switch (shape(random)) {
      case 0: s += std::to_string(a) + p + std::to_string(b); break;
      case 1: s += std::to_string(a) + p + std::to_string(b) + q + std::to_string(c); break;
      default: s += "(" + std::to_string(a) + p + std::to_string(b) + ")" + q + std::to_string(c);
    }
    s += '\n';
  }
  return s;
}

// The keys tabulex-batch puts for the input, line by line (each line ends
// with its Enter); the Esc that ends the run is not among them.
std::vector<std::string> KeyLines(const std::string& input) {
  std::vector<std::string> lines;
  std::string keys;
  for (char ch : input) {
    if (ch == '\n') {
      keys += static_cast<char>(KeyEnter);
      lines.push_back(keys);
      keys.clear();
    } else {
      keys += static_cast<char>(*TypedKeyCode(static_cast<uint8_t>(ch)));
    }
  }
  if (!keys.empty()) lines.push_back(keys);
  return lines;
}

// The keys of the file fed to the engine on this thread (one unit a line);
// prints the seconds, the keys and the accumulator.
int FedOnOneThread(const std::string& inputPath) {
  StartTaskControl();
  std::ifstream in(inputPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const bench::OneThreadRun r = bench::RunOnOneThread(KeyLines(text.str()));
  std::printf("%.6f %zu %s\n", r.seconds, r.keys, r.line0.c_str());
  return 0;
}

fs::path FindBatch(const std::string& given) {
  if (!given.empty()) return fs::absolute(given);
  const fs::path self = fs::path(bench::SelfPath()).parent_path();
  for (const fs::path& p : {self / "tabulex-batch", self / ".." / "tools" / "tabulex-batch"}) {
    if (fs::exists(p)) return fs::canonical(p);
  }
  return {};
}

std::string LastLine(const fs::path& p) {
  std::ifstream in(p);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

// The accumulator's text from tabulex-batch --panes output.
std::string AccumulatorPane(const fs::path& p) {
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("110\t", 0) == 0) return line.substr(4);
  }
  return {};
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

struct SetFigures {
  std::vector<double> batch, bc, ratio, cpuOverWall, oneThread, oneThreadRatio;
};

}  // namespace
}  // namespace tabulex

int main(int argc, char** argv) {
  using namespace tabulex;
  if (argc == 3 && std::string(argv[1]) == "--fed-on-one-thread") return FedOnOneThread(argv[2]);
  int rounds = DefaultRounds;
  std::string given;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      given = argv[i];
    }
  }
  const fs::path batch = FindBatch(given);
  if (batch.empty() || !fs::exists(batch)) {
    std::fprintf(stderr, "bench_batch: tabulex-batch not found; give its path\n");
    return 2;
  }
  const fs::path dir =
      fs::temp_directory_path() / ("tabulex-bench-batch-" + std::to_string(::getpid()));
  fs::create_directories(dir);  // no Tabulex.INI in it: nothing is loaded or saved
  const fs::path input = dir / "lines.txt";
  const std::string text = MakeInput();
  {
    std::ofstream out(input, std::ios::binary);
    out << text;
  }
  size_t keyCount = 1;  // the Esc at the end
  for (const std::string& line : KeyLines(text)) keyCount += line.size();

  const std::vector<CpuSet> sets = bench::CpuSets();
  const std::string self = bench::SelfPath();
  std::map<std::string, SetFigures> figures;
  long peakKiB = 0;
  std::string batchResult, bcResult, oneThreadResult;
  // Every run is in dir, where no settings file is found.
  const auto run = [&](const CpuSet& set, const std::vector<std::string>& args,
                       const fs::path& out) {
    return bench::RunOn(set, args, out.string(), dir.string());
  };
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < sets.size(); ++k) {
      const CpuSet& set = sets[round % 2 ? sets.size() - 1 - k : k];
      SetFigures& f = figures[set.name];
      bench::ChildRun t, b, o;
      const auto runBatch = [&] {
        t = run(set, {batch.string(), "--panes", input.string()}, dir / "batch.out");
      };
      const auto runBc = [&] { b = run(set, {"bc", "-l", input.string()}, dir / "bc.out"); };
      if (round % 2) {
        runBc();
        runBatch();
      } else {
        runBatch();
        runBc();
      }
      o = run(set, {self, "--fed-on-one-thread", input.string()}, dir / "one.out");
      if (t.status != 0 || b.status != 0 || o.status != 0) {
        std::fprintf(stderr, "bench_batch: a run failed (tabulex-batch %d, bc %d, one thread %d)\n",
                     t.status, b.status, o.status);
        return 1;
      }
      double oneSeconds = 0;
      size_t oneKeys = 0;
      {
        std::ifstream in(dir / "one.out");
        in >> oneSeconds >> oneKeys;
        std::getline(in, oneThreadResult);
      }
      f.batch.push_back(t.wallSeconds);
      f.bc.push_back(b.wallSeconds);
      f.ratio.push_back(t.wallSeconds / b.wallSeconds);
      f.cpuOverWall.push_back(t.cpuSeconds / t.wallSeconds);
      f.oneThread.push_back(oneKeys / oneSeconds / 1e6);
      f.oneThreadRatio.push_back(oneSeconds / b.wallSeconds);
      peakKiB = std::max(peakKiB, t.maxRssKiB);
      batchResult = AccumulatorPane(dir / "batch.out");
      bcResult = LastLine(dir / "bc.out");
    }
  }

  std::printf("%d arithmetic lines (%zu keys); %d interleaved rounds, medians (min-max)\n", Lines,
              keyCount, rounds);
  std::printf("  last result: tabulex-batch \"%s\", fed on one thread \"%s\", bc \"%s\"\n\n",
              Trim(batchResult).c_str(), Trim(oneThreadResult).c_str(), bcResult.c_str());
  std::printf("  %-16s %-24s %-24s %-24s %s\n", "", "tabulex-batch s", "bc -l s",
              "ratio to bc (goal <= 0.6)", "CPU/wall");
  bool fastEnough = true, quietEnough = true;
  for (const CpuSet& set : sets) {
    SetFigures& f = figures[set.name];
    const bench::Spread ratio = SpreadOf(f.ratio), cpu = SpreadOf(f.cpuOverWall);
    fastEnough = fastEnough && ratio.median <= GoalRatio;
    if (set.count == 2) quietEnough = quietEnough && cpu.median <= 1.2;
    std::printf("  %-16s %-24s %-24s %-24s %s\n", set.name.c_str(),
                Show(SpreadOf(f.batch), "%.3f").c_str(), Show(SpreadOf(f.bc), "%.3f").c_str(),
                Show(ratio).c_str(), Show(cpu).c_str());
  }
  std::printf("\n  The same keys fed to the engine on one thread:\n");
  std::printf("  %-16s %-24s %s\n", "", "M keys/s", "time ratio to bc");
  for (const CpuSet& set : sets) {
    SetFigures& f = figures[set.name];
    std::printf("  %-16s %-24s %s\n", set.name.c_str(), Show(SpreadOf(f.oneThread)).c_str(),
                Show(SpreadOf(f.oneThreadRatio)).c_str());
  }
  std::printf("\n  tabulex-batch in at most 0.6 times bc's time on every CPU set: %s\n",
              fastEnough ? "met" : "NOT MET");
  std::printf("  CPU time at most 1.2 times wall time on two CPUs: %s\n",
              quietEnough ? "met" : "NOT MET");
  std::printf("  tabulex-batch peak resident memory: %ld KiB (goal: under %ld KiB) %s\n", peakKiB,
              GoalKiB, peakKiB < GoalKiB ? "met" : "NOT MET");
  fs::remove_all(dir);
  return 0;
}
