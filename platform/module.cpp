// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace tabulex::platform {

std::unique_ptr<SharedLibrary> SharedLibrary::Load(const std::string& nameOrPath) {
  // RTLD_NOW resolves the library's function symbols here, so one that cannot be satisfied gives
  // null now instead of failing at a later call.
  void* handle = ::dlopen(nameOrPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

// An address got from FindRoutine must not be used after this, since the library may no longer be
// mapped.
SharedLibrary::~SharedLibrary() { ::dlclose(handle_); }

void* SharedLibrary::FindRoutine(const std::string& name) const {
  return ::dlsym(handle_, name.c_str());
}

std::string ProgramDirectory() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  // readlink writes no terminating null, so the length must come from its result.
  std::string file(path, static_cast<std::size_t>(n));
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return {};
  return file.substr(0, slash + 1);
}

}  // namespace tabulex::platform
