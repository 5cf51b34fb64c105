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

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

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

// Gives the calling thread the name that process lists and debuggers show
// (top -H, ps -L, gdb), cut to the kernel's 15 bytes.
void NameCurrentThread(std::string_view name);

// The kernel's id of the calling thread; never 0.
uint32_t CurrentThreadId();

}  // namespace tabulex::platform
