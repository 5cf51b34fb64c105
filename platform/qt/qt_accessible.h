// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What assistive technology reads from a label. Qt's own accessible label
// offers its text only as the name, which the control's accessible name
// replaces; ours keeps the name and offers the text as accessible text, as an
// entry field does, so that a screen reader can read every pane.

#include <QLabel>
#include <QString>

namespace tabulex::platform::qt {

// Installs the accessible label for every QLabel. Needs the QApplication.
void InstallAccessibleLabels();

// Tells assistive technology that a label's text changed from before.
void AnnounceTextChange(QLabel& label, const QString& before);

}  // namespace tabulex::platform::qt
