// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process: an exit routine that runs when the process ends normally
// (return from main or exit), and the end of the process itself.

namespace tabulex::platform {

using ExitRoutine = void (*)();

// Registers routine to run at the end of the process, after the routines
// registered later. False when it cannot be registered.
bool AddExitRoutine(ExitRoutine routine);

// Ends the process with the exit code; the exit routines run first.
[[noreturn]] void ExitProcess(int code);

// Stops the process at once on a fatal error (no exit routines, no
// destructors): other threads may be in any state.
[[noreturn]] void AbortProcess();

}  // namespace tabulex::platform
