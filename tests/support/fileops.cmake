# SPDX-License-Identifier: GPL-3.0-or-later
# File operations: line reading, open modes, names, buffered writes.
tabulex_add_test(fileops_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fileops_test.cpp
  LIBS tabulex_support
  LABELS unit)
