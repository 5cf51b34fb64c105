// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The end of a command-line tool's run: everything it printed must have
// reached standard output. An error there (a full disk, a closed pipe) fails
// the run with a message on standard error.

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tabulex::tools {

// status when standard output took everything, else failureStatus.
inline int FinishStandardOutput(const char* tool, int status, int failureStatus) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  const int reason = errno;  // the failed write's, when nothing has failed since
  std::fprintf(stderr, "%s: cannot write the standard output: %s\n", tool,
               std::strerror(reason != 0 ? reason : EIO));
  return failureStatus;
}

}  // namespace tabulex::tools
