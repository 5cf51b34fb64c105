// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Presentation parameters of one window on Qt: the font text and colours it
// was given, the owner it falls back on (a control's dialog, a menu's
// dialog), and the windows that fall back on it, which are shown anew when it
// changes. What a window shows is what QueryFont and QueryColour give.

#include <QFont>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace tabulex::platform::qt {

class QtPresentation : public virtual Presentable {
 public:
  explicit QtPresentation(QtPresentation* owner);
  ~QtPresentation() override;
  QtPresentation(const QtPresentation&) = delete;
  QtPresentation& operator=(const QtPresentation&) = delete;

  void SetFont(std::string_view font) override;
  std::optional<std::string> QueryFont() const override;
  void SetColour(ColourRole role, Colour colour) override;
  std::optional<Colour> QueryColour(ColourRole role) const override;

 protected:
  // Shows the font and colours that now hold. Derived classes call it once
  // they are made, since it calls ShowFont and ShowColours.
  void ShowPresentation();
  // The window this one falls back on; null once it is gone.
  QtPresentation* Owner() const { return owner_; }
  virtual void ShowFont(const QFont& font) = 0;
  virtual void ShowColours(std::optional<Colour> foreground, std::optional<Colour> background) = 0;

 private:
  void ShowFontHere();
  void ShowColoursHere();

  QtPresentation* owner_;
  std::vector<QtPresentation*> dependents_;
  std::optional<std::string> font_;
  std::optional<Colour> colours_[2];
};

// Gives a widget the colours: foreground as its text colours, background as
// the colours it fills with (filled only when there is one).
void ShowColoursOn(QWidget& widget, std::optional<Colour> foreground,
                   std::optional<Colour> background);

}  // namespace tabulex::platform::qt
