// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_dialog.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_font.h"
#include "platform/qt/x11_display.h"

namespace tabulex::platform::qt {

namespace {

// How often the frame margins are looked at while the window's place settles
// after the first show (SettlingPlacement counts the ticks).
constexpr int SettleIntervalMs = 50;

// What this thread has asked of the X server goes to it now, not when the
// event loop next waits. (The offscreen platform answers as X11 too, without
// a connection.)
void FlushToTheServer() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 != nullptr && x11->connection() != nullptr) FlushX11Connection(x11->connection());
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::Alignment AlignmentOf(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case TextAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlignment::Centre: break;
  }
  return Qt::AlignHCenter | Qt::AlignVCenter;
}

Qt::WindowFlags WindowFlagsOf(uint32_t frame) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if ((frame & frame_style::TitleBar) != 0) flags |= Qt::WindowTitleHint;
  if ((frame & frame_style::SystemMenu) != 0) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  if ((frame & frame_style::MinimiseButton) != 0) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  aveCharWidth_ = metrics.averageCharWidth();
  charHeight_ = metrics.height();
}

QRect FlipRect(const Rect& rect, int32_t clientHeight) {
  return QRect(rect.x, clientHeight - rect.y - rect.cy, rect.cx, rect.cy);
}

int DesktopBottom() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 0;
  const QRect desktop = screen->virtualGeometry();
  return desktop.y() + desktop.height();
}

QWidget* MakeControlWidget(const ControlTemplate& control, QWidget* parent) {
  QWidget* widget = nullptr;
  if (control.controlClass == ControlClass::EntryField) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    // No frame: the field is exactly its rectangle, in line with its label,
    // and drawing it costs no frame on every change of its text.
    edit->setFrame(false);
    edit->setAlignment(AlignmentOf(control.alignment));
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);  // drops go to the window
    edit->setText(FromUtf8(control.text));
    widget = edit;
  } else {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAlignment(AlignmentOf(control.alignment));
    label->setText(FromUtf8(control.text));
    widget = label;
  }
  widget->setFocusPolicy(Qt::NoFocus);
  widget->setVisible((control.style & control_style::Visible) != 0);
  return widget;
}

// --- QtControl -------------------------------------------------------------

QtControl::QtControl(QtDialog& dialog, const ControlTemplate& t, const DialogUnits& units)
    : QtPresentation(&dialog),
      dialog_(dialog),
      id_(t.id),
      widget_(MakeControlWidget(t, dialog.Window())),
      position_(units.ToPixels(t.x, t.y, t.cx, t.cy)) {
  widget_->installEventFilter(dialog.Window());
  ShowPresentation();
}

void QtControl::SetText(std::string_view text) {
  if (widget_ == nullptr) return;
  const QString shown = FromUtf8(text);
  if (auto* label = qobject_cast<QLabel*>(widget_.data())) {
    const QString before = label->text();
    if (before == shown) return;
    label->setText(shown);
    AnnounceTextChange(*label, before);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget_.data())) {
    if (edit->text() != shown) edit->setText(shown);
  }
}

std::string QtControl::Text() const {
  if (auto* label = qobject_cast<QLabel*>(widget_.data())) return label->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(widget_.data())) return edit->text().toStdString();
  return {};
}

FontMetrics QtControl::QueryFontMetrics() const {
  return MetricsOf(widget_ != nullptr ? widget_->font() : DefaultFont());
}

// Qt lays out in device-independent pixels and scales what it draws, so the
// layout's pixels are already the device's.
bool QtControl::ConvertWorldToDevice(std::span<Point>) const { return true; }

void QtControl::SetPosition(const Rect& rect) {
  position_ = rect;
  Place(dialog_.ClientHeight());
}

void QtControl::Place(int32_t clientHeight) {
  if (widget_ == nullptr) return;
  const QRect place = FlipRect(position_, clientHeight);
  // A control's size is its layout rectangle's, and fixed: a new text then
  // asks the dialog for no new layout (the dialog has none to redo), which
  // would cost a posted event and a wake of the window thread per text.
  widget_->setFixedSize(place.size());
  widget_->move(place.topLeft());
  // Above the labels it may overlap, so that the mouse selects its text.
  if (qobject_cast<QLineEdit*>(widget_.data()) != nullptr) widget_->raise();
}

void QtControl::SetAccessibleName(std::string_view name) {
  if (widget_ != nullptr) widget_->setAccessibleName(FromUtf8(name));
}

void QtControl::SetAccessibleDescription(std::string_view description) {
  if (widget_ != nullptr) widget_->setAccessibleDescription(FromUtf8(description));
}

// A press comes to the dialog the way a click of button 1 does.
void QtControl::OfferPressAction() {
  auto* label = qobject_cast<QLabel*>(widget_.data());
  if (label == nullptr) return;
  const ControlId id = id_;
  QtDialog* dialog = &dialog_;
  qt::OfferPressAction(*label, [dialog, id] { dialog->ButtonDown(Qt::LeftButton, id); });
}

// The window hands the focus on to the control; the window's event filter
// still takes every key the control gets.
void QtControl::HoldFocus() {
  if (widget_ == nullptr) return;
  widget_->setFocusPolicy(Qt::StrongFocus);
  dialog_.Window()->setFocusProxy(widget_);
  widget_->setFocus(Qt::OtherFocusReason);
}

void QtControl::ShowFont(const QFont& font) {
  if (widget_ != nullptr) widget_->setFont(font);
}

void QtControl::ShowColours(std::optional<Colour> foreground, std::optional<Colour> background) {
  foreground_ = foreground;
  background_ = background;
  ShowColoursNow();
}

// The change is on the screen when this returns, so that a flash lasts as
// long as its caller waits, also when this thread is slow to get back to its
// event loop (which would paint both changes at once).
void QtControl::ShowInverted(bool on) {
  if (on == inverted_) return;
  inverted_ = on;
  ShowColoursNow();
  if (widget_ == nullptr || !widget_->isVisible()) return;
  widget_->repaint();
  FlushToTheServer();
}

// Inverted, the text takes the colour the control fills with and the fill
// the text's, whether they come from the presentation parameters or from the
// style: an entry field's are its text and base colours, a label's its
// window text and window colours.
void QtControl::ShowColoursNow() {
  if (widget_ == nullptr) return;
  ShowColoursOn(*widget_, foreground_, background_);
  if (!inverted_) return;
  const bool entry = qobject_cast<QLineEdit*>(widget_.data()) != nullptr;
  const QPalette upright = widget_->palette();
  const QColor text = upright.color(entry ? QPalette::Text : QPalette::WindowText);
  const QColor fill = upright.color(entry ? QPalette::Base : QPalette::Window);
  QPalette inverted = upright;
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    inverted.setColor(role, fill);
  }
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
    inverted.setColor(role, text);
  }
  widget_->setPalette(inverted);
  widget_->setAutoFillBackground(true);
}

// --- DialogWindow ------------------------------------------------------------

namespace {

// Counts the events a window is in the middle of.
class BusyScope {
 public:
  explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
  ~BusyScope() { --busy_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int& busy_;
};

}  // namespace

DialogWindow::DialogWindow(QtDialog* dialog) : dialog_(dialog) {
  setFocusPolicy(Qt::StrongFocus);
  setContextMenuPolicy(Qt::PreventContextMenu);
  setAcceptDrops(true);
}

void DialogWindow::SetDropEmphasis(bool on) {
  if (on == dropEmphasis_) return;
  dropEmphasis_ = on;
  update();
}

void DialogWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!dropEmphasis_) return;
  constexpr int Width = 2;
  QPainter painter(this);
  QPen pen(palette().color(QPalette::Highlight), Width);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.drawRect(QRectF(rect()).adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0));
}

// A font or colour dragged over the window is the window's own: it goes onto
// the control it is dropped on, and the handler hears only that it is there.
// The handler hears of anything else dragged over the window and takes what it
// can drop. What it does not take is followed all the same (accepted, with no
// action to drop it), so that the handler hears when it leaves.
void DialogWindow::dragEnterEvent(QDragEnterEvent* event) {
  BusyScope busy(busy_);
  const QMimeData& data = *event->mimeData();
  if (dialog_ == nullptr) {
    drag_ = Drag::Refused;
  } else if (OffersLook(data)) {
    drag_ = Drag::Look;
  } else {
    drag_ = dialog_->DragOver(OffersTypedText(data)) ? Drag::Taken : Drag::Refused;
  }
  dragMoveEvent(event);
}

void DialogWindow::dragMoveEvent(QDragMoveEvent* event) {
  switch (drag_) {
    case Drag::Look: AcceptAsCopy(*event); return;
    case Drag::Taken: event->acceptProposedAction(); return;
    case Drag::None:
    case Drag::Refused: break;
  }
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}

void DialogWindow::dragLeaveEvent(QDragLeaveEvent* event) {
  BusyScope busy(busy_);
  const Drag drag = std::exchange(drag_, Drag::None);
  if (dialog_ != nullptr && drag != Drag::Look) dialog_->DragLeft();
  event->accept();
}

void DialogWindow::dropEvent(QDropEvent* event) {
  BusyScope busy(busy_);
  const Drag drag = std::exchange(drag_, Drag::None);
  const QMimeData& data = *event->mimeData();
  if (dialog_ != nullptr && drag == Drag::Look) {
    const std::optional<DroppedLook> look = LookOf(data);
    if (!look) {
      event->ignore();
      return;
    }
    AcceptAsCopy(*event);
    dialog_->LookDropped(ControlAt(event->position().toPoint()), *look, CtrlHeldAt(*event));
    return;
  }
  if (dialog_ == nullptr || drag != Drag::Taken || !OffersTypedText(data)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  dialog_->TextDropped(data.text());
}

ControlId DialogWindow::ControlAt(QPoint at) const {
  QWidget* widget = childAt(at);
  while (widget != nullptr && widget->parentWidget() != this) widget = widget->parentWidget();
  return widget != nullptr && dialog_ != nullptr ? dialog_->ControlOf(widget) : DialogBackground;
}

bool DialogWindow::TakeKey(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
      if (dialog_ != nullptr) dialog_->KeyPressed(static_cast<const QKeyEvent&>(event));
      return true;
    case QEvent::KeyRelease:
      if (dialog_ != nullptr) dialog_->KeyReleased(static_cast<const QKeyEvent&>(event));
      return true;
    default: return false;
  }
}

// Keys are taken before QWidget::event, which would spend Tab on moving the
// focus; every key the window gets goes to the dialog.
bool DialogWindow::event(QEvent* event) {
  if (event->type() == QEvent::DeferredDelete) return QWidget::event(event);
  BusyScope busy(busy_);
  // Keys pressed and released elsewhere are not this window's.
  if (event->type() == QEvent::WindowDeactivate && dialog_ != nullptr) dialog_->OtherInput();
  if (dialog_ != nullptr && TakeKey(*event)) return true;
  if (event->type() == QEvent::Move && dialog_ != nullptr) {
    const bool handled = QWidget::event(event);
    dialog_->WindowMoved();
    return handled;
  }
  return QWidget::event(event);
}

namespace {

// Button 1 selects an entry field's text, as in any read-only entry field; the
// release makes the selection the primary one. The other buttons keep their
// meaning there, and a label selects nothing.
bool SelectsText(const QObject* control, const QMouseEvent& event) {
  if (qobject_cast<const QLineEdit*>(control) == nullptr) return false;
  return event.type() == QEvent::MouseMove ? event.buttons() == Qt::LeftButton
                                           : event.button() == Qt::LeftButton;
}

}  // namespace

// The controls' input: keys as the window's (the control holding the focus
// gets them first), buttons with the control's id. Beyond that a control
// keeps none of it, but for the mouse selecting an entry field's text (which
// types nothing).
bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  BusyScope busy(busy_);
  if (dialog_ == nullptr) return false;
  if (TakeKey(*event)) return true;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {  // the second press of a double click
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      dialog_->ButtonDown(mouse.button(), dialog_->ControlOf(watched));
      return !SelectsText(watched, mouse);
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: return !SelectsText(watched, static_cast<const QMouseEvent&>(*event));
    case QEvent::ContextMenu:
    case QEvent::Wheel: return true;
    default: return false;
  }
}

void DialogWindow::mousePressEvent(QMouseEvent* event) {
  if (dialog_ != nullptr) dialog_->ButtonDown(event->button(), DialogBackground);
  event->accept();
}

// Qt gives the second press of a double click as a double-click event and
// not as a press; to the handler it is one more press.
void DialogWindow::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

// The window stays: whoever owns the dialog decides when it goes.
void DialogWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (dialog_ != nullptr) dialog_->CloseAsked();
}

void DialogWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (dialog_ != nullptr) dialog_->Shown();
}

// --- QtDialog ----------------------------------------------------------------

QtDialog::QtDialog(const DialogTemplate& t, WindowRole role)
    : QtPresentation(nullptr), window_(new DialogWindow(this)) {
  SetWindowRole(*window_, role);
  window_->setWindowFlags(WindowFlagsOf(t.frame));
  window_->setWindowTitle(FromUtf8(t.title));
  const DialogUnits units(DefaultFont());
  controls_.reserve(t.controls.size());
  for (const ControlTemplate& control : t.controls) {
    controls_.push_back(std::make_unique<QtControl>(*this, control, units));
  }
  ShowPresentation();
  SetSize(units.X(t.cx), units.Y(t.cy));
  // The template's place until the owner moves it elsewhere.
  MoveTo({units.X(t.x), units.Y(t.y)});

  settleTimer_.setInterval(SettleIntervalMs);
  QObject::connect(&settleTimer_, &QTimer::timeout, window_, [this] { SettlePlacement(); });
}

QtDialog::~QtDialog() {
  settleTimer_.stop();
  window_->Detach();
  controls_.clear();
  // A window in the middle of one of its events (its handler destroying the
  // dialog) goes once the event is over.
  if (window_->Busy()) {
    window_->hide();
    window_->deleteLater();
  } else {
    delete window_;
  }
}

QtControl* QtDialog::Find(ControlId id) {
  for (auto& control : controls_) {
    if (control->Id() == id) return control.get();
  }
  return nullptr;
}

ControlId QtDialog::ControlOf(const QObject* widget) const {
  for (const auto& control : controls_) {
    if (control->Widget() == widget) return control->Id();
  }
  return DialogBackground;
}

void QtDialog::SetSize(int32_t cx, int32_t cy) {
  const bool keepCorner = window_->isVisible() || settling_.Wanted().has_value();
  const Rect before = Frame();
  clientHeight_ = std::max(1, cy - ClassicTitleBarHeight);
  window_->setFixedSize(std::max(1, cx), clientHeight_);
  for (auto& control : controls_) control->Place(clientHeight_);
  if (keepCorner) PlaceFrame({before.x, before.y});
}

QMargins QtDialog::FrameMargins() const {
  const QWindow* handle = window_->windowHandle();
  return handle != nullptr && window_->isVisible() ? handle->frameMargins() : QMargins();
}

namespace {

qt::FrameMargins MarginsOf(const QMargins& m) { return {m.left(), m.top(), m.right(), m.bottom()}; }

Point PointOf(const QPoint& p) { return {p.x(), p.y()}; }

}  // namespace

Rect QtDialog::Frame() const {
  const QMargins margins = FrameMargins();
  const QRect client = window_->geometry();
  const int32_t cx = client.width() + margins.left() + margins.right();
  const int32_t cy = client.height() + margins.top() + margins.bottom();
  if (const std::optional<Point> wanted = settling_.Wanted()) return {wanted->x, wanted->y, cx, cy};
  return {client.x() - margins.left(), DesktopBottom() - (client.bottom() + 1 + margins.bottom()),
          cx, cy};
}

void QtDialog::PlaceFrame(Point p) {
  const QMargins margins = FrameMargins();
  const int clientBottom = DesktopBottom() - p.y - margins.bottom();
  const QPoint clientTopLeft(p.x + margins.left(), clientBottom - window_->height());
  // Told first: a shown window hears of its new place within setGeometry.
  settling_.Placed(PointOf(clientTopLeft), MarginsOf(margins));
  window_->setGeometry(QRect(clientTopLeft, window_->size()));
}

// Before the window is first shown its frame is not known; the placement is
// kept and made again once the window manager has put its frame around it.
void QtDialog::MoveTo(Point p) {
  settling_.Want(p);
  PlaceFrame(p);
}

void QtDialog::Shown() {
  if (shownOnce_) return;
  shownOnce_ = true;
  settling_.Shown();
  if (const std::optional<Point> wanted = settling_.Wanted()) PlaceFrame(*wanted);
  if (settling_.Active()) settleTimer_.start();
}

void QtDialog::SettlePlacement() {
  switch (settling_.Tick(MarginsOf(FrameMargins()))) {
    case SettlingPlacement::Step::PlaceAgain:
      // Someone's move that the window has not heard of yet (its report may
      // still be on its way, or lost: Qt asks where the window is when a
      // report comes, and the answer is this placement once it is made) is
      // known to the X server.
      if (const std::optional<QPoint> at = PlaceOnTheServer()) HeardPlace(*at);
      if (const std::optional<Point> wanted = settling_.Wanted()) PlaceFrame(*wanted);
      break;
    case SettlingPlacement::Step::Stop: settleTimer_.stop(); break;
    case SettlingPlacement::Step::Wait: break;
  }
}

std::optional<QPoint> QtDialog::PlaceOnTheServer() const {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return std::nullopt;
  const std::optional<X11Position> at =
      X11WindowPosition(x11->connection(), static_cast<uint32_t>(window_->winId()));
  if (!at) return std::nullopt;
  return QPoint(at->x, at->y);
}

// Someone else's move while the place settles is where the window stays; a
// placement of the dialog's that overtook it is undone.
void QtDialog::HeardPlace(const QPoint& client) {
  const std::optional<Point> back = settling_.Moved(PointOf(client), MarginsOf(FrameMargins()));
  if (back) window_->setGeometry(QRect(QPoint(back->x, back->y), window_->size()));
}

void QtDialog::WindowMoved() { HeardPlace(window_->geometry().topLeft()); }

FontMetrics QtDialog::QueryFontMetrics() const { return MetricsOf(window_->font()); }

void QtDialog::Show() {
  window_->show();
  window_->activateWindow();
  window_->setFocus(Qt::ActiveWindowFocusReason);
  // The request to map the window goes to the X server now, not when the
  // event loop next waits: the server and the window manager map it while
  // this thread goes on with the engine's first texts.
  FlushToTheServer();
}

void QtDialog::ShowFont(const QFont& font) { window_->setFont(font); }

void QtDialog::ShowColours(std::optional<Colour> foreground, std::optional<Colour> background) {
  ShowColoursOn(*window_, foreground, background);
}

namespace {

void Paste(DialogHandler& handler, QClipboard::Mode mode) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return;
  const QString text = clipboard->text(mode);
  if (!text.isEmpty()) handler.OnPasteText(text.toStdString());
}

}  // namespace

// Enter, Backspace, Esc and Tab arrive with their control codes whatever text
// the keyboard layout gives them; F1 is a key of its own. Ctrl alone, the
// Menu key and Shift+F10 open the menu; Ctrl+C and Ctrl+Insert copy,
// Shift+Insert and Ctrl+V paste the clipboard; any other key with Ctrl types
// nothing, and any other key counts when it types something.
void QtDialog::KeyPressed(const QKeyEvent& event) {
  if (handler_ == nullptr) return;
  if (event.key() != Qt::Key_Control) ctrlAlone_ = false;
  const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                          Qt::AltModifier | Qt::MetaModifier);
  switch (event.key()) {
    case Qt::Key_Control:
      // The menu opens when Ctrl comes up again with nothing pressed meanwhile.
      if (!event.isAutoRepeat()) ctrlAlone_ = true;
      return;
    case Qt::Key_Insert:
      if (held == Qt::ShiftModifier) Paste(*handler_, QClipboard::Clipboard);
      if (held == Qt::ControlModifier) handler_->OnCopyKey();
      return;
    case Qt::Key_Menu:
      if (!event.isAutoRepeat()) handler_->OnCtrlKey();
      return;
    case Qt::Key_F10:
      if (held == Qt::ShiftModifier && !event.isAutoRepeat()) handler_->OnCtrlKey();
      return;
    default: break;
  }
  if (held & Qt::ControlModifier) {
    if (held == Qt::ControlModifier && event.key() == Qt::Key_C) handler_->OnCopyKey();
    if (held == Qt::ControlModifier && event.key() == Qt::Key_V) {
      Paste(*handler_, QClipboard::Clipboard);
    }
    return;
  }
  switch (event.key()) {
    case Qt::Key_F1:
      if (!event.isAutoRepeat()) handler_->OnHelpKey();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter: handler_->OnCharacter(13); return;
    case Qt::Key_Backspace: handler_->OnCharacter(8); return;
    case Qt::Key_Escape: handler_->OnCharacter(27); return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: handler_->OnCharacter(9); return;
    default: break;
  }
  const QList<uint> code = event.text().toUcs4();
  if (!code.isEmpty()) handler_->OnCharacter(code.front());
}

void QtDialog::KeyReleased(const QKeyEvent& event) {
  if (handler_ == nullptr || event.key() != Qt::Key_Control || event.isAutoRepeat()) return;
  if (std::exchange(ctrlAlone_, false)) handler_->OnCtrlKey();
}

// Button 1 is the left button, button 2 the right one; the middle one pastes
// the primary selection, as X11 programs do.
void QtDialog::ButtonDown(Qt::MouseButton button, ControlId control) {
  ctrlAlone_ = false;
  if (handler_ == nullptr) return;
  if (button == Qt::LeftButton) handler_->OnButton1Down(control);
  if (button == Qt::RightButton) handler_->OnButton2Down(control);
  if (button == Qt::MiddleButton) Paste(*handler_, QClipboard::Selection);
}

bool QtDialog::DragOver(bool isText) {
  ctrlAlone_ = false;  // Ctrl held at a drop chooses the text colour
  return handler_ != nullptr && handler_->OnDragOver(isText);
}

void QtDialog::DragLeft() {
  if (handler_ != nullptr) handler_->OnDragLeave();
}

void QtDialog::TextDropped(const QString& text) {
  if (handler_ != nullptr) handler_->OnDropText(text.toStdString());
}

void QtDialog::LookDropped(ControlId control, const DroppedLook& look, bool ctrlHeld) {
  QtControl* target = control != DialogBackground ? Find(control) : nullptr;
  if (target != nullptr) {
    ApplyLook(*target, look, ctrlHeld);
  } else {
    control = DialogBackground;
    ApplyLook(*this, look, ctrlHeld);
  }
  if (handler_ != nullptr) handler_->OnPresentationChanged(control);
}

void QtDialog::CloseAsked() {
  if (handler_ != nullptr) handler_->OnClose();
}

}  // namespace tabulex::platform::qt
