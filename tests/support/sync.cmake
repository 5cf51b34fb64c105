# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Locks, semaphores, task control, key buffer and trace.
set(_support_tests ${CMAKE_CURRENT_SOURCE_DIR})

tabulex_add_test(support_sync_test
  SOURCES
    ${_support_tests}/locks_test.cpp
    ${_support_tests}/tasks_test.cpp
    ${_support_tests}/keybuffer_test.cpp
    ${_support_tests}/trace_test.cpp
  LIBS tabulex_support
  LABELS unit concurrency)

tabulex_add_test(support_sync_stress_test
  SOURCES ${_support_tests}/sync_stress_test.cpp
  LIBS tabulex_support
  LABELS unit concurrency stress)

# A stand-in crash reporter, built next to the test that loads it.
add_library(tabulex_exception_probe MODULE ${_support_tests}/exception_probe.cpp)
set_target_properties(tabulex_exception_probe PROPERTIES
  PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
tabulex_add_test(support_exception_report_test
  SOURCES ${_support_tests}/exception_report_test.cpp
  LIBS tabulex_support
  LABELS unit concurrency)
add_dependencies(support_exception_report_test tabulex_exception_probe)
