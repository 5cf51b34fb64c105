// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text INI store: load a file of n keys over 100 applications, query every
// key, change one value and write the file back, for n = 1,000, 10,000 and
// 100,000. Each size runs in a child process of its own, so that its peak
// memory (VmHWM) is its own. Goal: 100,000 keys in under a second, and growth
// no worse than n log n.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/textini.h"

namespace {

using namespace tabulex;
using Clock = std::chrono::steady_clock;

// Key counts are divided by this in whole numbers, giving 10, 100 and 1,000 keys per application
// for the three sizes. A size that isn't a multiple of 100 would lose its remainder.
constexpr int Applications = 100;
// Ascending order matters: each size is compared with the one before it, and the closing line
// takes the last as the 100,000-key result.
constexpr size_t Sizes[] = {1000, 10000, 100000};

struct Figures {
  double loadMs = 0;
  double queryMs = 0;
  double writeBackMs = 0;
  long peakKiB = 0;
  // The sum of the three timed phases, so creating the input file and starting the process are
  // left out.
  double TotalMs() const { return loadMs + queryMs + writeBackMs; }
};

// WriteSettingsFile and Measure both build their names here and in KeyName, so every lookup
// matches a written entry.
std::string AppName(size_t a) { return "Application" + std::to_string(a); }
std::string KeyName(size_t k) { return "Key" + std::to_string(k); }

// A file as the writer would produce it, with numbers, strings and bytes.
void WriteSettingsFile(const std::string& path, size_t keys) {
  std::ofstream out(path, std::ios::binary);
  const size_t perApp = keys / Applications;
  for (size_t a = 0; a < Applications; ++a) {
    out << "[" << AppName(a) << "]\r\n";
    for (size_t k = 0; k < perApp; ++k) {
      out << "   " << KeyName(k) << "=";
      switch (k % 3) {
        // Multiplied first, then reduced to at most five digits: k = 15 gives 118785, written as
        // 18785.
        case 0: out << k * 7919 % 100000; break;
        case 1: out << "'value number " << k << "'"; break;
        default: out << "(X) 78 00 00 00 50 00 00 00"; break;
      }
      out << "\r\n";
    }
    out << "[/" << AppName(a) << "]\r\n";
  }
}

long PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The number starts after the six characters of the label; atol skips the blanks before it and
    // stops at the unit. Without such a line the result is -1.
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Figures Measure(const std::string& path, size_t keys) {
  Figures figures;
  const size_t perApp = keys / Applications;
  auto start = Clock::now();
  TextIniFile* file = TextIniOpen(path);
  figures.loadMs = MsSince(start);
  if (file == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(1);
  }

  start = Clock::now();
  size_t found = 0;
  std::vector<char> buffer;
  for (size_t a = 0; a < Applications; ++a) {
    const std::string app = AppName(a);
    for (size_t k = 0; k < perApp; ++k) {
      const std::string key = KeyName(k);
      uint32_t size = 0;
      // A key that isn't found is skipped here and shows up as a shortfall in the count checked
      // after the loop.
      if (!TextIniQuerySize(file, app, key, size)) continue;
      buffer.resize(size);
      found += TextIniQueryData(file, app, key, buffer.data(), size);
    }
  }
  figures.queryMs = MsSince(start);
  if (found != perApp * Applications) {
    std::fprintf(stderr, "found %zu of %zu keys\n", found, keys);
    std::exit(1);
  }

  start = Clock::now();
  // Application50 and Key1 exist at every size, so this replaces a value instead of adding one. 13
  // is the length of the text without its terminating null.
  TextIniWrite(file, AppName(Applications / 2), KeyName(1), "changed value", 13);
  if (!TextIniClose(file)) {
    std::fprintf(stderr, "write-back failed\n");
    std::exit(1);
  }
  // Taken after TextIniClose, whose result decides whether the write-back succeeded, so the figure
  // covers both the change and the close.
  figures.writeBackMs = MsSince(start);
  figures.peakKiB = PeakMemoryKiB();
  return figures;
}

// Runs one size in a child process; its figures come back through a pipe.
bool RunChild(size_t keys, const std::filesystem::path& dir, Figures& figures) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const std::string path = (dir / ("bench" + std::to_string(keys) + ".TNI")).string();
    WriteSettingsFile(path, keys);
    const Figures measured = Measure(path, keys);
    char text[128];
    const int length = std::snprintf(text, sizeof text, "%f %f %f %ld", measured.loadMs,
                                     measured.queryMs, measured.writeBackMs, measured.peakKiB);
    const bool sent = write(channel[1], text, static_cast<size_t>(length)) == length;
    // _exit skips the stdio flush: the table heading may still sit in the buffer copied by fork
    // and would otherwise be printed twice.
    _exit(sent ? 0 : 1);
  }
  // The parent must drop its own write end, or the read below would never see end of file when the
  // child dies without sending. If fork failed, that read returns 0 and the run counts as failed.
  close(channel[1]);
  char text[128] = {};
  // One read is enough, since a pipe delivers so short a write in one piece. The byte held back
  // keeps the text null-terminated for sscanf.
  const ssize_t got = read(channel[0], text, sizeof text - 1);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::sscanf(text, "%lf %lf %lf %ld", &figures.loadMs, &figures.queryMs,
                     &figures.writeBackMs, &figures.peakKiB) == 4;
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-ini-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the string must be writable and holds the real directory
  // name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;

  std::printf("Text INI store: load, query every key, change one, write back (%d applications)\n\n",
              Applications);
  std::printf("%8s %10s %10s %12s %10s %10s %10s %12s\n", "keys", "load ms", "query ms", "write ms",
              "total ms", "peak KiB", "growth", "n log n");
  std::vector<Figures> results;
  for (const size_t keys : Sizes) {
    Figures figures;
    if (!RunChild(keys, dir, figures)) {
      std::fprintf(stderr, "the run for %zu keys failed\n", keys);
      std::filesystem::remove_all(dir);
      return 1;
    }
    std::printf("%8zu %10.1f %10.1f %12.1f %10.1f %10ld", keys, figures.loadMs, figures.queryMs,
                figures.writeBackMs, figures.TotalMs(), figures.peakKiB);
    if (!results.empty()) {
      // The current figures aren't in results yet, so its size minus one is the index of the
      // previous size: with one result stored, Sizes[0].
      const size_t previous = Sizes[results.size() - 1];
      // The growth n log n predicts, whatever the base of the logarithm: 13.3 from 1,000 to 10,000
      // keys, then 12.5 to 100,000.
      const double nlogn =
          static_cast<double>(keys) * std::log(static_cast<double>(keys)) /
          (static_cast<double>(previous) * std::log(static_cast<double>(previous)));
      std::printf(" %9.1fx %11.1fx", figures.TotalMs() / results.back().TotalMs(), nlogn);
    }
    std::printf("\n");
    results.push_back(figures);
  }
  std::filesystem::remove_all(dir);

  const double largest = results.back().TotalMs();
  std::printf("\n100,000 keys: %.1f ms (goal: under 1000 ms) %s\n", largest,
              largest < 1000 ? "met" : "NOT MET");
  // The exit status says only that all runs completed; a missed goal appears in the printed text
  // alone.
  return 0;
}
