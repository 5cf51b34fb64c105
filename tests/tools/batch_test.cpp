// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tabulex-batch as a whole process, each run in a temporary directory of its
// own (the tool reads and writes Tabulex.INI in the current directory).
//
// Golden pairs in golden/: NAME.keys is the input on standard input;
// NAME.panes is the expected output with --panes, NAME.txt without.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/param_names.h"

namespace {

namespace fs = std::filesystem;

constexpr auto RunLimit = std::chrono::seconds(120);  // sanitizer builds are slow

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

struct Result {
  int status = -1;  // exit status; -1 when the run did not exit normally
  std::string out, err;
};

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tabulex-batch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool in the test's directory with input on standard input.
  Result Run(std::vector<std::string> args, std::string_view input) {
    WriteFile(dir_ / "stdin", input);
    Result r;
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      Redirect("stdin", O_RDONLY, 0);
      Redirect("stdout", O_WRONLY | O_CREAT | O_TRUNC, 1);
      Redirect("stderr", O_WRONLY | O_CREAT | O_TRUNC, 2);
      std::vector<char*> argv{const_cast<char*>(TABULEX_BATCH)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(TABULEX_BATCH, argv.data());
      ::_exit(127);
    }
    EXPECT_GT(pid, 0);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + RunLimit;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "tabulex-batch did not end within the time limit";
        return r;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = ReadFile(dir_ / "stdout");
    r.err = ReadFile(dir_ / "stderr");
    return r;
  }

  static void Redirect(const char* name, int flags, int fd) {
    const int f = ::open(name, flags, 0644);
    if (f < 0 || ::dup2(f, fd) < 0) ::_exit(126);
    ::close(f);
  }

  // The pane lines of --panes output, by id or by "beeps"/"clicks".
  static std::string Pane(const std::string& out, const std::string& key) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(key + "\t", 0) == 0) return line.substr(key.size() + 1);
    }
    ADD_FAILURE() << "no pane " << key << " in:\n" << out;
    return {};
  }

  fs::path Ini() const { return dir_ / "Tabulex.INI"; }

  fs::path dir_;
};

// A golden pair: the keys of NAME.keys, with the arguments that give the
// output in the expected file.
struct GoldenCase {
  std::string name;  // "NAME_panes" or "NAME_txt"
  fs::path keys;
  fs::path expected;
  std::vector<std::string> args;
};

std::vector<GoldenCase> GoldenCases() {
  std::vector<GoldenCase> cases;
  for (const auto& entry : fs::directory_iterator(GOLDEN_DIR)) {
    if (entry.path().extension() != ".keys") continue;
    for (const auto& [extension, args] : {std::pair{".panes", std::vector<std::string>{"--panes"}},
                                          std::pair{".txt", std::vector<std::string>{}}}) {
      fs::path expected = entry.path();
      expected.replace_extension(extension);
      if (!fs::exists(expected)) continue;
      const std::string name = entry.path().stem().string() + "_" + (extension + 1);
      cases.push_back({tabulex::testkit::NameOf(name), entry.path(), expected, args});
    }
  }
  std::sort(cases.begin(), cases.end(),
            [](const GoldenCase& a, const GoldenCase& b) { return a.name < b.name; });
  return cases;
}

TEST(GoldenFiles, HoldPairs) { EXPECT_FALSE(GoldenCases().empty()) << "in " << GOLDEN_DIR; }

class GoldenTest : public BatchTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenTest, OutputIsTheExpectedFile) {
  const Result r = Run(GetParam().args, ReadFile(GetParam().keys));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, ReadFile(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, ::testing::ValuesIn(GoldenCases()),
                         tabulex::testkit::RowName{});

// Every bad input is reported with its place before any key reaches the
// engine: the settings file stays as it was (the engine would have saved its
// options into it at its end).
struct BadInputCase {
  const char* name;
  const char* input;
  const char* message;
};
const BadInputCase BadInputCases[] = {
    {"unknown name", "{rpn}{foo}", "<stdin>:1:6: unknown key name \"{foo}\""},
    {"name not closed", "1+2\n  {sqr", "<stdin>:2:3: \"{\" is not closed"},
    {"name across a line end", "{sqrt\n}", "<stdin>:1:1: \"{\" is not closed"},
    {"empty name", "{}", "<stdin>:1:1: unknown key name \"{}\""},
    {"raw byte without hex digits", "{0xZZ}", "unknown key name \"{0xZZ}\""},
    {"names are lower case", "{Enter}", "unknown key name \"{Enter}\""},
    {"raw prefix before esc", "1{0x6F}{esc}",
     "<stdin>:1:2: \"{0x6F}\" needs a code after it, not Esc"},
    {"raw prefix at the end", "{0x76}", "<stdin>:1:1: \"{0x76}\" needs a code after it"},
};

class BadInputTest : public BatchTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInputTest, StopsBeforeAnyKey) {
  WriteFile(Ini(), "");
  const Result r = Run({}, GetParam().input);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile(Ini()), "");
}

INSTANTIATE_TEST_SUITE_P(BatchTest, BadInputTest, ::testing::ValuesIn(BadInputCases),
                         tabulex::testkit::RowName{});

TEST_F(BatchTest, InputAfterTheFirstEscIsIgnored) {
  // The unknown name after the Esc is never looked at.
  const Result r = Run({"--panes"}, "6*7\x1b{nonsense}+1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Pane(r.out, "110"), "7");  // the number as typed when Esc came
  EXPECT_EQ(Pane(r.out, "111"), "*");
  EXPECT_EQ(Pane(r.out, "112"), "         6");
  EXPECT_EQ(Pane(r.out, "clicks"), "4");
}

TEST_F(BatchTest, CommandLine) {
  Result r = Run({"--help"}, "");
  EXPECT_EQ(r.status, 0);
  for (const char* text : {"usage: tabulex-batch [--panes] [FILE]", "negate", "truncate", "rect",
                           "hexadecimal", "click-on", "bs", "click-angle", "{0xHH}"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }

  WriteFile(dir_ / "sum.keys", "2+3*4\r\n");
  r = Run({"--panes", "sum.keys"}, "9");  // standard input is not read
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Pane(r.out, "110"), "        14");

  for (const auto& args :
       {std::vector<std::string>{"--verbose"}, std::vector<std::string>{"a.keys", "b.keys"},
        std::vector<std::string>{"missing.keys"}}) {
    r = Run(args, "");
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_NE(r.err.find(args.back()), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(BatchTest, NoSettingsFileIsCreated) {
  const Result r = Run({}, "{rpn}5S7\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(Ini()));
}

// Options and M7 (a register that is never shown) live on in Tabulex.INI:
// the second run starts in the saved state, recalls M7 and, with clicks
// turned off, clicks no more.
TEST_F(BatchTest, RestartKeepsOptionsAndRegisters) {
  WriteFile(Ini(), "");
  Result r = Run({"--panes"}, "{rpn}{hexadecimal}{degrees}{complex}{click-off}2aS7");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadFile(Ini()), "");

  r = Run({"--panes"}, "M7");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Pane(r.out, "141"), "RPN");
  EXPECT_EQ(Pane(r.out, "142"), "Hex");
  EXPECT_EQ(Pane(r.out, "143"), "Cx");
  EXPECT_EQ(Pane(r.out, "144"), "deg");
  EXPECT_EQ(Pane(r.out, "110"), std::string(21, ' ') + "2a");
  EXPECT_EQ(Pane(r.out, "clicks"), "0");
  EXPECT_EQ(Pane(r.out, "beeps"), "0");
}

// 10,000 numbers in one input, each ended by a "+" that number entry puts
// back: a single lost key changes the sum.
TEST_F(BatchTest, TenThousandNumbersLoseNoKey) {
  std::string input;
  for (int n = 1; n <= 10000; ++n) input += std::to_string(n) + (n < 10000 ? "+" : "\n");
  const Result r = Run({"--panes"}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Pane(r.out, "110"), "  50005000");
  EXPECT_EQ(Pane(r.out, "beeps"), "0");
  EXPECT_EQ(Pane(r.out, "clicks"), std::to_string(input.size() + 1));
}

}  // namespace
