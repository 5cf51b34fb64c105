// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/math_guard.h"

#include <cfenv>

#include "engine/math_error.h"
#include "engine/mathlib.h"

namespace tabulex {
namespace mathguard {

namespace {
constexpr int ErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}  // namespace

// Setting flags reloads the whole floating-point environment, which costs
// far more than reading them; the flags are written back only when they
// changed.
FlagsKeeper::FlagsKeeper() : savedRaised_(std::fetestexcept(FE_ALL_EXCEPT)) {}

// The flags are plain bits (traps are off), so putting back the saved set is
// clearing what came up since and raising what went away.
FlagsKeeper::~FlagsKeeper() {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  if (raised == savedRaised_) return;
  if (const int added = raised & ~savedRaised_) std::feclearexcept(added);
  if (const int lost = savedRaised_ & ~raised) std::feraiseexcept(lost);
}

// Only the error flags decide, so only raised error flags of the caller are
// cleared before the call and set again after it; the caller's silent flags
// stay raised throughout, which is what they would be after the call anyway.
void RunGuardedCall(void (*fn)(void*), void* context) {
  const int outerErrors = std::fetestexcept(ErrorFlags);
  std::fexcept_t outer;
  std::fegetexceptflag(&outer, FE_ALL_EXCEPT);
  if (outerErrors != 0) std::feclearexcept(outerErrors);
  try {
    fn(context);
  } catch (...) {
    std::fesetexceptflag(&outer, FE_ALL_EXCEPT);
    throw;
  }
  if (std::fetestexcept(ErrorFlags) != 0) {
    // The error is reported by the exception; the caller's flags stay as they were.
    std::fesetexceptflag(&outer, FE_ALL_EXCEPT);
    throw MathError{};
  }
  // Silent flags of the inner computation stay raised, the outer ones come back.
  if (outerErrors != 0) std::fesetexceptflag(&outer, outerErrors);
}

bool SucceedsCall(void (*fn)(void*), void* context) {
  try {
    fn(context);
    if (std::fetestexcept(ErrorFlags) == 0) return true;
    // Perhaps raised before fn: cleared, and fn again.
    std::feclearexcept(ErrorFlags);
    fn(context);
    if (std::fetestexcept(ErrorFlags) == 0) return true;
  } catch (const MathError&) {
  }
  std::feclearexcept(ErrorFlags);
  return false;
}

}  // namespace mathguard

void RunGuarded(const std::function<void()>& f) {
  mathguard::Guarded([&f] { f(); });
}

}  // namespace tabulex
