// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The key buffer: put, get and put-back on one thread against a model; the
// slot kept for a put-back, waiting for room and for idleness, and the close
// between tasks; every hand-over waking a sleeping side.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
// F counts the slots a producer may fill: the slot of the last Get is kept
// for its put-back until the next Get.
const PutBackCase PutBackCases[] = {
    {"get, put back, get it again, then the rest", 8, "Pa Pb Pc F5 Ga F5 Ux F5 Gx F5 Gb F6 Gc F7"},
    {"a get keeps its slot for the put-back", 2, "Pa Pb F0 Ga F0 Ux F0 Gx F0 Gb F1"},
    {"put back on a fresh queue", 8, "F8 Ux F7 Gx F7"},
    {"put back on a full queue drops the newest", 64,
     Sixty4('P') + " F0 Ux F0 Gx" + RestOf64 + " F63"},
    {"a single slot wraps", 1, "Pa F0 Ga F0 Ub F0 Gb F0 Uc F0 Gc F0"},
    {"put-backs wrap below index 0", 4, "Ux Uy Uz F1 Gz F1 Gy F2 Pa F1 Gx F2 Ga F3"},
};

class KeyBufferPutBackTest : public KeyBufferTest,
                             public ::testing::WithParamInterface<PutBackCase> {};

TEST_P(KeyBufferPutBackTest, KeepsTheOrder) {
  Create(GetParam().size);
  Run(GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(KeyBuffer, KeyBufferPutBackTest, ::testing::ValuesIn(PutBackCases),
                         testkit::RowName{});

// Random mixes of the three operations against a plain deque and the kept
// slot: the codes come out as modelled and the free slots are always the
// size minus those waiting and the kept one.
TEST_F(KeyBufferTest, AnyMixKeepsOrderAndFreeSlots) {
  Watchdog limit("random key buffer mix");
  std::mt19937 random(20240601);
  for (uint32_t size : {1u, 2u, 3u, 64u}) {
    Create(size);
    std::deque<uint8_t> model;
    bool kept = false;  // the last Get's slot, for its put-back
    for (int step = 0; step < 5000; ++step) {
      const uint8_t c = static_cast<uint8_t>(random());
      switch (random() % 4) {
        case 0:
          if (model.size() + kept == size) {
            EXPECT_FALSE(KeyBufferTryPut(kb_, c));
            break;
          }
          ASSERT_TRUE(KeyBufferPut(kb_, c));
          model.push_back(c);
          break;
        case 1:
          if (model.size() + kept == size) break;
          ASSERT_TRUE(KeyBufferTryPut(kb_, c));
          model.push_back(c);
          break;
        case 2:
          if (model.empty()) break;
          ASSERT_EQ(KeyBufferGet(kb_), model.front()) << "size " << size << " step " << step;
          model.pop_front();
          kept = true;
          break;
        default:
          KeyBufferUnget(kb_, c);
          if (kept) {
            kept = false;
          } else if (model.size() == size) {
            model.pop_back();
          }
          model.push_front(c);
      }
      ASSERT_EQ(KeyBufferFreeSlots(kb_), size - model.size() - kept) << "size " << size;
      ASSERT_EQ(KeyBufferHasKey(kb_), !model.empty());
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

// A producer task that puts the given codes in order, counting those put.
class Producer {
 public:
  Producer(KeyBuffer kb, std::string codes) : codes_(std::move(codes)) {
    before_ = TaskCount();
    EXPECT_TRUE(CreateTask(
        [this, kb] {
          for (char c : codes_) {
            if (!KeyBufferPut(kb, static_cast<uint8_t>(c))) break;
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

// Time for a put that should wait, but does not, to show.
void GiveAWrongPutTime() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// The engine's pattern at the end of a number: it takes a key and puts it
// back while a producer streams into the buffer. The producer must not take
// the slot the Get freed, or the put-back would drop its newest key.
TEST_F(KeyBufferTest, AWaitingProducerNeverTakesTheSlotKeptForThePutBack) {
  Create(3);
  Run("Pa Pb Ga F1");  // b waits, a's slot is kept
  {
    Producer producer(kb_, "cd");
    producer.WaitForPuts(1);  // c in the one free slot
    GiveAWrongPutTime();
    EXPECT_EQ(producer.Put(), 1u) << "a put took the slot kept for the put-back";
    Run("F0 Ux F0 Gx");  // into the kept slot; nothing is dropped
    GiveAWrongPutTime();
    EXPECT_EQ(producer.Put(), 1u) << "a put took the slot of the Get after the put-back";
    Run("Gb");  // x's slot is free again, and b's is kept
    producer.WaitForPuts(2);
  }
  Run("F0 Gc Gd F2");
}

TEST_F(KeyBufferTest, TryPutNeverWaits) {
  Create(2);
  Watchdog limit("TryPut");
  EXPECT_TRUE(KeyBufferTryPut(kb_, 'a'));
  EXPECT_TRUE(KeyBufferTryPut(kb_, 'b'));
  EXPECT_FALSE(KeyBufferTryPut(kb_, 'c'));  // full
  Run("Ga");
  EXPECT_FALSE(KeyBufferTryPut(kb_, 'c'));  // a's slot is kept
  Run("Gb");
  EXPECT_TRUE(KeyBufferTryPut(kb_, 'c'));
  Run("F0 Gc");
}

// Two buffers between two tasks, one key at a time each way: every key
// finds the other side asleep or about to sleep, so a wake-up that goes
// missing stops the exchange for good (and the watchdog the binary).
TEST_F(KeyBufferTest, EveryHandOverWakesTheSleepingSide) {
  constexpr int Rounds = 20000;
  Create(1);
  KeyBuffer back = nullptr;
  KeyBufferCreate(back, 1);
  const uint32_t before = TaskCount();
  ASSERT_TRUE(CreateTask(
      [&] {
        for (int i = 0; i < Rounds; ++i) KeyBufferPut(back, KeyBufferGet(kb_));
      },
      NormalUrgency, "echo"));
  {
    Watchdog limit("the key exchange");
    std::minstd_rand random(7);
    for (int i = 0; i < Rounds; ++i) {
      // Now and then the echo is surely asleep before the key comes.
      if (random() % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
      KeyBufferPut(kb_, static_cast<uint8_t>(i));
      ASSERT_EQ(KeyBufferGet(back), static_cast<uint8_t>(i));
    }
  }
  WaitUntil([&] { return TaskCount() == before; }, "the echo's end");
  KeyBufferDestroy(back);
}

TEST_F(KeyBufferTest, WaitIdleReturnsWhenTheConsumerHasTakenEverything) {
  Create(64);
  Consumer consumer(kb_);
  for (char c : std::string("12+34=")) KeyBufferPut(kb_, static_cast<uint8_t>(c));
  Watchdog limit("KeyBufferWaitIdle");
  EXPECT_TRUE(KeyBufferWaitIdle(kb_));
  EXPECT_EQ(consumer.Taken(), 6u);
  EXPECT_EQ(KeyBufferFreeSlots(kb_), 64u);  // a waiting consumer keeps no slot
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

// One slot: the consumer's Get keeps it until it comes back for the next
// key, so every key is handed over with the consumer waiting.
TEST_F(KeyBufferTest, ASingleSlotHandsOverEveryKey) {
  Create(1);
  Consumer consumer(kb_);
  Watchdog limit("single-slot puts");
  for (int i = 0; i < 100; ++i) KeyBufferPut(kb_, 'k');
  KeyBufferWaitIdle(kb_);
  EXPECT_EQ(consumer.Taken(), 100u);
}

// The end: a producer waiting for room and a watcher waiting for idleness
// both get on when the consumer closes the buffer, and nothing waits or is
// stored after that.
TEST_F(KeyBufferTest, CloseReleasesEveryWaiterAndEndsThePuts) {
  Create(2);
  Run("Pa Pb");
  std::thread watcher;
  std::atomic<int> idle{-1};
  {
    Producer producer(kb_, "cd");
    watcher = std::thread([&] { idle = KeyBufferWaitIdle(kb_) ? 1 : 0; });
    GiveAWrongPutTime();
    EXPECT_EQ(producer.Put(), 0u);
    EXPECT_EQ(idle.load(), -1);
    Watchdog limit("the waiters after the close");
    KeyBufferClose(kb_);
    watcher.join();
  }
  EXPECT_EQ(idle.load(), 0);
  Watchdog limit("the calls after the close");
  EXPECT_FALSE(KeyBufferPut(kb_, 'e'));
  EXPECT_FALSE(KeyBufferTryPut(kb_, 'e'));
  EXPECT_FALSE(KeyBufferWaitIdle(kb_));
  Run("Ga Gb");  // what was in stays there for the consumer
}

}  // namespace
}  // namespace tabulex
