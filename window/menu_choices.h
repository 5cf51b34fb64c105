// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of the popup menu's choices hold: the entry mode, number base,
// number field, angle unit and key click that the calculator has set.

#include <vector>

#include "engine/calc_options.h"
#include "platform/window_system.h"

namespace tabulex {

// The menu commands of the settings that hold, one per option submenu, in
// menu order (mode, base, field, angle, click). A base the menu does not
// offer (only a settings file can set one) has none.
std::vector<platform::CommandId> HoldingChoices(const CalcOptions& options);

}  // namespace tabulex
