// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in crash reporter for the tests: it records the calls task control
// makes and answers with a result the test chooses.

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace {
std::atomic<int> result{0};
std::atomic<int> installs{0};
std::atomic<int> uninstalls{0};
std::atomic<int> badArguments{0};
std::mutex hookedMutex;
std::set<void*> hooked;  // registrations installed and not yet uninstalled
std::atomic<int> delayMs{0};
std::atomic<int> inside{0};
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int InstallExceptq(void* registration, const char* options,
                                                          const char* banner) {
  ++installs;
  if (!registration || std::strcmp(options, "I") != 0 || !banner || !*banner) ++badArguments;
  {
    std::lock_guard<std::mutex> hold(hookedMutex);
    if (!hooked.insert(registration).second) ++badArguments;
  }
  ++inside;
  std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.exchange(0)));
  --inside;
  return result.load();
}

__attribute__((visibility("default"))) void UninstallExceptq(void* registration) {
  ++uninstalls;
  std::lock_guard<std::mutex> hold(hookedMutex);
  if (hooked.erase(registration) != 1) ++badArguments;
}

__attribute__((visibility("default"))) void ProbeSetResult(int r) { result = r; }
__attribute__((visibility("default"))) int ProbeInstalls() { return installs; }
// The next install takes this long; ProbeInside tells when it is under way.
__attribute__((visibility("default"))) void ProbeDelayNextInstall(int ms) { delayMs = ms; }
__attribute__((visibility("default"))) int ProbeInside() { return inside; }
__attribute__((visibility("default"))) int ProbeUninstalls() { return uninstalls; }
__attribute__((visibility("default"))) int ProbeBadArguments() { return badArguments; }
}
