// Keys per second through the key buffer between two tasks, against a plain
// bounded queue (std::mutex + std::condition_variable) of the same size in
// the same run. Prints both rates and their ratio.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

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

}  // namespace

int main() {
  StartTaskControl();
  double bestBuffer = 0, bestPlain = 0;
  for (int round = 0; round < Rounds; ++round) {
    KeyBuffer kb = nullptr;
    KeyBufferCreate(kb, QueueSize);
    const double buffer =
        Measure([kb](uint8_t c) { KeyBufferPut(kb, c); }, [kb] { return KeyBufferGet(kb); });
    KeyBufferDestroy(kb);
    PlainQueue plain;
    const double queue =
        Measure([&](uint8_t c) { plain.Put(c); }, [&] { return plain.Get(); });
    std::printf("round %d: key buffer %.0f keys/s, plain queue %.0f keys/s\n", round + 1, buffer,
                queue);
    if (buffer > bestBuffer) bestBuffer = buffer;
    if (queue > bestPlain) bestPlain = queue;
  }
  std::printf("key buffer (size %u): %.0f keys/s\n", QueueSize, bestBuffer);
  std::printf("plain mutex+condvar queue (size %u): %.0f keys/s\n", QueueSize, bestPlain);
  std::printf("ratio key buffer / plain queue: %.2f (goal >= 0.50)\n", bestBuffer / bestPlain);
  return 0;
}
