// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Arms the fault that TABULEX_FILE_FAULT names before the program starts
// (tests/support/fileops_faults.h); a fault that cannot be read ends it.

#include <cstdio>
#include <cstdlib>

#include "tests/support/fileops_faults.h"

namespace {

const bool armed = [] {
  if (tabulex::testkit::ArmFaultFromEnvironment("TABULEX_FILE_FAULT")) return true;
  std::fputs("TABULEX_FILE_FAULT: not a fault\n", stderr);
  std::exit(125);
}();

}  // namespace
