// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What assistive technology reads from the program's windows.
//
// A label: Qt's own accessible label offers its text only as the name, which
// the control's accessible name replaces; ours keeps the name and offers the
// text as accessible text, as an entry field does, so that a screen reader
// can read every pane. A label may offer a press action.
//
// A top-level window: the role it is given (the main window a frame, the
// windows opened beside it dialogs), and its controls in reading order, top
// to bottom and left to right within a row, whatever order they were made in.

#include <QLabel>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace tabulex::platform::qt {

// Installs the accessible labels and windows. Needs the QApplication.
void InstallAccessibleInterfaces();

enum class WindowRole : uint8_t { Frame, Dialog };
// The role of a top-level window; a window without one keeps Qt's.
void SetWindowRole(QWidget& window, WindowRole role);

// Lets assistive technology press the label: press runs on the window thread
// for each press.
void OfferPressAction(QLabel& label, std::function<void()> press);

// Tells assistive technology that a label's text changed from before.
void AnnounceTextChange(QLabel& label, const QString& before);

}  // namespace tabulex::platform::qt
