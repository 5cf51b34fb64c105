// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator's command line: --help and --version, which are answered
// without a window or a file, and the options of Qt applications, which are
// left to Qt. Anything else is an error.

#include <string>

namespace tabulex {

struct CommandLine {
  enum class Action { Run, Help, Version, Error } action = Action::Run;
  std::string error;  // for Error: what was wrong, in one line
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The text --help prints.
std::string CommandLineHelp();

}  // namespace tabulex
