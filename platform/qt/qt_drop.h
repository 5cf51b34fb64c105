// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts and colours dropped on a window: the window system's own business,
// as a palette's drops are. A colour comes as Qt's and KDE's colour pickers
// drag one (application/x-color), a font as its text under a type of our own
// (FontMimeType); either goes onto the window it is dropped on, and the
// dialog's handler hears of it once it is there. Plain text is the handler's
// to type in. A drag that offers a colour or a font besides its text (KDE's
// colour drags carry the colour's name as text) counts as the colour or font.

#include <QDropEvent>
#include <QMimeData>
#include <optional>
#include <string>

#include "platform/window_system.h"

namespace tabulex::platform::qt {

// True when the drag offers a colour or a font, whether or not the data
// turns out to be usable at the drop.
bool OffersLook(const QMimeData& data);

// True when the drag offers plain text to type in: text/plain, and not a
// file or a link (text/uri-list), even when it offers text beside it (a file
// manager's drag does; Qt's hasText answers yes to a list of URLs alone).
bool OffersTypedText(const QMimeData& data);

// What a drop carries: a colour or a font text, never both (a colour first).
struct DroppedLook {
  std::optional<Colour> colour;
  std::optional<std::string> font;
};

// Reads the drop's data once (from another program it is fetched on each
// read); nullopt when neither a usable colour nor a usable font text is in
// it. A font text is taken up to a NUL; an empty one, one longer than
// MaxDroppedFontBytes or one with a line end or other control character is
// not usable.
std::optional<DroppedLook> LookOf(const QMimeData& data);

// Whether Ctrl is held at the drop: as the drop event has it, or as the
// keyboard has it now (the event's modifiers come from the program the drag
// started in when it is another one).
bool CtrlHeldAt(const QDropEvent& event);

// A colour as a background, or with foreground as the text colour; a font as
// the window's font.
void ApplyLook(Presentable& target, const DroppedLook& look, bool foreground);

// Accepts the drag or drop as a copy, the only action a palette's drop has.
void AcceptAsCopy(QDropEvent& event);

}  // namespace tabulex::platform::qt
