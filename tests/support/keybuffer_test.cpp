// SPDX-License-Identifier: GPL-3.0-or-later
// The key buffer: put, get and put-back on one thread against a model, and
// the waiting producer operations against a consumer task.

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <random>
#include <sstream>
#include <string>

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

TEST_F(KeyBufferTest, WaitIdleReturnsWhenTheConsumerHasTakenEverything) {
  Create(64);
  Consumer consumer(kb_);
  for (char c : std::string("12+34=")) KeyBufferPutKeepingRoom(kb_, static_cast<uint8_t>(c));
  Watchdog limit("KeyBufferWaitIdle");
  KeyBufferWaitIdle(kb_);
  EXPECT_EQ(consumer.Taken(), 6u);
  EXPECT_EQ(KeyBufferFreeSlots(kb_), 64u);
}

TEST_F(KeyBufferTest, SingleSlotProducerWaitsForTheConsumerToWait) {
  Create(1);
  Consumer consumer(kb_);
  Watchdog limit("single-slot puts");
  for (int i = 0; i < 100; ++i) KeyBufferPutKeepingRoom(kb_, 'k');
  KeyBufferWaitIdle(kb_);
  EXPECT_EQ(consumer.Taken(), 100u);
}

}  // namespace
}  // namespace tabulex
