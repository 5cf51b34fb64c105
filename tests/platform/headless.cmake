# SPDX-FileCopyrightText: 2026 The Tabulex developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The headless window system and the counting sound device.
tabulex_add_test(platform_headless_test
  SOURCES headless_test.cpp
  LIBS tabulex_platform
  LABELS unit concurrency)
