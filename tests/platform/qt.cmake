# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Qt window system, on Qt's offscreen platform (no display needed).
tabulex_add_test(platform_qt_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qt_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/settling_placement_test.cpp
  LIBS tabulex_platform_qt_probe tabulex_platform_qt
  LABELS qt)
set_tests_properties(platform_qt_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
