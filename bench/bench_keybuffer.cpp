// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The key buffer between two tasks against a plain bounded queue (std::mutex
// and std::condition_variable) of the same size, on all CPUs, on two and on
// one. Every measurement runs in a child process of its own, started on its
// CPU set, and the rounds take the configurations in turn; each figure is the
// median of the rounds with their smallest and largest value.
//
//   bench_keybuffer [--rounds N]
//
// Three loads:
//   hand-over   keys as fast as both sides can move them (keys a second, and
//               the ratio key buffer / plain queue; goal: at least 2);
//   busy taker  the feeders' pattern (KeyBufferPutKeepingRoom, a put-back
//               after every fourth key) against a consumer that works about
//               half a microsecond a key, so that the producer waits;
//   busy giver  a producer that works as long a key, so that the consumer
//               waits.
// For the two busy loads the figure is the process's CPU time over its wall
// time: 1 means that the waiting side burnt nothing (goal: at most 1.2 on
// two CPUs).

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/rounds.h"
#include "support/keybuffer.h"
#include "support/tasks.h"

namespace tabulex {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t QueueSize = 64;  // the engine's buffer
constexpr uint32_t HandOverKeys = 2000000;
constexpr uint32_t BusyKeys = 200000;
constexpr double WorkNanoseconds = 500;
constexpr int DefaultRounds = 5;

class PlainQueue {
 public:
  void Put(uint8_t c) {
    std::unique_lock<std::mutex> hold(mutex_);
    notFull_.wait(hold, [this] { return keys_.size() < QueueSize; });
    keys_.push_back(c);
    hold.unlock();
    notEmpty_.notify_one();
  }
  uint8_t Get() {
    std::unique_lock<std::mutex> hold(mutex_);
    notEmpty_.wait(hold, [this] { return !keys_.empty(); });
    const uint8_t c = keys_.front();
    keys_.pop_front();
    hold.unlock();
    notFull_.notify_one();
    return c;
  }
  void Unget(uint8_t c) {
    std::lock_guard<std::mutex> hold(mutex_);
    keys_.push_front(c);
  }

 private:
  std::mutex mutex_;
  std::condition_variable notFull_, notEmpty_;
  std::deque<uint8_t> keys_;
};

// A side's operations: put, get and put back, for the buffer or the queue.
struct Sides {
  std::function<void(uint8_t)> put;
  std::function<uint8_t()> get;
  std::function<void(uint8_t)> unget;
};

// Work of about WorkNanoseconds, as a count of dependent steps measured on
// this CPU before the run (a clock would count time in which the thread was
// not even running).
uint64_t StepsForWork() {
  constexpr uint64_t Trial = 2000000;
  volatile uint64_t sink = 0;
  const auto start = Clock::now();
  uint64_t x = 1;
  for (uint64_t i = 0; i < Trial; ++i) x = x * 6364136223846793005u + 1442695040888963407u;
  sink = x;
  (void)sink;
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  return static_cast<uint64_t>(WorkNanoseconds * Trial / ns) + 1;
}

uint64_t Work(uint64_t steps, uint64_t x) {
  for (uint64_t i = 0; i < steps; ++i) x = x * 6364136223846793005u + 1442695040888963407u;
  return x;
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

struct Result {
  double keysPerSecond = 0;
  double cpuOverWall = 0;
};

// The consumer runs as a task, the producer on the main task.
Result Measure(const std::string& load, const Sides& sides) {
  const bool busyTaker = load == "busy-taker", busyGiver = load == "busy-giver";
  const uint32_t keys = (busyTaker || busyGiver) ? BusyKeys : HandOverKeys;
  const uint64_t steps = (busyTaker || busyGiver) ? StepsForWork() : 0;
  std::atomic<bool> done{false};
  std::atomic<uint64_t> sum{0};
  const double cpuBefore = CpuSeconds();
  const auto start = Clock::now();
  if (!CreateTask(
          [&] {
            uint64_t s = 0;
            for (uint32_t i = 0; i < keys; ++i) {
              uint8_t c = sides.get();
              if (busyTaker) {
                if (i % 4 == 3) {  // the end of a number: the key goes back once
                  sides.unget(c);
                  c = sides.get();
                }
                s = Work(steps, s + c);
              } else {
                s += c;
              }
            }
            sum = s;
            done = true;
          },
          NormalUrgency, "consumer")) {
    std::fprintf(stderr, "no consumer task\n");
    std::exit(1);
  }
  uint64_t x = 0;
  for (uint32_t i = 0; i < keys; ++i) {
    if (busyGiver) x = Work(steps, x + i);
    sides.put(static_cast<uint8_t>(i + (x & 1)));
  }
  // The end is awaited by sleeping, so that this wait adds no CPU time.
  while (!done.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuBefore;
  return {keys / wall, cpu / wall};
}

// One measurement, in the child process: prints "keys/s cpu/wall".
int Child(const std::string& load, const std::string& peer) {
  StartTaskControl();
  Result r;
  if (peer == "buffer") {
    KeyBuffer kb = nullptr;
    KeyBufferCreate(kb, QueueSize);
    const bool keepRoom = load == "busy-taker";
    r = Measure(load,
                {[kb, keepRoom](uint8_t c) {
                   if (keepRoom)
                     KeyBufferPutKeepingRoom(kb, c);
                   else
                     KeyBufferPut(kb, c);
                 },
                 [kb] { return KeyBufferGet(kb); }, [kb](uint8_t c) { KeyBufferUnget(kb, c); }});
    KeyBufferDestroy(kb);
  } else {
    PlainQueue plain;
    r = Measure(load, {[&](uint8_t c) { plain.Put(c); }, [&] { return plain.Get(); },
                       [&](uint8_t c) { plain.Unget(c); }});
  }
  std::printf("%.6g %.6g\n", r.keysPerSecond, r.cpuOverWall);
  return 0;
}

struct Figures {
  std::vector<double> rate, cpu;
};

void Row(const char* label, const std::string& a, const std::string& b, const std::string& c) {
  std::printf("  %-16s %-28s %-28s %s\n", label, a.c_str(), b.c_str(), c.c_str());
}

}  // namespace
}  // namespace tabulex

int main(int argc, char** argv) {
  using namespace tabulex;
  using namespace tabulex::bench;
  if (argc == 4 && std::string(argv[1]) == "--child") return Child(argv[2], argv[3]);
  int rounds = DefaultRounds;
  if (argc == 3 && std::string(argv[1]) == "--rounds") rounds = std::max(1, std::atoi(argv[2]));

  const std::string self = SelfPath();
  const std::vector<CpuSet> sets = CpuSets();
  const std::string out = "/tmp/tabulex-bench-keybuffer-" + std::to_string(::getpid());
  const std::vector<std::string> loads = {"hand-over", "busy-taker", "busy-giver"};
  const std::vector<std::string> peers = {"buffer", "plain"};
  // figures[load][set][peer]
  std::map<std::string, std::map<std::string, std::map<std::string, Figures>>> figures;
  std::map<std::string, std::vector<double>> ratios;  // hand-over, per set

  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < sets.size(); ++k) {
      // Every other round takes the sets and the peers the other way round.
      const CpuSet& set = sets[round % 2 ? sets.size() - 1 - k : k];
      for (const std::string& load : loads) {
        std::map<std::string, double> rate;
        for (size_t p = 0; p < peers.size(); ++p) {
          const std::string& peer = peers[round % 2 ? peers.size() - 1 - p : p];
          const ChildRun run = RunOn(set, {self, "--child", load, peer}, out);
          double keysPerSecond = 0, cpuOverWall = 0;
          std::ifstream in(out);
          if (run.status != 0 || !(in >> keysPerSecond >> cpuOverWall)) {
            std::fprintf(stderr, "bench_keybuffer: a run failed (%s %s on %s)\n", load.c_str(),
                         peer.c_str(), set.name.c_str());
            return 1;
          }
          figures[load][set.name][peer].rate.push_back(keysPerSecond);
          figures[load][set.name][peer].cpu.push_back(cpuOverWall);
          rate[peer] = keysPerSecond;
        }
        if (load == "hand-over") ratios[set.name].push_back(rate["buffer"] / rate["plain"]);
      }
    }
  }
  std::remove(out.c_str());

  std::printf(
      "Key buffer (%u slots) against a mutex+condvar queue; %d interleaved rounds,\n"
      "medians (min-max), each run a process of its own on its CPU set\n\n",
      QueueSize, rounds);
  std::printf("Hand-over, %u keys, KeyBufferPut/KeyBufferGet:\n", HandOverKeys);
  Row("", "key buffer, M keys/s", "mutex+condvar, M keys/s", "ratio (goal >= 2)");
  bool ratioMet = true;
  for (const CpuSet& set : sets) {
    auto& f = figures["hand-over"][set.name];
    std::vector<double> b, p;
    for (double v : f["buffer"].rate) b.push_back(v / 1e6);
    for (double v : f["plain"].rate) p.push_back(v / 1e6);
    const Spread ratio = SpreadOf(ratios[set.name]);
    ratioMet = ratioMet && ratio.median >= 2;
    Row(set.name.c_str(), Show(SpreadOf(b)), Show(SpreadOf(p)), Show(ratio));
  }
  std::printf("  goal %s\n\n", ratioMet ? "met on every CPU set" : "NOT MET on every CPU set");

  bool cpuMet = true;
  for (const char* load : {"busy-taker", "busy-giver"}) {
    std::printf("%s, %u keys, %.1f us of work a key; CPU time / wall time:\n",
                std::string(load) == "busy-taker"
                    ? "Busy taker (the feeders' pattern, the producer waits)"
                    : "Busy giver (the consumer waits)",
                BusyKeys, WorkNanoseconds / 1000);
    Row("", "key buffer", "mutex+condvar", "key buffer, k keys/s");
    for (const CpuSet& set : sets) {
      auto& f = figures[load][set.name];
      const Spread cpu = SpreadOf(f["buffer"].cpu);
      if (set.count == 2) cpuMet = cpuMet && cpu.median <= 1.2;
      std::vector<double> rate;
      for (double v : f["buffer"].rate) rate.push_back(v / 1e3);
      Row(set.name.c_str(), Show(cpu), Show(SpreadOf(f["plain"].cpu)),
          Show(SpreadOf(rate), "%.0f"));
    }
    std::printf("\n");
  }
  std::printf("No CPU burnt while a side waits (key buffer at most 1.2 on two CPUs): %s\n",
              cpuMet ? "met" : "NOT MET");
  return 0;
}
