// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Task control: named tasks with an urgency, a registry of every task of the
// process ("*MAIN*" included), per-task wakeups for the semaphores, and the
// fatal reports of the synchronisation layer.
//
// StartTaskControl() registers the calling thread as "*MAIN*" the first time;
// later calls do nothing, so every test fixture may call it. It must run
// before the main thread waits on a semaphore or before any CreateTask.
//
// Wakeups. Every task has a wakeup event that counts pending posts:
// ResumeTask posts it, SuspendTask waits for a post and takes it. A post is
// kept until it is taken, so a ResumeTask that arrives after a semaphore has
// queued the task but before the task has called SuspendTask still wakes it.
// A time-out takes nothing: the semaphores make sure that the one ResumeTask
// which can still arrive for a timed-out wait (its node was already taken by
// Signal) is taken by the waiter before it returns, so it never cuts a later
// wait short. A second post while one is pending is an inconsistency and
// fatal ("Post count = 2 for wakeup semaphore in ResumeTask").
//
// Threads that are not registered tasks may use locks and Signal semaphores,
// but may not wait on a semaphore: SuspendTask for them is fatal.

#include <cstdint>
#include <functional>
#include <string_view>

namespace tabulex {

constexpr uint32_t TaskLimit = 256;
constexpr uint32_t TaskStackBytes = 262144;
constexpr int NormalUrgency = 15;
constexpr std::size_t TaskNameChars = 16;  // longer names are cut, NUL included
constexpr std::string_view MainTaskName = "*MAIN*";

using TaskProc = std::function<void()>;

void StartTaskControl();

// Registers a task and starts its thread running proc with a stack of
// TaskStackBytes. Returns false when TaskLimit tasks are registered already;
// throws std::system_error when the platform cannot make the thread.
//
// The urgency u becomes v = u + 64, limited to 32..159: priority class
// v / 32 (1 idle time, 2 regular, 3 time-critical, 4 foreground server) and
// level v % 32, which platform/thread.h maps to a nice value. Urgency 15 is
// regular level 15: the process's normal priority.
bool CreateTask(TaskProc proc, int urgency, std::string_view name);

struct TaskPriority {
  int priorityClass;
  int level;
  bool operator==(const TaskPriority&) const = default;
};
TaskPriority PriorityForUrgency(int urgency);

// The platform's id of the calling thread (a task or not).
uint32_t CurrentTaskId();
uint32_t TaskCount();
// True when a registered task has this id.
bool TaskExists(uint32_t id);

// Only the semaphores call these, always for the calling task.
bool SuspendTask(uint32_t id, int32_t timeoutMs);  // true: time ran out; -1: no limit
bool ResumeTask(uint32_t id);                      // false: no such task

// Write one line on the diagnostic trace and stop the program.
[[noreturn]] void FatalError(std::string_view message);
// kind 0 "Mutex", 1 "Event", other "Unknown"; code is the platform's error
// number: "<kind> semaphore error <code>".
[[noreturn]] void SemaphoreError(uint32_t kind, uint32_t code);

}  // namespace tabulex
