// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process.h"

#include <cstdlib>

namespace tabulex::platform {

// Hands process exit to the C library, turning atexit's zero for success into true.
bool AddExitRoutine(ExitRoutine routine) { return std::atexit(routine) == 0; }

void ExitProcess(int code) { std::exit(code); }

void AbortProcess() { std::abort(); }

}  // namespace tabulex::platform
