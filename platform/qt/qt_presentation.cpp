// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_presentation.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>

#include "platform/qt/qt_font.h"

namespace tabulex::platform::qt {

namespace {

// Keeps each window's own font and colours and resolves the missing ones through the chain of
// owners. A setter stores the value first, then shows the window anew and walks down its
// dependents, since showing reads the value back through the queries. Owners and dependents hold
// plain pointers to each other, which the constructor and destructor keep in step.
size_t RoleIndex(ColourRole role) { return role == ColourRole::Foreground ? 0 : 1; }

QColor ToQColor(Colour colour) {
  return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

}  // namespace

QtPresentation::QtPresentation(QtPresentation* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->dependents_.push_back(this);
}

QtPresentation::~QtPresentation() {
  // Unlinks both ways, so that neither side follows a pointer to a destroyed window. Dependents
  // that outlive their owner are not shown anew here; later queries on them simply end with their
  // own values.
  if (owner_ != nullptr) std::erase(owner_->dependents_, this);
  for (QtPresentation* dependent : dependents_) dependent->owner_ = nullptr;
}

void QtPresentation::SetFont(std::string_view font) {
  // An empty text is stored as a value too: it gives the default font and stops the fallback to
  // the owner.
  font_ = std::string(font);
  ShowFontHere();
}

std::optional<std::string> QtPresentation::QueryFont() const {
  if (font_) return font_;
  return owner_ != nullptr ? owner_->QueryFont() : std::nullopt;
}

void QtPresentation::SetColour(ColourRole role, Colour colour) {
  colours_[RoleIndex(role)] = colour;
  ShowColoursHere();
}

std::optional<Colour> QtPresentation::QueryColour(ColourRole role) const {
  if (const auto& own = colours_[RoleIndex(role)]) return own;
  return owner_ != nullptr ? owner_->QueryColour(role) : std::nullopt;
}

void QtPresentation::ShowPresentation() {
  ShowFont(FontFromText(QueryFont()));
  ShowColours(QueryColour(ColourRole::Foreground), QueryColour(ColourRole::Background));
}

// A window's change shows on the windows that fall back on it; one with a
// value of its own shows the same as before.
void QtPresentation::ShowFontHere() {
  ShowFont(FontFromText(QueryFont()));
  for (QtPresentation* dependent : dependents_) {
    // Skipping a dependent skips its whole branch, as the windows below it resolve to its font or
    // one nearer.
    if (!dependent->font_) dependent->ShowFontHere();  // one of its own stays as it was
  }
}

void QtPresentation::ShowColoursHere() {
  ShowColours(QueryColour(ColourRole::Foreground), QueryColour(ColourRole::Background));
  for (QtPresentation* dependent : dependents_) {
    // Only a window with both colours is unaffected. One with its own foreground alone may still
    // take its background from here.
    if (!dependent->colours_[0] || !dependent->colours_[1]) dependent->ShowColoursHere();
  }
}

void ShowColoursOn(QWidget& widget, std::optional<Colour> foreground,
                   std::optional<Colour> background) {
  // Starts from the application's palette, not the widget's current one, so colours from an
  // earlier call do not linger when one is now absent.
  QPalette palette = QApplication::palette(&widget);
  if (foreground) {
    const QColor colour = ToQColor(*foreground);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      palette.setColor(role, colour);
    }
  }
  if (background) {
    const QColor colour = ToQColor(*background);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
      palette.setColor(role, colour);
    }
  }
  widget.setPalette(palette);
  widget.setAutoFillBackground(background.has_value());
}

}  // namespace tabulex::platform::qt
