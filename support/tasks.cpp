// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tasks.h"

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "platform/event.h"
#include "platform/mutex.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "support/exception_report.h"
#include "support/text.h"
#include "support/trace.h"

namespace tabulex {
namespace {

constexpr uint32_t MutexKind = 0;

struct TaskRecord {
  std::string name;
  uint32_t id = 0;  // 0 until the task's thread has started
  std::unique_ptr<platform::WakeupEvent> wakeup;
  ExceptionRegistration* registration = nullptr;
  bool installed = false;
};

// The registry: process-wide and never destroyed, since tasks may still run
// while the process ends.
struct Registry {
  platform::RecursiveMutex lock;
  std::list<TaskRecord> tasks;  // newest first
  uint32_t count = 0;

  TaskRecord* Find(uint32_t id) {
    if (id == 0) return nullptr;
    auto it =
        std::find_if(tasks.begin(), tasks.end(), [id](const TaskRecord& t) { return t.id == id; });
    return it == tasks.end() ? nullptr : &*it;
  }
};

Registry& Tasks() {
  static Registry* const registry = [] {
    auto r = new Registry;
    if (const int code = r->lock.CreateResult(); code != 0) {
      SemaphoreError(MutexKind, static_cast<uint32_t>(code));
    }
    return r;
  }();
  return *registry;
}

// Holds the registry's lock for a scope; a failing lock call is fatal.
class RegistryLock {
 public:
  RegistryLock() : registry_(Tasks()) { Check(registry_.lock.Lock()); }
  ~RegistryLock() { Check(registry_.lock.Unlock()); }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;
  Registry* operator->() { return &registry_; }

 private:
  static void Check(int code) {
    if (code != 0) SemaphoreError(MutexKind, static_cast<uint32_t>(code));
  }
  Registry& registry_;
};

std::string CutName(std::string_view name) {
  name = UpToNul(name);
  return std::string(name.substr(0, TaskNameChars - 1));
}

int NiceOffsetForUrgency(int urgency) {
  const TaskPriority p = PriorityForUrgency(urgency);
  return platform::NiceOffsetFor(p.priorityClass, p.level);
}

void EndTask() {
  RegistryLock registry;
  auto& tasks = registry->tasks;
  const uint32_t self = CurrentTaskId();
  auto it = std::find_if(tasks.begin(), tasks.end(),
                         [self](const TaskRecord& t) { return t.id == self; });
  if (it != tasks.end()) {
    if (it->installed) ProcessExceptionReporter().Unhook(*it->registration);
    tasks.erase(it);
  }
  --registry->count;
}

void RunTask(TaskRecord* record, const TaskProc& proc) {
  ExceptionRegistration registration;         // on this task's own stack
  platform::NameCurrentThread(record->name);  // set before the thread began
  {
    RegistryLock registry;
    record->id = CurrentTaskId();
    record->wakeup = std::make_unique<platform::WakeupEvent>();
    record->registration = &registration;
    record->installed = ProcessExceptionReporter().Hook(registration);
  }
  proc();
  EndTask();
}

[[noreturn]] void Stop() { platform::AbortProcess(); }

}  // namespace

void StartTaskControl() {
  static std::once_flag started;
  std::call_once(started, [] {
    StartTrace();
    ProcessExceptionReporter().Load();
    RegistryLock registry;
    TaskRecord& main = registry->tasks.emplace_front();
    main.name = std::string(MainTaskName);
    main.id = CurrentTaskId();
    main.wakeup = std::make_unique<platform::WakeupEvent>();
    ++registry->count;
  });
}

bool CreateTask(TaskProc proc, int urgency, std::string_view name) {
  TaskRecord* record;
  {
    RegistryLock registry;
    if (registry->count >= TaskLimit) return false;
    ++registry->count;  // the place is reserved
    record = &registry->tasks.emplace_front();
    record->name = CutName(name);
  }
  try {
    platform::StartThread([record, proc = std::move(proc)] { RunTask(record, proc); },
                          TaskStackBytes, NiceOffsetForUrgency(urgency));
  } catch (...) {
    // The reservation goes back before the caller hears of the failure.
    RegistryLock registry;
    registry->tasks.remove_if([record](const TaskRecord& t) { return &t == record; });
    --registry->count;
    throw;
  }
  return true;
}

TaskPriority PriorityForUrgency(int urgency) {
  const int v = std::clamp(urgency, -1000, 1000) + 64;
  const int limited = std::clamp(v, 32, 159);
  return {limited / 32, limited % 32};
}

uint32_t CurrentTaskId() { return platform::CurrentThreadId(); }

uint32_t TaskCount() {
  RegistryLock registry;
  return registry->count;
}

bool TaskExists(uint32_t id) {
  RegistryLock registry;
  return registry->Find(id) != nullptr;
}

bool SuspendTask(uint32_t id, int32_t timeoutMs) {
  platform::WakeupEvent* wakeup = nullptr;
  {
    RegistryLock registry;
    if (TaskRecord* record = registry->Find(id)) wakeup = record->wakeup.get();
  }
  // A thread that is not a task has no wakeup to wait on. Ending it quietly
  // would leave its caller's work undone without a trace, so say so.
  if (!wakeup) FatalError("SuspendTask for a thread that is not a task");
  // The record cannot go away meanwhile: only its own task removes it, and
  // that task is the one waiting here.
  return wakeup->Wait(timeoutMs);
}

bool ResumeTask(uint32_t id) {
  RegistryLock registry;
  TaskRecord* record = registry->Find(id);
  if (!record) return false;
  const uint32_t posts = record->wakeup->Post();
  if (posts > 1) {
    TraceLock();
    TraceString("Post count = ");
    TraceCardinal(posts);
    TraceString(" for wakeup semaphore in ResumeTask");
    TraceNewLine();
    Stop();
  }
  return true;
}

void FatalError(std::string_view message) {
  TraceLock();
  TraceString(message);
  TraceNewLine();
  TraceUnlock();
  Stop();
}

void SemaphoreError(uint32_t kind, uint32_t code) {
  TraceLock();
  TraceString(kind == 0 ? "Mutex" : kind == 1 ? "Event" : "Unknown");
  TraceString(" semaphore error ");
  TraceCardinal(code);
  TraceNewLine();
  TraceUnlock();
  Stop();
}

}  // namespace tabulex
