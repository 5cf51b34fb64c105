// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WindowWork: what a caller hands to the window thread and waits for.

#include <memory>
#include <type_traits>

namespace tabulex::platform {

// Work handed to the window thread while its caller waits: a reference to
// something callable that lives as long as the call (a lambda written in
// the call's arguments does). It owns nothing and allocates nothing, since
// display updates pass through it several times a key.
class WindowWork {
 public:
  template <typename F>
  requires(!std::is_same_v<std::decay_t<F>, WindowWork> && std::is_invocable_v<F&>)
      WindowWork(F&& f)  // NOLINT(google-explicit-constructor): a lambda converts
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* object) { (*static_cast<std::remove_reference_t<F>*>(object))(); }) {}
  void operator()() const { call_(object_); }

 private:
  void* object_;
  void (*call_)(void*);
};

}  // namespace tabulex::platform
