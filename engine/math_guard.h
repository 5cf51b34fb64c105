// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Internal helpers of the function library around the floating-point status
// flags: a guarded call that turns invalid-operation, division-by-zero and
// overflow into MathError, the engine's check of one evaluation, and a scope
// that leaves the caller's flags as they were (for code, such as formatting,
// that must never report a math error).
//
// The guarded computation runs behind an opaque function pointer whose caller
// lives in its own translation unit, so the compiler cannot move the
// computation across the flag tests or fold it away from them.

#include <cfenv>
#include <type_traits>

namespace tabulex::mathguard {

// Calls fn(context) with the flags cleared before and tested after; raises
// MathError when an error flag came up. Nestable: the caller's own flags are
// kept (an inner guard neither hides nor adds to an outer guard's errors).
void RunGuardedCall(void (*fn)(void*), void* context);

// Guarded(f) runs f under RunGuardedCall and returns its result.
template <class F>
auto Guarded(F&& f) {
  using Result = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<Result>) {
    RunGuardedCall([](void* c) { (*static_cast<std::remove_reference_t<F>*>(c))(); }, &f);
  } else {
    struct Call {
      std::remove_reference_t<F>* f;
      Result result;
    } call{&f, Result{}};
    RunGuardedCall(
        [](void* c) {
          auto* call = static_cast<Call*>(c);
          call->result = (*call->f)();
        },
        &call);
    return call.result;
  }
}

// Evaluates f: true when it finished without MathError and without raising
// invalid operation, division by zero or overflow. The flags are read once,
// after f; nothing is saved or cleared before it. An error flag found then may
// have been raised before f, by code that leaves what it raises (the display,
// the sound device, formatting): the flags are cleared and f runs once more,
// and only an error of its own counts. So f must compute its results from
// inputs it does not change, and do nothing else. The error flags are clear
// afterwards; exceptions other than MathError pass through.
bool SucceedsCall(void (*fn)(void*), void* context);

template <class F>
bool Succeeds(F&& f) {
  return SucceedsCall([](void* c) { (*static_cast<std::remove_reference_t<F>*>(c))(); }, &f);
}

// Restores the floating-point status flags of its construction when it ends.
class FlagsKeeper {
 public:
  FlagsKeeper();
  ~FlagsKeeper();
  FlagsKeeper(const FlagsKeeper&) = delete;
  FlagsKeeper& operator=(const FlagsKeeper&) = delete;

 private:
  int savedRaised_;
};

}  // namespace tabulex::mathguard
