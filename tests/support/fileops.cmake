# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# File operations: line reading, open modes, names, buffered writes, the
# reasons of failures, unnamed files, locks and links; with failing system
# calls where a test needs them (fileops_faults.cpp).
tabulex_add_test(fileops_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fileops_test.cpp ${CMAKE_CURRENT_LIST_DIR}/fileops_faults.cpp
  LIBS tabulex_support
  LABELS unit)
