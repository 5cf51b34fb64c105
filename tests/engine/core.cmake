# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Calculator core: state, key loop, options, settings, number entry and the
# stack display. Every test runs the engine in its own CalcTask.
tabulex_add_test(engine_core_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/calculator_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/entry_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/stack_display_test.cpp
  LIBS tabulex_engine
  LABELS unit concurrency)

# Its own binary: it fills the task registry.
tabulex_add_test(engine_no_task_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/feeder_test.cpp
  LIBS tabulex_engine
  LABELS unit concurrency)
