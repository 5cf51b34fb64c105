// SPDX-License-Identifier: GPL-3.0-or-later
// Keys per second through the key buffer between two tasks, against a plain
// bounded queue (std::mutex + std::condition_variable) of the same size in
// the same run. Prints both rates and their ratio.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "support/keybuffer.h"
#include "support/tasks.h"

namespace {

using namespace tabulex;
using Clock = std::chrono::steady_clock;

constexpr uint32_t QueueSize = 64;
constexpr uint32_t Keys = 2000000;
constexpr int Rounds = 5;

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

 private:
  std::mutex mutex_;
  std::condition_variable notFull_, notEmpty_;
  std::deque<uint8_t> keys_;
};

// Runs the consumer as a task and the producer on the calling (main) task;
// returns keys per second.
double Measure(const std::function<void(uint8_t)>& put, const std::function<uint8_t()>& get) {
  std::atomic<bool> done{false};
  std::atomic<uint32_t> sum{0};
  const auto start = Clock::now();
  if (!CreateTask(
          [&] {
            uint32_t s = 0;
            for (uint32_t i = 0; i < Keys; ++i) s += get();
            sum = s;
            done = true;
          },
          NormalUrgency, "consumer")) {
    std::fprintf(stderr, "no consumer task\n");
    return 0;
  }
  for (uint32_t i = 0; i < Keys; ++i) put(static_cast<uint8_t>(i));
  while (!done.load()) std::this_thread::yield();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return Keys / seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  StartTaskControl();
  std::vector<double> buffers, plains;
  for (int round = 0; round < Rounds; ++round) {
    KeyBuffer kb = nullptr;
    KeyBufferCreate(kb, QueueSize);
    buffers.push_back(
        Measure([kb](uint8_t c) { KeyBufferPut(kb, c); }, [kb] { return KeyBufferGet(kb); }));
    KeyBufferDestroy(kb);
    PlainQueue plain;
    plains.push_back(Measure([&](uint8_t c) { plain.Put(c); }, [&] { return plain.Get(); }));
    std::printf("round %d: key buffer %.0f keys/s, plain queue %.0f keys/s\n", round + 1,
                buffers.back(), plains.back());
  }
  const double buffer = Median(buffers), plain = Median(plains);
  std::printf("key buffer (size %u, median of %d): %.0f keys/s\n", QueueSize, Rounds, buffer);
  std::printf("plain mutex+condvar queue (size %u, median of %d): %.0f keys/s\n", QueueSize, Rounds,
              plain);
  std::printf("ratio key buffer / plain queue: %.2f (goal >= 0.50)\n", buffer / plain);
  return 0;
}
