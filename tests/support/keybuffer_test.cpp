// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The key buffer: put, get and put-back on one thread against a model, and
// the waiting producer operations against a consumer task.

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "support/keybuffer.h"
#include "support/tasks.h"
#include "tests/support/param_names.h"
#include "tests/support/time_limits.h"

namespace tabulex {
namespace {

using testkit::WaitUntil;
using testkit::Watchdog;

class KeyBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { StartTaskControl(); }
  void TearDown() override { KeyBufferDestroy(kb_); }

  void Create(uint32_t size) { KeyBufferCreate(kb_, size); }

  // Runs a script of space-separated steps: "Pc" puts c, "Gc" gets and
  // expects c, "Uc" puts c back, "F<n>" expects n free slots.
  void Run(const std::string& script) {
    Watchdog limit("key buffer script");
    std::istringstream steps(script);
    std::string step;
    int index = 0;
    while (steps >> step) {
      SCOPED_TRACE("step " + std::to_string(index++) + " '" + step + "'");
      switch (step[0]) {
        case 'P': KeyBufferPut(kb_, static_cast<uint8_t>(step[1])); break;
        case 'G': EXPECT_EQ(static_cast<char>(KeyBufferGet(kb_)), step[1]); break;
        case 'U': KeyBufferUnget(kb_, static_cast<uint8_t>(step[1])); break;
        case 'F': EXPECT_EQ(KeyBufferFreeSlots(kb_), std::stoul(step.substr(1))); break;
        default: FAIL() << "bad step";
      }
    }
  }

  KeyBuffer kb_ = nullptr;
};

// Puts (op 'P') or gets the 64 codes '0', '1', ... 'o' in order.
std::string Sixty4(char op) {
  std::string s;
  for (int i = 0; i < 64; ++i) s += std::string(" ") + op + static_cast<char>('0' + i);
  return s;
}

// Gets '0'..'>': the 63 older codes after a put-back on a full queue.
const std::string RestOf64 = [] {
  std::string s;
  for (int i = 0; i < 63; ++i) s += std::string(" G") + static_cast<char>('0' + i);
  return s;
}();

struct PutBackCase {
  const char* name;
  uint32_t size;
  std::string script;
};
const PutBackCase PutBackCases[] = {
    {"get, put back, get it again, then the rest", 8, "Pa Pb Pc Ga Ux Gx Gb Gc F8"},
    {"put back on an empty queue", 8, "F8 Ux F7 Gx F8"},
    {"put back on a full queue drops the newest", 64,
     Sixty4('P') + " F0 Ux F0 Gx" + RestOf64 + " F64"},
    {"a single slot wraps", 1, "Pa F0 Ga F1 Ub F0 Gb Pc Ud F0 Gd F1 Pe Ge"},
    {"put-backs wrap below index 0", 4, "Ux Uy Uz Gz Gy Pa Gx Ga F4"},
};

class KeyBufferPutBackTest : public KeyBufferTest,
                             public ::testing::WithParamInterface<PutBackCase> {};

TEST_P(KeyBufferPutBackTest, KeepsTheOrder) {
  Create(GetParam().size);
  Run(GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(KeyBuffer, KeyBufferPutBackTest, ::testing::ValuesIn(PutBackCases),
                         testkit::RowName{});

// Random mixes of the three operations against a plain deque: the codes come
// out as modelled and the free slots are always size minus those waiting.
TEST_F(KeyBufferTest, AnyMixKeepsOrderAndFreeSlots) {
  Watchdog limit("random key buffer mix");
  std::mt19937 random(20240601);
  for (uint32_t size : {1u, 2u, 3u, 64u}) {
    Create(size);
    std::deque<uint8_t> model;
    for (int step = 0; step < 5000; ++step) {
      const uint8_t c = static_cast<uint8_t>(random());
      switch (random() % 3) {
        case 0:
          if (model.size() == size) break;
          KeyBufferPut(kb_, c);
          model.push_back(c);
          break;
        case 1:
          if (model.empty()) break;
          ASSERT_EQ(KeyBufferGet(kb_), model.front()) << "size " << size << " step " << step;
          model.pop_front();
          break;
        default:
          KeyBufferUnget(kb_, c);
          if (model.size() == size) model.pop_back();
          model.push_front(c);
      }
      ASSERT_EQ(KeyBufferFreeSlots(kb_), size - model.size()) << "size " << size;
    }
    KeyBufferDestroy(kb_);
  }
}

// A consumer task that takes codes until it gets '.', counting them.
class Consumer {
 public:
  explicit Consumer(KeyBuffer kb) : kb_(kb) {
    before_ = TaskCount();
    EXPECT_TRUE(CreateTask(
        [this] {
          while (KeyBufferGet(kb_) != '.') ++taken_;
        },
        NormalUrgency, "consumer"));
  }
  ~Consumer() {
    KeyBufferPut(kb_, '.');
    WaitUntil([this] { return TaskCount() == before_; }, "the consumer's end");
  }
  uint32_t Taken() const { return taken_; }

 private:
  KeyBuffer kb_;
  uint32_t before_;
  std::atomic<uint32_t> taken_{0};
};

TEST_F(KeyBufferTest, PuttingKeepingRoomWaitsForTwoFreeSlots) {
  Create(4);
  Run("Pa Pb F2");
  std::atomic<bool> put{false};
  const uint32_t before = TaskCount();
  ASSERT_TRUE(CreateTask(
      [&] {
        KeyBufferPutKeepingRoom(kb_, 'c');  // room for it and one put-back
        KeyBufferPutKeepingRoom(kb_, 'd');  // must wait: only one slot left
        put = true;
      },
      NormalUrgency, "producer"));
  WaitUntil([&] { return KeyBufferFreeSlots(kb_) == 1; }, "the first put");
  EXPECT_FALSE(put.load());
  Run("Ga");
  WaitUntil([&] { return put.load(); }, "the second put");
  WaitUntil([&] { return TaskCount() == before; }, "the producer's end");
  Run("F1 Gb Gc Gd F4");
}

// A producer task that puts the given codes in order, with KeyBufferPut or
// KeyBufferPutKeepingRoom, counting those put.
class Producer {
 public:
  Producer(KeyBuffer kb, std::string codes, bool keepRoom) : codes_(std::move(codes)) {
    before_ = TaskCount();
    EXPECT_TRUE(CreateTask(
        [this, kb, keepRoom] {
          for (char c : codes_) {
            if (keepRoom)
              KeyBufferPutKeepingRoom(kb, static_cast<uint8_t>(c));
            else
              KeyBufferPut(kb, static_cast<uint8_t>(c));
            ++put_;
          }
        },
        NormalUrgency, "producer"));
  }
  ~Producer() {
    WaitUntil([this] { return TaskCount() == before_; }, "the producer's end");
  }
  uint32_t Put() const { return put_; }
  void WaitForPuts(uint32_t n) const {
    WaitUntil([this, n] { return put_.load() >= n; }, std::to_string(n) + " puts");
  }

 private:
  const std::string codes_;
  uint32_t before_;
  std::atomic<uint32_t> put_{0};
};

// A producer that has run into a full buffer must stay there until the
// consumer frees a slot, however the buffer became full: by keys it put
// into the slot a Get had just freed, or by put-backs in a row.
struct FullCase {
  const char* name;
  uint32_t size;
  std::string before;   // a script on this thread, leaving the buffer with one free slot
  std::string puts;     // the producer's codes: the first fills the buffer
  std::string freeOne;  // a script that frees one slot
  std::string after;    // the rest, with the producer done
};
const FullCase FullCases[] = {
    {"the slot freed by the last Get", 2, "Pa Pb Ga F1", "cd", "Gb", "F0 Gc Gd F2"},
    {"the slot freed by the last Get, one slot", 1, "Pa Ga F1", "bc", "Gb", "F0 Gc F1"},
    {"two put-backs in a row", 3, "Pa Ga Ux Uy F1", "bc", "Gy", "F0 Gx Gb Gc F3"},
    {"put-backs on a fresh buffer", 4, "Ux Uy Uz F1", "ab", "Gz", "F0 Gy Gx Ga Gb F4"},
};

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class KeyBufferFullTest : public KeyBufferTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(KeyBufferFullTest, AProducerWaitsForTheNextFreeSlot) {
  const FullCase& c = GetParam();
  Create(c.size);
  Run(c.before);
  {
    Producer producer(kb_, c.puts, false);
    producer.WaitForPuts(1);
    EXPECT_EQ(KeyBufferFreeSlots(kb_), 0u);
    // Time for a wrong second put to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(producer.Put(), 1u) << "a put went past the size";
    Run(c.freeOne);
    producer.WaitForPuts(2);
  }
  Run(c.after);
}

INSTANTIATE_TEST_SUITE_P(KeyBuffer, KeyBufferFullTest, ::testing::ValuesIn(FullCases),
                         testkit::RowName{});

// While the consumer works through a full buffer, a producer waits for half
// of it to be free, so as not to be woken for every key; a consumer that
// stops short of that still lets it on with the room it needs.
TEST_F(KeyBufferTest, AWaitingProducerGoesOnWithTheRoomItNeedsWhenTheConsumerStops) {
  Create(64);
  std::string codes;
  for (int i = 0; i < 64; ++i) codes += static_cast<char>('0' + i);
  Producer producer(kb_, codes, true);
  producer.WaitForPuts(63);  // one slot left, kept for a put-back
  EXPECT_EQ(KeyBufferFreeSlots(kb_), 1u);
  Run("G0");  // two free now, and no more Gets for a while
  producer.WaitForPuts(64);
  EXPECT_EQ(KeyBufferFreeSlots(kb_), 1u);
  codes.erase(0, 1);
  for (char c : codes) ASSERT_EQ(static_cast<char>(KeyBufferGet(kb_)), c);
}

TEST_F(KeyBufferTest, WaitIdleReturnsWhenTheConsumerHasTakenEverything) {
  Create(64);
  Consumer consumer(kb_);
  for (char c : std::string("12+34=")) KeyBufferPutKeepingRoom(kb_, static_cast<uint8_t>(c));
  Watchdog limit("KeyBufferWaitIdle");
  KeyBufferWaitIdle(kb_);
  EXPECT_EQ(consumer.Taken(), 6u);
  EXPECT_EQ(KeyBufferFreeSlots(kb_), 64u);
}

TEST_F(KeyBufferTest, SeveralThreadsMayWaitForIdlenessAtOnce) {
  Create(64);
  std::atomic<bool> open{false};
  std::atomic<uint32_t> taken{0};
  const uint32_t before = TaskCount();
  // A consumer that starts taking only when the watchers are waiting.
  ASSERT_TRUE(CreateTask(
      [&] {
        WaitUntil([&] { return open.load(); }, "the gate");
        while (KeyBufferGet(kb_) != '.') ++taken;
      },
      NormalUrgency, "consumer"));
  Run("P1 P2 P3");
  std::atomic<int> returned{0};
  std::atomic<uint32_t> takenWhenReturned[3];
  std::vector<std::thread> watchers;
  for (int w = 0; w < 3; ++w) {
    watchers.emplace_back([&, w] {
      KeyBufferWaitIdle(kb_);
      takenWhenReturned[w] = taken.load();
      ++returned;
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // time for them to fall asleep
  EXPECT_EQ(returned.load(), 0);
  open = true;
  {
    Watchdog limit("the watchers");
    for (std::thread& t : watchers) t.join();
  }
  for (const auto& n : takenWhenReturned) EXPECT_EQ(n.load(), 3u);
  KeyBufferPut(kb_, '.');
  WaitUntil([&] { return TaskCount() == before; }, "the consumer's end");
}

TEST_F(KeyBufferTest, SingleSlotProducerWaitsForTheConsumerToWait) {
  Create(1);
  Consumer consumer(kb_);
  Watchdog limit("single-slot puts");
  for (int i = 0; i < 100; ++i) KeyBufferPutKeepingRoom(kb_, 'k');
  KeyBufferWaitIdle(kb_);
  EXPECT_EQ(consumer.Taken(), 100u);
}

// The CPUs the calling thread may run on.
cpu_set_t CpusOfThisThread() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  return set;
}

// A producer streaming into a full buffer runs on the consumer's CPU, the
// keys arriving in order, and gets every CPU it had back when it releases it.
TEST_F(KeyBufferTest, AStreamingProducerSharesTheConsumersCpuUntilItReleasesIt) {
  if (platform::UsableCpus() < 2) GTEST_SKIP() << "one CPU: nothing to share";
  Create(8);
  constexpr int Keys = 2000;
  std::atomic<bool> inOrder{true};
  const uint32_t before = TaskCount();
  ASSERT_TRUE(CreateTask(
      [&] {
        for (int i = 0; i < Keys; ++i) {
          if (KeyBufferGet(kb_) != static_cast<uint8_t>('a' + i % 26)) inOrder = false;
        }
      },
      NormalUrgency, "consumer"));
  struct Seen {
    int cpusWhileStreaming;
    bool restored;
  };
  std::promise<Seen> seen;
  ASSERT_TRUE(CreateTask(
      [&] {
        const cpu_set_t own = CpusOfThisThread();
        for (int i = 0; i < Keys; ++i) KeyBufferPut(kb_, static_cast<uint8_t>('a' + i % 26));
        const cpu_set_t streaming = CpusOfThisThread();
        KeyBufferReleaseCpu(kb_);
        const cpu_set_t after = CpusOfThisThread();
        seen.set_value({CPU_COUNT(&streaming), CPU_EQUAL(&own, &after) != 0});
      },
      NormalUrgency, "producer"));
  std::future<Seen> result = seen.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const Seen s = result.get();
  EXPECT_EQ(s.cpusWhileStreaming, 1);
  EXPECT_TRUE(s.restored);
  WaitUntil([&] { return TaskCount() == before; }, "both tasks' end");
  EXPECT_TRUE(inOrder.load());
}

}  // namespace
}  // namespace tabulex
