#include "engine/math_guard.h"

#include <cfenv>

#include "engine/mathlib.h"

namespace tabulex {
namespace mathguard {

namespace {
constexpr int ErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}  // namespace

FlagsKeeper::FlagsKeeper() { std::fegetexceptflag(&saved_, FE_ALL_EXCEPT); }

FlagsKeeper::~FlagsKeeper() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }

void RunGuardedCall(void (*fn)(void*), void* context) {
  const int outerRaised = std::fetestexcept(FE_ALL_EXCEPT);
  std::fexcept_t outer;
  std::fegetexceptflag(&outer, FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  try {
    fn(context);
  } catch (...) {
    std::fesetexceptflag(&outer, FE_ALL_EXCEPT);
    throw;
  }
  const int raised = std::fetestexcept(ErrorFlags);
  if (raised != 0) {
    // The error is reported by the exception; the caller's flags stay as they were.
    std::fesetexceptflag(&outer, FE_ALL_EXCEPT);
    throw MathError{};
  }
  // Silent flags of the inner computation stay raised, the outer ones come back.
  std::fesetexceptflag(&outer, outerRaised);
}

}  // namespace mathguard

void RunGuarded(const std::function<void()>& f) {
  mathguard::Guarded([&f] { f(); });
}

}  // namespace tabulex
