// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_probe.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/qt/font_text.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_menu.h"

namespace tabulex::platform::qt_probe {

namespace {

using qt::QtControl;
using qt::QtDialog;
using qt::QtPopupMenu;

// Turns calls on the toolkit-free Dialog, Control and PopupMenu interfaces into Qt input, and
// copies what Qt shows back into plain structs. The casts here lead from an interface to its
// widget; being reference casts, they throw std::bad_cast for an object of another implementation.
// Input takes one of two routes: events built here and handed to a widget with sendEvent, or Qt
// Test calls on the native QWindow, where Qt itself finds the receiving widget. Coordinates for
// clicks and for drags over a dialog are relative to the dialog's window. Functions that wait run
// the event loop, so handlers and timers of the program may run inside them.
QtDialog& Of(Dialog& dialog) { return dynamic_cast<QtDialog&>(dialog); }
const QtDialog& Of(const Dialog& dialog) { return dynamic_cast<const QtDialog&>(dialog); }
// A const Control still yields a mutable widget, so read-only probes and those that send events
// share this helper. The control must already have its widget, as the pointer is dereferenced at
// once.
QWidget& WidgetOf(const Control& control) {
  return *dynamic_cast<const QtControl&>(control).Widget();
}
QMenu& MenuOf(const PopupMenu& menu) { return *dynamic_cast<const QtPopupMenu&>(menu).Menu(); }

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Gives the bare key: ShiftInsert and CtrlInsert both become Key_Insert, and ModifiersWhilePressed
// supplies what tells them apart.
Qt::Key QtKey(Key key) {
  switch (key) {
    case Key::Return: return Qt::Key_Return;
    case Key::Enter: return Qt::Key_Enter;
    case Key::Backspace: return Qt::Key_Backspace;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Tab: return Qt::Key_Tab;
    case Key::Control: return Qt::Key_Control;
    case Key::Shift: return Qt::Key_Shift;
    case Key::F1: return Qt::Key_F1;
    case Key::ShiftInsert:
    case Key::CtrlInsert: return Qt::Key_Insert;
    case Key::ShiftF10: return Qt::Key_F10;
    case Key::Menu: return Qt::Key_Menu;
    case Key::CtrlC: return Qt::Key_C;
    case Key::CtrlV: return Qt::Key_V;
    case Key::CtrlX: return Qt::Key_X;
    // Left leaves the switch so that the function returns on every path. Without a default label,
    // a compiler can warn when a new Key has no case.
    case Key::Left: break;
  }
  return Qt::Key_Left;
}

// The text the key types, as the X11 platform gives it.
QString KeyText(Key key) {
  switch (key) {
    case Key::Return:
    case Key::Enter: return QStringLiteral("\r");
    case Key::Backspace: return QStringLiteral("\b");
    case Key::Escape: return QStringLiteral("\x1b");
    case Key::Tab: return QStringLiteral("\t");
    // The code is the letter's place in the alphabet: C is the 3rd, 0x03; V the 22nd, 0x16; X the
    // 24th, 0x18.
    case Key::CtrlC: return QStringLiteral("\x03");  // Ctrl with a letter: a control character
    case Key::CtrlV: return QStringLiteral("\x16");
    case Key::CtrlX: return QStringLiteral("\x18");
    default: return {};
  }
}

// Control and Shift count as held at their own press. CtrlC gives ControlModifier beside the key
// C, while F1 gives none.
Qt::KeyboardModifiers ModifiersWhilePressed(Key key) {
  if (key == Key::Control) return Qt::ControlModifier;
  if (key == Key::Shift || key == Key::ShiftInsert || key == Key::ShiftF10)
    return Qt::ShiftModifier;
  if (key == Key::CtrlC || key == Key::CtrlV || key == Key::CtrlX || key == Key::CtrlInsert) {
    return Qt::ControlModifier;
  }
  return Qt::NoModifier;
}

// Hands the event to the given widget itself, whatever has the focus. Modifiers go with presses
// alone: a release of CtrlC is the key C with no modifier, still with the text 0x03.
void SendKey(QWidget& widget, QEvent::Type type, Key key, bool repeat = false) {
  QKeyEvent event(type, QtKey(key),
                  type == QEvent::KeyPress ? ModifiersWhilePressed(key) : Qt::NoModifier,
                  KeyText(key), repeat);
  // sendEvent runs the handlers before it returns and does not take ownership, so the event can
  // live on the stack.
  QApplication::sendEvent(&widget, &event);
}

void TypeOn(QWidget& widget, char32_t c) {
  // A character above U+FFFF becomes two UTF-16 units here, so the text can be longer than one
  // QChar.
  const QString text = QString::fromUcs4(&c, 1);
  // Qt's codes for ASCII keys are those of the upper-case characters: 'a' (0x61) gives 0x41,
  // Key_A. Beyond ASCII the key is unknown and the text alone carries the character.
  const int key = c < 0x80 ? static_cast<int>(QChar(static_cast<char16_t>(c)).toUpper().unicode())
                           : static_cast<int>(Qt::Key_unknown);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &release);
}

// Every number but 1 and 2 gives the middle button.
Qt::MouseButton QtButton(int button) {
  switch (button) {
    case 1: return Qt::LeftButton;
    case 2: return Qt::RightButton;
    default: return Qt::MiddleButton;
  }
}

// Where to click, in the window: the middle of the control's widget, or a
// spot that no control covers.
std::pair<QWindow*, QPoint> Target(Dialog& dialog, ControlId control) {
  QtDialog& qtDialog = Of(dialog);
  QWidget* window = qtDialog.Window();
  if (control != DialogBackground) {
    // The id must name a control of this dialog, since the result of Find is used unchecked.
    QWidget* widget = qtDialog.Find(control)->Widget();
    // Qt Test wants window coordinates. For an 80 by 20 widget at (10, 30) in the window, the
    // centre (39, 9) maps to (49, 39). windowHandle() is null until the native window exists,
    // hence the need for a shown dialog.
    return {window->windowHandle(), widget->mapTo(window, widget->rect().center())};
  }
  // From (1, 1): Qt Test clicks the middle of the window for (0, 0).
  for (int y = 1; y < window->height(); ++y) {
    for (int x = 1; x < window->width(); ++x) {
      // Scans row by row, so the result is the topmost free pixel and, in that row, the leftmost.
      if (window->childAt(x, y) == nullptr) return {window->windowHandle(), QPoint(x, y)};
    }
  }
  // Reached when controls cover every pixel tried. A click then goes to the middle of the window,
  // while drag events take (0, 0) as it stands.
  return {window->windowHandle(), QPoint(0, 0)};
}

Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The size asked for (Qt shows the nearest whole pixel size), the family
// and pitch found.
ShownFont Shown(const QFont& font) {
  const QFontInfo info(font);
  // pointSizeF() is -1 for a font whose size was set in pixels.
  return {info.family().toStdString(), font.pointSizeF(), info.bold(), info.italic(),
          info.fixedPitch()};
}

// Packs the colour as 0xRRGGBB and drops alpha: red 255, green 128, blue 0 gives 0xFF8000. Fill
// unpacks the same layout.
Colour FromQColor(const QColor& c) {
  return (static_cast<Colour>(c.red()) << 16) | (static_cast<Colour>(c.green()) << 8) |
         static_cast<Colour>(c.blue());
}

// Hidden windows are passed over, so a closed window that still exists does not hide an open one
// of the same title. The caller does not own the result.
QWidget* OpenWindow(std::string_view title) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowTitle().toStdString() == title) return window;
  }
  return nullptr;
}

}  // namespace

// Goes to the window widget itself, past any control that has the focus; KeyIntoWindow leaves the
// choice of receiver to Qt. A held key is PressKey, then RepeatKey as often as wanted, then
// ReleaseKey.
void PressKey(Dialog& dialog, Key key) { SendKey(*Of(dialog).Window(), QEvent::KeyPress, key); }

// Differs from PressKey in the auto-repeat flag alone, which a handler reads with isAutoRepeat().
void RepeatKey(Dialog& dialog, Key key) {
  SendKey(*Of(dialog).Window(), QEvent::KeyPress, key, true);
}

void ReleaseKey(Dialog& dialog, Key key) { SendKey(*Of(dialog).Window(), QEvent::KeyRelease, key); }

void TypeCharacter(Dialog& dialog, char32_t c) { TypeOn(*Of(dialog).Window(), c); }

void TypeCharacterOn(Control& control, char32_t c) { TypeOn(WidgetOf(control), c); }

void KeyIntoWindow(Dialog& dialog, Key key) {
  QTest::keyClick(Of(dialog).Window()->windowHandle(), QtKey(key));
}

// Qt Test derives the key from a single char; a character that does not fit in one needs
// TypeCharacter.
void TypeIntoWindow(Dialog& dialog, char c) {
  QTest::keyClick(Of(dialog).Window()->windowHandle(), c);
}

// Also false while another window is active, as Qt's focus widget is then not in this one.
bool HasFocus(const Control& control) { return WidgetOf(control).hasFocus(); }

void PressButton(Dialog& dialog, ControlId control, int button) {
  // The spot is found once, before the press, so the release comes at the same point even if the
  // press moves the control.
  auto [window, at] = Target(dialog, control);
  QTest::mousePress(window, QtButton(button), Qt::NoModifier, at);
  QTest::mouseRelease(window, QtButton(button), Qt::NoModifier, at);
}

void DoubleClick(Dialog& dialog, ControlId control, int button) {
  auto [window, at] = Target(dialog, control);
  // Qt delivers an ordinary press and release before the double-click event, so handlers for
  // single clicks can run as well.
  QTest::mouseDClick(window, QtButton(button), Qt::NoModifier, at);
}

// Replaces the whole clipboard, other formats included, but not the X11 primary selection.
void SetClipboardText(std::string_view text) {
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

namespace {

// Drag events as Qt gives them to the window: controls take no drops.
bool SendDragEnter(Dialog& dialog, ControlId control, QMimeData& data) {
  auto [handle, at] = Target(dialog, control);
  // The enter must come first: Qt passes moves and drops on to a widget that accepted the enter.
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Of(dialog).Window(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Of(dialog).Window(), &move);
  // Both tests are needed, as a handler can accept the event and still set its action to
  // IgnoreAction. Drop events start out ignored, so a move that no handler takes gives false.
  return move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
}

}  // namespace

// Leaves the drag hovering, with no leave event; DragAway sends that. The data is gone on return,
// so whatever a handler keeps from it must be a copy.
bool DragOver(Dialog& dialog, ControlId control, const char* text) {
  QMimeData data;
  if (text != nullptr) {
    data.setText(QString::fromUtf8(text));
  } else {
    // No text form is offered here, so hasText() is false for this drag.
    data.setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n"));
  }
  return SendDragEnter(dialog, control, data);
}

void DragAway(Dialog& dialog) {
  QDragLeaveEvent leave;
  QApplication::sendEvent(Of(dialog).Window(), &leave);
}

bool DropText(Dialog& dialog, ControlId control, std::string_view text) {
  QMimeData data;
  data.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // The answer to enter and move is not used: the drop is sent in any case, and its own acceptance
  // is the result.
  SendDragEnter(dialog, control, data);
  // Found afresh, since handling the enter and move may have changed the layout.
  auto [handle, at] = Target(dialog, control);
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Of(dialog).Window(), &drop);
  return drop.isAccepted();
}

namespace {

// Adds each form that is present, so one drag can offer several. An engaged but empty text still
// counts as offered.
void Fill(QMimeData& mime, const DragData& data) {
  if (data.text) mime.setText(FromUtf8(*data.text));
  if (data.colour) {
    // Splits 0xRRGGBB into its bytes: 0xFF8000 gives 255, 128, 0.
    mime.setColorData(
        QColor((*data.colour >> 16) & 0xFF, (*data.colour >> 8) & 0xFF, *data.colour & 0xFF));
  }
  if (data.font) {
    mime.setData(FromUtf8(qt::FontMimeType), QByteArray::fromStdString(*data.font));
  }
  // These come last, and setData replaces data of the same type. An entry for text/plain thus
  // overrides data.text, and of two entries with one type the later wins.
  for (const auto& [type, bytes] : data.other) {
    mime.setData(FromUtf8(type), QByteArray::fromStdString(bytes));
  }
}

// Enter, move and drop, as Qt gives them to a window that takes drops.
bool SendDrop(QWidget& target, QPoint at, const DragData& data, bool ctrl) {
  QMimeData mime;
  Fill(mime, data);
  const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
  // With copy as the sole action on offer, Ctrl cannot turn the drop into a move or link; a
  // handler sees it in the event's modifiers.
  constexpr Qt::DropActions actions = Qt::CopyAction;
  // Sent without Ctrl even when ctrl is set, so a handler that wants the key must read it at the
  // move or the drop.
  QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, modifiers);
  QApplication::sendEvent(&target, &move);
  QDropEvent drop(at, actions, &mime, Qt::LeftButton, modifiers);
  QApplication::sendEvent(&target, &drop);
  return drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
}

}  // namespace

bool Drop(Dialog& dialog, ControlId control, const DragData& data, bool ctrl) {
  auto [handle, at] = Target(dialog, control);
  return SendDrop(*Of(dialog).Window(), at, data, ctrl);
}

bool DropOnMenu(PopupMenu& menu, const DragData& data, bool ctrl) {
  QMenu& qmenu = MenuOf(menu);
  // The menu is a window of its own, so its centre needs no mapping to another widget.
  return SendDrop(qmenu, qmenu.rect().center(), data, ctrl);
}

void SelectWithMouse(Dialog& dialog, ControlId control) {
  QWidget* window = Of(dialog).Window();
  QWidget* widget = Of(dialog).Find(control)->Widget();
  // Two pixels in from each edge keep both ends of the drag inside the widget. A 100 by 20 field
  // is dragged from (2, 9) to (97, 9) in its own coordinates.
  const QRect inside = widget->rect().adjusted(2, 2, -2, -2);
  const QPoint from = widget->mapTo(window, QPoint(inside.left(), inside.center().y()));
  const QPoint to = widget->mapTo(window, QPoint(inside.right(), inside.center().y()));
  QWindow* handle = window->windowHandle();
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
  // Steps in quarters, so the widget sees a drag and not one jump. For a run from x 2 to 97 the
  // stops are 26, 50, 73 and 97; multiplying before dividing puts the last exactly on the end.
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(handle, from + (to - from) * step / 4);
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
}

std::string SelectedText(const Control& control) {
  const auto* edit = qobject_cast<const QLineEdit*>(&WidgetOf(control));
  return edit != nullptr ? edit->selectedText().toStdString() : std::string();
}

bool DropEmphasisShown(const Dialog& dialog) { return Of(dialog).Window()->DropEmphasis(); }

// close() sends a close event first, and a handler that ignores it keeps the window open and makes
// this false.
bool AskToClose(Dialog& dialog) { return Of(dialog).Window()->close(); }

bool Visible(const Dialog& dialog) { return Of(dialog).Window()->isVisible(); }

bool IsEntryField(const Control& control) {
  return qobject_cast<QLineEdit*>(&WidgetOf(control)) != nullptr;
}

// Tells whether the widget can get the focus at all, not whether it has it now.
bool TakesFocus(const Control& control) { return WidgetOf(control).focusPolicy() != Qt::NoFocus; }

Rect WidgetGeometry(const Control& control) { return ToRect(WidgetOf(control).geometry()); }

Rect ClientGeometry(const Dialog& dialog) { return ToRect(Of(dialog).Window()->geometry()); }

Rect FrameGeometry(const Dialog& dialog) { return ToRect(Of(dialog).Window()->frameGeometry()); }

int LayoutRequestsDuring(Dialog& dialog, const std::function<void()>& change) {
  class Counter final : public QObject {
   public:
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::LayoutRequest) ++requests;
      // Returning false lets the event go on to the window, so counting does not suppress the
      // layout.
      return false;
    }
    int requests = 0;
  } counter;
  QWidget* window = Of(dialog).Window();
  window->installEventFilter(&counter);
  change();
  // Layout requests are posted, not sent, so they must be delivered while the filter is still
  // installed. Qt merges requests pending for one widget: several changes in a row can count as
  // one. A request already pending before the call counts too.
  QCoreApplication::sendPostedEvents();
  window->removeEventFilter(&counter);
  return counter.requests;
}

void WaitForPlacement(Dialog& dialog) {
  QElapsedTimer waited;
  waited.start();
  // The limit of 5000 ms ends the wait when no placement comes. The caller is not told which way
  // it ended and has to check the geometry.
  while (Of(dialog).PlacementPending() && waited.elapsed() < 5000) {
    QTest::qWait(20);
  }
}

void MoveAsTheUserDoes(Dialog& dialog, int32_t x, int32_t y) {
  QWidget& window = *Of(dialog).Window();
  // Set on the QWindow, whose position is that of the client area; QWidget::move would place the
  // frame instead.
  window.windowHandle()->setPosition(x, y);
  QElapsedTimer waited;
  waited.start();
  // The widget's geometry follows once Qt has processed the move. If the window manager puts the
  // window elsewhere, the loop gives up after 5000 ms without a report.
  while (window.geometry().topLeft() != QPoint(x, y) && waited.elapsed() < 5000) {
    QCoreApplication::processEvents();
  }
}

ShownFont FontShown(const Control& control) { return Shown(WidgetOf(control).font()); }

ShownFont FontShown(const PopupMenu& menu) { return Shown(MenuOf(menu).font()); }

std::optional<ShownFont> SubmenuFontShown(const PopupMenu& menu) {
  // Finds menus that are QObject descendants of this one, at any depth.
  const QList<QMenu*> submenus = MenuOf(menu).findChildren<QMenu*>();
  if (submenus.isEmpty()) return std::nullopt;
  return Shown(submenus.front()->font());
}

ShownFont DefaultFontShown() { return Shown(QApplication::font()); }

bool FamilyInstalled(std::string_view family) {
  // Compares whole names, case included.
  return QFontDatabase::families().contains(FromUtf8(family));
}

ShownColours ColoursShown(const Control& control) {
  const QWidget& widget = WidgetOf(control);
  // The background colour is reported even when the widget does not fill with it, so read it
  // together with the last field.
  return {FromQColor(widget.palette().color(widget.foregroundRole())),
          FromQColor(widget.palette().color(widget.backgroundRole())), widget.autoFillBackground()};
}

// Keeps one entry per action, separators included, so an index here is the item's position in the
// menu. A submenu counts as one entry; its own items are not listed.
std::vector<std::string> MenuTexts(const PopupMenu& menu) {
  std::vector<std::string> texts;
  for (const QAction* action : MenuOf(menu).actions()) {
    texts.push_back(action->isSeparator() ? std::string() : action->text().toStdString());
  }
  return texts;
}

std::optional<Point> MenuShownAt(const PopupMenu& menu) {
  const QMenu& qmenu = MenuOf(menu);
  if (!qmenu.isVisible()) return std::nullopt;
  // Adds the height because QRect::bottom() is one less: a menu at y 100 with height 50 gives 150,
  // not 149.
  return Point{qmenu.geometry().x(), qmenu.geometry().y() + qmenu.geometry().height()};
}

void TypeInMenu(std::string_view keys) {
  for (char c : keys) {
    // Looked up again for each key, as the previous one may have opened a submenu or closed the
    // menu. Once no popup is left, the remaining keys are dropped.
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) return;
    QTest::keyClick(popup, c);
    // Lets the menu finish opening or closing before the next key looks for its popup.
    QApplication::processEvents();
  }
}

AccessibleView AccessibleOf(const Control& control) {
  AccessibleView view;
  // Qt's accessibility cache owns the interface, so it is not deleted here.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&WidgetOf(control));
  if (iface == nullptr) return view;
  view.name = iface->text(QAccessible::Name).toStdString();
  if (QAccessibleTextInterface* text = iface->textInterface()) {
    view.hasTextInterface = true;
    view.text = text->text(0, text->characterCount()).toStdString();
  }
  return view;
}

namespace {

std::string RoleName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Window: return "window";
    case QAccessible::Dialog: return "dialog";
    case QAccessible::StaticText: return "static text";
    case QAccessible::EditableText: return "editable text";
    case QAccessible::PopupMenu: return "popup menu";
    case QAccessible::MenuItem: return "menu item";
    case QAccessible::Separator: return "separator";
    case QAccessible::Client: return "client";
    default: break;
  }
  // A role without a case gives its decimal value: PushButton, 0x2B, gives "43".
  return std::to_string(static_cast<int>(role));
}

// Copies the tree depth first, so the result holds no Qt pointers and does not follow later
// changes. A null interface gives a node with an empty role, which no real object has.
AccessibleNode TreeOf(QAccessibleInterface* iface) {
  AccessibleNode node;
  if (iface == nullptr) return node;
  node.role = RoleName(iface->role());
  node.name = iface->text(QAccessible::Name).toStdString();
  node.description = iface->text(QAccessible::Description).toStdString();
  const QAccessible::State state = iface->state();
  node.focused = state.focused;
  node.checkable = state.checkable;
  node.checked = state.checked;
  if (QAccessibleActionInterface* actions = iface->actionInterface()) {
    for (const QString& action : actions->actionNames())
      node.actions.push_back(action.toStdString());
  }
  // A null child still gets its empty node, so indexes match those of the interface.
  for (int i = 0; i < iface->childCount(); ++i) node.children.push_back(TreeOf(iface->child(i)));
  return node;
}

}  // namespace

AccessibleNode AccessibleTreeOf(const Dialog& dialog) {
  return TreeOf(QAccessible::queryAccessibleInterface(Of(dialog).Window()));
}

AccessibleNode AccessibleTreeOf(const Control& control) {
  return TreeOf(QAccessible::queryAccessibleInterface(&WidgetOf(control)));
}

AccessibleNode AccessibleTreeOf(const PopupMenu& menu) {
  return TreeOf(QAccessible::queryAccessibleInterface(&MenuOf(menu)));
}

std::optional<AccessibleNode> AccessibleTreeOfWindow(std::string_view title) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowTitle() == FromUtf8(title)) {
      // A window without an accessible interface gives an empty node here; nullopt is kept for
      // there being no such window.
      return TreeOf(QAccessible::queryAccessibleInterface(window));
    }
  }
  return std::nullopt;
}

bool DoAccessibleAction(Control& control, std::string_view action) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&WidgetOf(control));
  QAccessibleActionInterface* actions = iface != nullptr ? iface->actionInterface() : nullptr;
  // doAction() returns nothing, so the name is checked beforehand. True means that the action was
  // requested, not that it had an effect.
  if (actions == nullptr || !actions->actionNames().contains(FromUtf8(action))) return false;
  actions->doAction(FromUtf8(action));
  return true;
}

Identity ApplicationIdentity() {
  return {QApplication::applicationName().toStdString(),
          QGuiApplication::desktopFileName().toStdString(),
          !QApplication::windowIcon().availableSizes().isEmpty()};
}

bool OnWindowThread() { return QThread::currentThread() == qApp->thread(); }

void ProcessEvents(int ms) {
  QTest::qWait(ms);
  // Objects given to deleteLater() are not covered by plain event processing, so their event type
  // is named here. Pointers a test still holds to such objects may dangle afterwards.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<std::string> OpenWindowTitles() {
  std::vector<std::string> titles;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // Popup menus are top-level widgets too and are left out. An untitled window is listed as "".
    if (window->isVisible() && qobject_cast<QMenu*>(window) == nullptr) {
      titles.push_back(window->windowTitle().toStdString());
    }
  }
  return titles;
}

std::vector<std::string> TextsOfWindow(std::string_view title) {
  std::vector<std::string> texts;
  if (QWidget* window = OpenWindow(title)) {
    // Searches all levels below the window and includes hidden labels. An empty result means
    // either no such window or one without labels.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
      texts.push_back(label->text().toStdString());
    }
  }
  return texts;
}

std::optional<Rect> ClientGeometryOfWindow(std::string_view title) {
  if (QWidget* window = OpenWindow(title)) return ToRect(window->geometry());
  return std::nullopt;
}

void PressEscapeIn(std::string_view title) {
  // Without such a window nothing is sent and the caller is not told.
  if (QWidget* window = OpenWindow(title)) QTest::keyClick(window, Qt::Key_Escape);
}

// Call this before the box opens: QMessageBox::exec() blocks its caller, and the timer keeps
// ticking in the box's own event loop. seen is held by reference and must outlive the wait, which
// has no time limit.
void AnswerNextMessageBox(SeenMessageBox& seen) {
  auto* watch = new QTimer(qApp);
  watch->setInterval(10);
  QObject::connect(watch, &QTimer::timeout, watch, [watch, &seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No modal widget, or one that is not a message box: leave the timer running and look again in
    // 10 ms.
    if (box == nullptr) return;
    // Everything is recorded before the click, which closes the box.
    seen.seen = true;
    seen.title = box->windowTitle().toStdString();
    seen.text = box->text().toStdString();
    seen.errorIcon = box->icon() == QMessageBox::Critical;
    seen.noIcon = box->icon() == QMessageBox::NoIcon;
    seen.okButtonOnly = box->buttons().size() == 1 && box->button(QMessageBox::Ok) != nullptr;
    seen.modal = box->isModal();
    box->button(QMessageBox::Ok)->click();
    // The timer cannot be deleted directly, as this function is running from its own signal.
    // deleteLater() waits for the event loop, and stop() prevents another tick until then, so one
    // call answers one box.
    watch->deleteLater();
    watch->stop();
  });
  watch->start();
}

}  // namespace tabulex::platform::qt_probe
