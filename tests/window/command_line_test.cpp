// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tabulex {
namespace {

using Action = CommandLine::Action;

// Feeds argument lists to ParseCommandLine and checks which action comes back and whether the
// error text fits it. Each case lists only what the user would type; Parse puts the program's name
// in front, and one loop checks the whole table.
struct Case {
  const char* name;
  std::vector<const char*> args;  // after the program's name
  Action action;
  const char* errorNames;  // for Error: a piece of the message
};

CommandLine Parse(const std::vector<const char*>& args) {
  // No null pointer ends this list, so the count passed along is what marks its end.
  std::vector<const char*> argv{"tabulex"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, TellsOurOptionsFromQtsAndFromMistakes) {
  // The size must match the rows: a missing row would leave a case with null strings, which the
  // loop cannot use.
  const std::array<Case, 16> cases{{
      {"nothing", {}, Action::Run, ""},
      {"help", {"--help"}, Action::Help, ""},
      {"short help", {"-h"}, Action::Help, ""},
      {"version", {"--version"}, Action::Version, ""},
      {"the first answer wins", {"--version", "--help"}, Action::Version, ""},
      {"Qt option with its value", {"-platform", "offscreen"}, Action::Run, ""},
      {"Qt option, two dashes", {"--display", ":1"}, Action::Run, ""},
      {"Qt option with =", {"-style=fusion"}, Action::Run, ""},
      {"Qt flag", {"-reverse"}, Action::Run, ""},
      {"a Qt option's value is not taken for ours", {"-qwindowtitle", "--help"}, Action::Run, ""},
      {"help after a Qt option", {"-style", "fusion", "--help"}, Action::Help, ""},
      {"unknown option", {"--frobnicate"}, Action::Error, "'--frobnicate'"},
      {"unknown short option", {"-x"}, Action::Error, "'-x'"},
      {"a file", {"Tabulex.INI"}, Action::Error, "'Tabulex.INI'"},
      {"a lone dash", {"-"}, Action::Error, "'-'"},
      {"a value missing", {"-platform"}, Action::Error, "needs a value"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine result = Parse(c.args);
    EXPECT_EQ(result.action, c.action);
    // An empty piece is found in any string, so for cases without an error this check passes by
    // itself and the next one does the work: the message must be empty exactly when the action is
    // not Error.
    EXPECT_NE(result.error.find(c.errorNames), std::string::npos) << result.error;
    EXPECT_EQ(result.error.empty(), c.action != Action::Error);
  }
}

}  // namespace
}  // namespace tabulex
