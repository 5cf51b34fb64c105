// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file over one run of the program: read once when the run
// starts, written back once when it ends. Everything the run keeps (the
// engine's options and registers, the pane settings, the window's place) is
// written into the one handle opened at the start, and Save puts it all on
// the disk in one replacement of the file, so that a run cut short during
// the save leaves either the old file or the whole new one.
//
// A missing file is made by the save, not at the start: a run that cannot
// save leaves no empty file behind.

#include <string>

#include "settings/ini.h"

namespace tabulex {

class RunSettings {
 public:
  // Opens fileName in the profile store, or, when it is missing, starts a
  // new one; nothing is written yet.
  explicit RunSettings(std::string fileName);
  // Closes the handle if Save has not (what was written into it is then
  // written back as Save would).
  ~RunSettings();
  RunSettings(const RunSettings&) = delete;
  RunSettings& operator=(const RunSettings&) = delete;

  const std::string& FileName() const { return fileName_; }
  // Null when the file could be neither opened nor created: reads give the
  // defaults, writes do nothing, and Save reports why.
  IniHandle Handle() const { return handle_; }

  // Writes back what was written into the handle and closes it. False when
  // the file on disk was left as it was (or nothing could be written at
  // all); reason then gets the system's reason ("No space left on device").
  // Only the first call saves; a later one tells its result again.
  bool Save(std::string& reason);

 private:
  std::string fileName_;
  IniHandle handle_ = nullptr;
  TextIniError openError_;  // why there is no handle
  bool closed_ = false;
  bool saved_ = false;
  std::string reason_;
};

}  // namespace tabulex
