// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Optional shared libraries: load one by name (searched the system's way) or
// by file path, look up a routine by name. A missing library or routine is an
// ordinary answer (null), not an error.

#include <memory>
#include <string>

namespace tabulex::platform {

class SharedLibrary {
 public:
  // nameOrPath without a slash is searched on the library path; with one it
  // is a file. Null when it cannot be loaded.
  static std::unique_ptr<SharedLibrary> Load(const std::string& nameOrPath);
  ~SharedLibrary();  // unloads the library
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The routine's address, or null when the library has none of that name.
  void* FindRoutine(const std::string& name) const;

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

// The directory of the running program's file, ending in '/'; empty when it
// cannot be found.
std::string ProgramDirectory();

}  // namespace tabulex::platform
