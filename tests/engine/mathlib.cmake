# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The function library and value formatting: pure functions, no engine task.
tabulex_add_test(mathlib_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mathlib_test.cpp
  LIBS tabulex_engine
  LABELS unit)

tabulex_add_test(format_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/format_test.cpp
  LIBS tabulex_engine
  LABELS unit)

tabulex_add_test(accuracy_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/accuracy_test.cpp
  LIBS tabulex_engine
  LABELS unit)

tabulex_add_test(exponent_format_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/exponent_format_test.cpp
  LIBS tabulex_engine
  LABELS unit)
