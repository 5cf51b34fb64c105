// SPDX-License-Identifier: GPL-3.0-or-later
// tabulex-batch against `bc -l` on the same file of 100,000 arithmetic lines
// (such as "2+3*4" or "(7-2)/3"), both started as whole processes in the same
// run. Prints both times, their ratio, and the peak resident memory of
// tabulex-batch. Goals: tabulex-batch at least as fast as bc, under 8 MiB.
//
//   bench_batch [PATH-TO-tabulex-batch]
//
// Without an argument tabulex-batch is looked for next to this program and in
// ../tools/ (the build tree's layout).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int Lines = 100000;
constexpr int Rounds = 3;  // each program runs this often; the best time counts
constexpr long GoalKiB = 8 * 1024;

// Lines of small whole numbers with the four operators, some with a
// parenthesised first pair; no divisor is ever 0.
std::string MakeInput() {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> digit(1, 9), op(0, 3), shape(0, 2);
  const char ops[] = "+-*/";
  std::string s;
  for (int i = 0; i < Lines; ++i) {
    const int a = digit(random), b = digit(random), c = digit(random);
    const char p = ops[op(random)], q = ops[op(random)];
    switch (shape(random)) {
      case 0: s += std::to_string(a) + p + std::to_string(b); break;
      case 1: s += std::to_string(a) + p + std::to_string(b) + q + std::to_string(c); break;
      default: s += "(" + std::to_string(a) + p + std::to_string(b) + ")" + q + std::to_string(c);
    }
    s += '\n';
  }
  return s;
}

struct Run {
  double seconds = 0;
  long maxRssKiB = 0;
  int status = -1;
};

// Runs argv in dir with standard input from /dev/null and standard output to
// outFile; waits for it with wait4 to get its resource use.
Run Spawn(const std::vector<std::string>& args, const fs::path& dir, const fs::path& outFile) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) ::_exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  Run r;
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.maxRssKiB = usage.ru_maxrss;  // kilobytes on Linux
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

fs::path FindBatch(int argc, char** argv) {
  if (argc > 1) return argv[1];
  const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
  for (const fs::path& p : {self / "tabulex-batch", self / ".." / "tools" / "tabulex-batch"}) {
    if (fs::exists(p)) return fs::canonical(p);
  }
  return {};
}

std::string LastLine(const fs::path& p) {
  std::ifstream in(p);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

// The accumulator's text from tabulex-batch --panes output.
std::string AccumulatorPane(const fs::path& p) {
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("110\t", 0) == 0) return line.substr(4);
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path batch = FindBatch(argc, argv);
  if (batch.empty() || !fs::exists(batch)) {
    std::fprintf(stderr, "bench_batch: tabulex-batch not found; give its path\n");
    return 2;
  }
  const fs::path dir =
      fs::temp_directory_path() / ("tabulex-bench-batch-" + std::to_string(::getpid()));
  fs::create_directories(dir);  // no Tabulex.INI in it: nothing is loaded or saved
  const fs::path input = dir / "lines.txt";
  {
    std::ofstream out(input, std::ios::binary);
    out << MakeInput();
  }

  Run bestBatch, bestBc;
  long peakKiB = 0;
  for (int round = 0; round < Rounds; ++round) {
    const Run t = Spawn({batch.string(), "--panes", input.string()}, dir, dir / "batch.out");
    const Run b = Spawn({"bc", "-l", input.string()}, dir, dir / "bc.out");
    if (t.status != 0 || b.status != 0) {
      std::fprintf(stderr, "bench_batch: a run failed (tabulex-batch %d, bc %d)\n", t.status,
                   b.status);
      return 1;
    }
    if (round == 0 || t.seconds < bestBatch.seconds) bestBatch = t;
    if (round == 0 || b.seconds < bestBc.seconds) bestBc = b;
    peakKiB = std::max(peakKiB, t.maxRssKiB);
  }

  std::printf("%d arithmetic lines, best of %d runs each\n", Lines, Rounds);
  std::printf("  tabulex-batch  %7.3f s   last result \"%s\"\n", bestBatch.seconds,
              AccumulatorPane(dir / "batch.out").c_str());
  std::printf("  bc -l          %7.3f s   last result \"%s\"\n", bestBc.seconds,
              LastLine(dir / "bc.out").c_str());
  const double ratio = bestBatch.seconds / bestBc.seconds;
  std::printf("  ratio tabulex-batch / bc: %.2f  (goal: at most 1.00) %s\n", ratio,
              ratio <= 1.0 ? "met" : "NOT MET");
  std::printf("  tabulex-batch peak resident memory: %ld KiB  (goal: under %ld KiB) %s\n", peakKiB,
              GoalKiB, peakKiB < GoalKiB ? "met" : "NOT MET");
  fs::remove_all(dir);
  return 0;
}
