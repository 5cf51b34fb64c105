# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The operating-system layer.
tabulex_add_test(platform_os_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/os_test.cpp
  LIBS tabulex_platform
  LABELS unit concurrency)
