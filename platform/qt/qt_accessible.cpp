// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <utility>

namespace tabulex::platform::qt {

namespace {

// The property that holds a top-level window's WindowRole.
constexpr const char* WindowRoleProperty = "tabulexWindowRole";

// What pressing a label does; a child object of the label.
class PressAction final : public QObject {
 public:
  // The label is the parent, so it deletes the action along with itself.
  PressAction(QLabel& label, std::function<void()> press)
      : QObject(&label), press_(std::move(press)) {}
  void Press() const {
    if (press_) press_();
  }

 private:
  std::function<void()> press_;
};

const PressAction* PressActionOf(const QWidget& widget) {
  for (const QObject* child : widget.children()) {
    // dynamic_cast, because PressAction has no Q_OBJECT macro and qobject_cast cannot tell it from
    // other QObjects.
    if (const auto* action = dynamic_cast<const PressAction*>(child)) return action;
  }
  return nullptr;
}

// A label's text is one line, placed in the label by its alignment.
class AccessibleLabel final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast to the text interface must come before the conversion to void*: it is a second base
    // class, at another address than the object's first one. Other interfaces, the actions among
    // them, come from the base class.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      // A label without an accessible name is named by its text. Value gives the text in either
      // case, so setting a name does not hide what the label shows.
      case QAccessible::Name: {
        const QString name = Label()->accessibleName();
        return name.isEmpty() ? Label()->text() : name;
      }
      case QAccessible::Value: return Label()->text();
      default: return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }

  // --- QAccessibleActionInterface: a press where one is offered ---
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (PressActionOf(*Label()) != nullptr) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& action) override {
    // Looked up at each call, so an action offered after this interface was made is found too.
    const PressAction* press = PressActionOf(*Label());
    if (action == pressAction() && press != nullptr) {
      press->Press();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

  // --- QAccessibleTextInterface: the text, no selection, no caret ---
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // A negative end means the end of the text, and an end before start gives an empty text. For
  // "Total", (1, 3) gives "ot", (1, -1) gives "otal" and (3, 1) gives nothing.
  QString text(int start, int end) const override {
    const QString all = Label()->text();
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = end < 0 ? static_cast<int>(all.size())
                  : std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Label()->text().size()); }
  // The left edge is the width of the text before the character. The offset just past the last
  // character has no rectangle.
  QRect characterRect(int offset) const override {
    const QString all = Label()->text();
    if (offset < 0 || offset >= all.size()) return {};
    const QFontMetrics metrics(Label()->font());
    const QRect line = LineRect();
    const int x = line.x() + metrics.horizontalAdvance(all.left(offset));
    const QRect local(x, line.y(), metrics.horizontalAdvance(all.at(offset)), line.height());
    return QRect(Label()->mapToGlobal(local.topLeft()), local.size());
  }
  // Finds the first character whose right edge lies beyond the point. With characters 10 pixels
  // wide, a point 25 pixels into the line passes the edges at 10 and 20 and stops at 30, so the
  // offset is 2. A point outside the line gives -1, even if it is within the label.
  int offsetAtPoint(const QPoint& point) const override {
    const QString all = Label()->text();
    const QFontMetrics metrics(Label()->font());
    const QPoint local = Label()->mapFromGlobal(point);
    const QRect line = LineRect();
    if (!line.contains(local)) return -1;
    for (int i = 0; i < all.size(); ++i) {
      if (local.x() < line.x() + metrics.horizontalAdvance(all.left(i + 1))) return i;
    }
    return -1;
  }
  void scrollToSubstring(int, int) override {}
  // The whole text is reported as one run without attributes.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  // The cast holds because the constructor accepts nothing but a QLabel.
  QLabel* Label() const { return static_cast<QLabel*>(widget()); }

  // Where the label draws its line of text, in its own coordinates.
  QRect LineRect() const {
    const QLabel* label = Label();
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    const QSize size(metrics.horizontalAdvance(label->text()), metrics.height());
    // In a right-to-left layout, left and right change places unless the alignment is absolute, so
    // the line must be placed by the side really used. A text 40 wide, aligned right in a room 100
    // wide, starts 60 in.
    const Qt::Alignment alignment =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    return QStyle::alignedRect(label->layoutDirection(), alignment, size, room);
  }
};

// A top-level window of a given role whose children come in reading order.
class AccessibleWindow final : public QAccessibleWidget {
 public:
  AccessibleWindow(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

  // The count, the child at an index and the index of a child each build the list anew, so they
  // follow controls that are added, removed or moved. All three must use the same list, or an
  // index from one would mean another control in the next.
  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = Children();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    // A child whose object is not one of the listed widgets gives -1; the list holds no null, so a
    // failed cast is not found either.
    return static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  // The child controls (not the windows it owns, such as its popup menus),
  // ordered by the middle of each: top to bottom, then left to right. A
  // label and its value share a row, so the label comes first.
  QList<QWidget*> Children() const {
    QList<QWidget*> children;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      if (child != nullptr && !child->isWindow()) children.append(child);
    }
    // Only equal middle heights make a row. Middles at (120, 20), (10, 60) and (40, 20) come out
    // as (40, 20), (120, 20), (10, 60). Controls with the same middle keep the order of the
    // children list.
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
      const QPoint ca = a->geometry().center();
      const QPoint cb = b->geometry().center();
      return ca.y() != cb.y() ? ca.y() < cb.y() : ca.x() < cb.x();
    });
    return children;
  }
};

QAccessible::Role AccessibleRoleOf(WindowRole role) {
  return role == WindowRole::Dialog ? QAccessible::Dialog : QAccessible::Window;
}

// Qt asks this for the interface of an object; null leaves the object to Qt's other factories.
// Labels are tested first, so a label gets the text interface even as a top-level window.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* label = qobject_cast<QLabel*>(object)) return new AccessibleLabel(label);
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->isWindow()) return nullptr;
  // The role is read when the interface is made, so SetWindowRole belongs before assistive
  // technology first asks for the window. An invalid value means no role was set.
  const QVariant role = widget->property(WindowRoleProperty);
  if (!role.isValid()) return nullptr;
  return new AccessibleWindow(widget, AccessibleRoleOf(static_cast<WindowRole>(role.toInt())));
}

}  // namespace

// Qt asks the factory installed last first, so this one goes before Qt's own.
void InstallAccessibleInterfaces() { QAccessible::installFactory(&Factory); }

// Kept as a plain int in a dynamic property, which Factory reads back with toInt.
void SetWindowRole(QWidget& window, WindowRole role) {
  window.setProperty(WindowRoleProperty, static_cast<int>(role));
}

// The first action offered stays; a later call for the same label changes nothing. The label owns
// the new object.
void OfferPressAction(QLabel& label, std::function<void()> press) {
  if (PressActionOf(label) == nullptr) new PressAction(label, std::move(press));
}

// Call it after the label has its new text, which is read here. The event reports the whole of
// before, from position 0, as replaced by the whole new text. With no assistive technology active,
// no event is built.
void AnnounceTextChange(QLabel& label, const QString& before) {
  if (!QAccessible::isActive()) return;
  QAccessibleTextUpdateEvent event(&label, 0, before, label.text());
  QAccessible::updateAccessibility(&event);
}

}  // namespace tabulex::platform::qt
