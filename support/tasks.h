#pragma once
// Task control: named tasks with an urgency, a registry of every task of the
// process ("*MAIN*" included), per-task wakeups for the semaphores, and the
// fatal reports of the synchronisation layer.
//
// StartTaskControl() registers the calling thread as "*MAIN*"; it must run once
// before any other task or semaphore call (the program's start-up, each test
// binary's main or fixture).

#include <cstdint>
#include <functional>
#include <string_view>

namespace tabulex {

constexpr uint32_t TaskLimit = 256;
constexpr uint32_t TaskStackBytes = 262144;

using TaskProc = std::function<void()>;

void StartTaskControl();

// Registers a task and starts its thread running proc. Returns false when
// TaskLimit tasks are registered already. urgency 15 is the normal priority.
bool CreateTask(TaskProc proc, int urgency, std::string_view name);

uint32_t CurrentTaskId();
uint32_t TaskCount();

// Only the semaphores call these, always for the calling task.
bool SuspendTask(uint32_t id, int32_t timeoutMs);  // true: time ran out; -1: no limit
bool ResumeTask(uint32_t id);                      // false: no such task

[[noreturn]] void FatalError(std::string_view message);
[[noreturn]] void SemaphoreError(uint32_t kind, uint32_t code);

}  // namespace tabulex
