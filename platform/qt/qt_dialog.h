// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialogs on Qt Widgets: the window of a dialog template with its controls,
// their positions flipped from the interface's y-up coordinates, the input
// that goes to the dialog's handler, and the window's place on the desktop;
// the main window and the windows that ShowModelessDialog opens on their own
// alike.

#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_drop.h"
#include "platform/qt/qt_presentation.h"
#include "platform/qt/settling_placement.h"
#include "platform/window_system.h"

class QKeyEvent;

namespace tabulex::platform::qt {

// The layout counts 26 pixels above the dialog's top line for the classic
// title bar and border; the window manager draws its own title bar, so the
// client area is the layout's height less 20, which leaves 6 pixels above the
// top line.
constexpr int32_t ClassicTitleBarHeight = 20;

// Template dialog units in pixels: a horizontal unit is a quarter of the
// font's average character width, a vertical one an eighth of its height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int32_t X(int32_t units) const { return (units * aveCharWidth_ + 2) / 4; }
  int32_t Y(int32_t units) const { return (units * charHeight_ + 4) / 8; }
  Rect ToPixels(int16_t x, int16_t y, int16_t cx, int16_t cy) const {
    return {X(x), Y(y), X(cx), Y(cy)};
  }

 private:
  int32_t aveCharWidth_;
  int32_t charHeight_;
};

// A y-up rectangle of a client area clientHeight pixels high, in Qt's y-down
// coordinates.
QRect FlipRect(const Rect& rect, int32_t clientHeight);

// The y-down bottom edge of the virtual desktop, from which desktop positions
// count up.
int DesktopBottom();

// The widget of a template control: a label for static text, a read-only
// entry field without a caret; neither takes the focus unless it is to hold
// it (QtControl::HoldFocus).
QWidget* MakeControlWidget(const ControlTemplate& control, QWidget* parent);

class QtDialog;

class QtControl final : public Control, public QtPresentation {
 public:
  QtControl(QtDialog& dialog, const ControlTemplate& t, const DialogUnits& units);

  ControlId Id() const override { return id_; }
  void SetText(std::string_view text) override;
  std::string Text() const override;
  FontMetrics QueryFontMetrics() const override;
  bool ConvertWorldToDevice(std::span<Point> points) const override;
  void SetPosition(const Rect& rect) override;
  void SetAccessibleName(std::string_view name) override;
  void SetAccessibleDescription(std::string_view description) override;
  void OfferPressAction() override;
  void HoldFocus() override;
  void ShowInverted(bool on) override;

  QWidget* Widget() const { return widget_; }
  Rect Position() const { return position_; }
  // Places the widget for a client area of that height.
  void Place(int32_t clientHeight);

 protected:
  void ShowFont(const QFont& font) override;
  void ShowColours(std::optional<Colour> foreground, std::optional<Colour> background) override;

 private:
  // Gives the widget the colours last shown, exchanged while inverted.
  void ShowColoursNow();

  QtDialog& dialog_;
  const ControlId id_;
  QPointer<QWidget> widget_;
  Rect position_;
  std::optional<Colour> foreground_;  // as the presentation parameters last said
  std::optional<Colour> background_;
  bool inverted_ = false;
};

// The dialog's top-level window. Input, its own and its controls', goes to
// the dialog; a control may hold the focus, but takes no key itself.
class DialogWindow final : public QWidget {
 public:
  explicit DialogWindow(QtDialog* dialog);
  // The dialog is gone; the window only waits to be deleted.
  void Detach() { dialog_ = nullptr; }
  // True while the window is handling an event (it cannot be deleted then).
  bool Busy() const { return busy_ > 0; }
  // The frame that marks the window as a drop target.
  void SetDropEmphasis(bool on);
  bool DropEmphasis() const { return dropEmphasis_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The control whose widget is at that point of the window, or
  // DialogBackground.
  ControlId ControlAt(QPoint at) const;
  // A key event of the window or of a control goes to the dialog; true when
  // the event was a key.
  bool TakeKey(const QEvent& event);

  // What is dragged over the window: a font or colour, which the window
  // takes itself; something the handler takes (text); or something refused.
  enum class Drag : uint8_t { None, Look, Taken, Refused };

  QtDialog* dialog_;
  int busy_ = 0;
  bool dropEmphasis_ = false;
  Drag drag_ = Drag::None;
};

class QtDialog final : public Dialog, public QtPresentation {
 public:
  // role: what the window is to assistive technology (a frame, or a dialog
  // such as the quick help).
  explicit QtDialog(const DialogTemplate& t, WindowRole role = WindowRole::Frame);
  ~QtDialog() override;

  Control* ControlFromId(ControlId id) override { return Find(id); }
  void SetSize(int32_t cx, int32_t cy) override;
  Rect Frame() const override;
  void MoveTo(Point p) override;
  FontMetrics QueryFontMetrics() const override;
  void Show() override;
  void SetHandler(DialogHandler* handler) override { handler_ = handler; }
  void SetDropEmphasis(bool on) override { window_->SetDropEmphasis(on); }

  QtControl* Find(ControlId id);
  DialogWindow* Window() const { return window_; }
  DialogHandler* Handler() const { return handler_; }
  int32_t ClientHeight() const { return clientHeight_; }
  // True until a placement asked for before the first show has been made
  // again with the window manager's frame (or given up for someone else's).
  bool PlacementPending() const { return settling_.Wanted().has_value(); }

  // Input from the window.
  void KeyPressed(const QKeyEvent& event);
  void KeyReleased(const QKeyEvent& event);
  // Input that ends a press of Ctrl alone: the window lost the keyboard.
  void OtherInput() { ctrlAlone_ = false; }
  void ButtonDown(Qt::MouseButton button, ControlId control);
  void CloseAsked();
  void Shown();
  // The window system moved the window (whoever asked it to).
  void WindowMoved();
  // Something is dragged over the window: true when the handler takes it.
  bool DragOver(bool isText);
  void DragLeft();
  void TextDropped(const QString& text);
  // A font or colour dropped on the control (or the background), with Ctrl
  // held or not.
  void LookDropped(ControlId control, const DroppedLook& look, bool ctrlHeld);
  // The control whose widget that is, or DialogBackground.
  ControlId ControlOf(const QObject* widget) const;

 protected:
  void ShowFont(const QFont& font) override;
  void ShowColours(std::optional<Colour> foreground, std::optional<Colour> background) override;

 private:
  QMargins FrameMargins() const;
  // Puts the frame's lower-left corner at p (desktop, y up).
  void PlaceFrame(Point p);
  void SettlePlacement();
  // Where the X server has the client area now (y down); nothing off X11.
  std::optional<QPoint> PlaceOnTheServer() const;
  // The client area is at client (y down), as reported or asked for.
  void HeardPlace(const QPoint& client);

  DialogWindow* window_;
  std::vector<std::unique_ptr<QtControl>> controls_;
  DialogHandler* handler_ = nullptr;
  bool ctrlAlone_ = false;  // Ctrl is down and nothing else was pressed since
  int32_t clientHeight_ = 0;
  bool shownOnce_ = false;
  SettlingPlacement settling_;  // the place asked for until the frame is known
  QTimer settleTimer_;
};

}  // namespace tabulex::platform::qt
