// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/exception_report.h"

#include "support/version.h"

#include "platform/module.h"

namespace tabulex {

// Finds two C routines in a shared library at run time and calls them for each registration a task
// passes in. Load has to come before Hook; until it has stored install_, Hook returns false
// without calling out.
ExceptionReporter::ExceptionReporter() = default;
// Defined here because unique_ptr needs the complete SharedLibrary to delete it.
ExceptionReporter::~ExceptionReporter() = default;

void ExceptionReporter::Load(const std::string& library) {
  if (attempted_.exchange(true)) return;
  library_ = platform::SharedLibrary::Load(library);
  if (!library_ && library.find('/') == std::string::npos) {
    const std::string directory = platform::ProgramDirectory();
    if (!directory.empty()) library_ = platform::SharedLibrary::Load(directory + library);
  }
  if (!library_) return;
  auto install = reinterpret_cast<InstallRoutine>(library_->FindRoutine(ExceptionReportInstall));
  if (!install) {
    library_.reset();
    return;
  }
  uninstall_ = reinterpret_cast<UninstallRoutine>(library_->FindRoutine(ExceptionReportUninstall));
  // Stored last: a task that reads a non-null install_ then also sees library_ and uninstall_ as
  // set above.
  install_.store(install);
}

bool ExceptionReporter::Hook(ExceptionRegistration& registration) {
  InstallRoutine install = install_.load();
  if (!install) return false;
  if (install(&registration, ExceptionReportOptions, VersionBanner.data()) == 0) return true;
  install_.store(nullptr);  // refused: no later task tries again
  return false;
}

void ExceptionReporter::Unhook(ExceptionRegistration& registration) {
  if (uninstall_) uninstall_(&registration);
}

ExceptionReporter& ProcessExceptionReporter() {
  // Never deleted, so tasks still running during process exit can use it.
  static ExceptionReporter* const reporter = new ExceptionReporter;
  return *reporter;
}

}  // namespace tabulex
