// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Optional outside crash reporter, hooked into every task that task control
// starts. The library is looked for by name on the library path, then in the
// program's own directory; it must export
//
//   extern "C" int InstallExceptq(void* registration, const char* options,
//                                 const char* banner);   // 0: installed
//   extern "C" void UninstallExceptq(void* registration); // optional
//
// The registration record lives on the hooked task's stack. Without the
// library, or once the routine has refused, tasks simply run unhooked.

#include <atomic>
#include <memory>
#include <string>

namespace tabulex {

namespace platform {
class SharedLibrary;
}

constexpr const char* ExceptionReportLibrary = "libexceptq.so";
constexpr const char* ExceptionReportInstall = "InstallExceptq";
constexpr const char* ExceptionReportUninstall = "UninstallExceptq";
constexpr const char* ExceptionReportOptions = "I";

// Room for whatever the reporter keeps per task.
struct ExceptionRegistration {
  void* slots[8] = {};
};

class ExceptionReporter {
 public:
  ExceptionReporter();
  ~ExceptionReporter();

  // Loads the library and finds its routine, once; later calls do nothing.
  // Harmless when the library is missing or lacks the routine.
  void Load(const std::string& library = ExceptionReportLibrary);

  // True when the routine installed the hook for this registration; a
  // refusal makes every later call return false without trying.
  bool Hook(ExceptionRegistration& registration);
  void Unhook(ExceptionRegistration& registration);

  bool Loaded() const { return install_.load() != nullptr; }

 private:
  using InstallRoutine = int (*)(void*, const char*, const char*);
  using UninstallRoutine = void (*)(void*);

  std::atomic<bool> attempted_{false};
  std::unique_ptr<platform::SharedLibrary> library_;
  std::atomic<InstallRoutine> install_{nullptr};
  UninstallRoutine uninstall_ = nullptr;
};

// The process's reporter, loaded by StartTaskControl.
ExceptionReporter& ProcessExceptionReporter();

}  // namespace tabulex
