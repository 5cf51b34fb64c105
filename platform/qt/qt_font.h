// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Font texts as real fonts, and the metrics the layout takes from them.

#include <QFont>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system.h"

namespace tabulex::platform::qt {

// The application's default font with every attribute set, so that a widget
// given it shows it instead of inheriting its parent's font.
QFont DefaultFont();

// The nearest installed font to a font text: its point size, a family of its
// face (an equivalent for the classic face names; a family of the same kind
// when the face is not installed) and its style words. An empty text, or
// none, is the default font.
QFont FontFromText(std::string_view text);
QFont FontFromText(const std::optional<std::string>& text);

// The metrics of a font in pixels.
FontMetrics MetricsOf(const QFont& font);

}  // namespace tabulex::platform::qt
