// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Threads: start a detached thread with a given stack size and priority, and
// read the calling thread's id.
//
// Priorities come as a class and a level (the scheme the task layer uses):
// class 1 idle time, 2 regular, 3 time-critical, 4 foreground server; level
// 0..31 within the class. Linux's normal scheduler has one class, so a
// priority becomes a nice offset from the process's own nice value; regular
// level 15 is the process's normal priority (offset 0):
//
//   idle time          +16 .. +19   (level 0 .. 31: 19 - level / 8)
//   regular            +7 .. -8     (level 0 .. 31: (15 - level) / 2)
//   foreground server  -9 .. -12    (-9 - level / 8)
//   time-critical      -13 .. -20   (-13 - level * 7 / 31)
//
// Raising the nice value always works; lowering it needs privileges. When the
// platform refuses, the thread keeps the priority it inherited.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tabulex::platform {

constexpr int NiceOffsetFor(int priorityClass, int level) {
  switch (priorityClass) {
    case 1: return 19 - level / 8;
    case 2: return (15 - level) / 2;
    case 4: return -9 - level / 8;
    case 3: return -13 - level * 7 / 31;
    default: return 0;
  }
}

// Starts body on a new detached thread with a stack of stackBytes (raised to
// the platform's minimum when smaller) whose nice value is the process's
// plus niceOffset. Throws std::system_error when no thread can be made.
void StartThread(std::function<void()> body, std::size_t stackBytes, int niceOffset);

// A pause for busy-waiting loops: lets the other hardware thread of the core
// run and saves power while spinning.
inline void RelaxCpu() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Gives the CPU to another thread that is ready to run on it, if there is
// one (sched_yield).
void YieldCpu();

// The number of CPUs this process may run on (sched_getaffinity), read once.
int UsableCpus();

// The CPU the calling thread runs on at this moment; -1 when the system
// cannot tell.
int CurrentCpu();

// Moves the calling thread onto one CPU, and back onto the CPUs it had
// before. An object belongs to one thread: every call comes from it.
class CpuPlacement {
 public:
  // Onto cpu alone; the first move remembers the CPUs the thread had. False
  // when the system refuses (the thread then stays where it was allowed).
  bool MoveTo(int cpu);
  // Back onto the CPUs it had before its first move; nothing when it never
  // moved.
  void Restore();
  // The CPU the thread was moved to, -1 while it is not moved.
  int Cpu() const { return cpu_; }

 private:
  static constexpr size_t CpuSetBytes = 128;  // a cpu_set_t: 1024 CPUs
  int cpu_ = -1;
  bool saved_ = false;
  alignas(8) unsigned char before_[CpuSetBytes] = {};
};

// Busy-waits for at most budget until ready() holds; true when it did. Only
// worth it while the thread that makes ready() true runs on another CPU: a
// hand-over between two running threads takes far less time than a sleep and
// a wakeup through the kernel. On a process with one CPU it does not spin at
// all (the other thread cannot run until this one gives up the CPU), and
// after its first microsecond it yields between looks, so that a thread
// waiting for this CPU gets it.
template <typename Ready>
bool SpinUntil(Ready ready, std::chrono::nanoseconds budget = std::chrono::microseconds(4)) {
  if (UsableCpus() < 2) return ready();
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    for (int round = 0; round < 16; ++round) {
      if (ready()) return true;
      RelaxCpu();
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    if (spent >= budget) return ready();
    if (spent >= std::chrono::microseconds(1)) YieldCpu();
  }
}

// Fences for a pair of threads in which each publishes a change and then
// looks at a flag of the other (announce, then check), and one of the two
// does so for every key while the other does so only before it sleeps.
//
// The frequent side calls LightFence() between its store and its load; the
// sleeping side calls HeavyFence() between its own. With the kernel's
// process-wide barrier (membarrier) available, LightFence costs nothing at
// run time: HeavyFence makes every other running thread of the process pass
// a full barrier, so either the sleeper sees the other's store or the other's
// next load sees the sleeper's flag. Without it, HeavyFenceIsSystemWide() is
// false and the frequent side must make its store and its load sequentially
// consistent instead (LightFence then only keeps the compiler from moving
// them). PrepareHeavyFence must run once before either is relied on; it is
// cheap to call again. Preparing it costs next to nothing while the process
// has a single thread and a grace period of the kernel (tens of
// milliseconds) once it has more, so programs call it first thing in main.
void PrepareHeavyFence();
bool HeavyFenceIsSystemWide();
void HeavyFence();
inline void LightFence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

// The kernel's id of the calling thread; never 0.
uint32_t CurrentThreadId();

}  // namespace tabulex::platform
