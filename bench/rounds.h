// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks share: the CPU sets they measure on (all the CPUs the
// bench may use, two, one, as `taskset -c` gives them), child processes run
// on such a set with their wall and CPU time, and the figures of interleaved
// rounds: the median with the smallest and largest value. A median of rounds
// taken in turn shows what a run typically costs; the best of a few runs
// would hide the slow modes.

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tabulex::bench {

struct CpuSet {
  std::string name;  // "all CPUs", "2 CPUs", "1 CPU"
  cpu_set_t cpus;
  int count;
};

// All the CPUs this process may use, then the first two and the first one of
// them (a bench started under taskset measures within that set).
inline std::vector<CpuSet> CpuSets() {
  cpu_set_t all;
  CPU_ZERO(&all);
  if (sched_getaffinity(0, sizeof all, &all) != 0) return {};
  std::vector<CpuSet> sets;
  const int count = CPU_COUNT(&all);
  sets.push_back({"all CPUs (" + std::to_string(count) + ")", all, count});
  for (int wanted : {2, 1}) {
    if (wanted >= count) continue;
    CpuSet s{wanted == 1 ? "1 CPU" : "2 CPUs", {}, wanted};
    CPU_ZERO(&s.cpus);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < wanted; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &s.cpus);
        ++taken;
      }
    }
    sets.push_back(s);
  }
  return sets;
}

struct ChildRun {
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user + system, all threads
  long maxRssKiB = 0;
  int status = -1;
};

// Runs args as a child on the given CPUs, in directory dir (when not empty),
// standard input from /dev/null and standard output to outFile; waits for it
// with wait4 for its resource use. The CPUs are set before exec, as taskset
// does.
inline ChildRun RunOn(const CpuSet& set, const std::vector<std::string>& args,
                      const std::string& outFile, const std::string& dir = "") {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (sched_setaffinity(0, sizeof set.cpus, &set.cpus) != 0) ::_exit(125);
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) ::_exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ChildRun r;
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0) return r;
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  r.maxRssKiB = usage.ru_maxrss;  // kilobytes on Linux
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The figures of one quantity over the rounds.
struct Spread {
  double median = 0, min = 0, max = 0;
};

inline Spread SpreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {median, v.front(), v.back()};
}

// "1.23 (1.10-1.40)" with the given printf format for each number.
inline std::string Show(const Spread& s, const char* format = "%.2f") {
  char a[32], b[32], c[32];
  std::snprintf(a, sizeof a, format, s.median);
  std::snprintf(b, sizeof b, format, s.min);
  std::snprintf(c, sizeof c, format, s.max);
  return std::string(a) + " (" + b + "-" + c + ")";
}

inline std::string SelfPath() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = '\0';
  return path;
}

}  // namespace tabulex::bench
