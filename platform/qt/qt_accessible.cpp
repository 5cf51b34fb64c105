// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

namespace tabulex::platform::qt {

namespace {

// A label's text is one line, placed in the label by its alignment.
class AccessibleLabel final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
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

  // --- QAccessibleTextInterface: the text, no selection, no caret ---
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString all = Label()->text();
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = end < 0 ? static_cast<int>(all.size())
                  : std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Label()->text().size()); }
  QRect characterRect(int offset) const override {
    const QString all = Label()->text();
    if (offset < 0 || offset >= all.size()) return {};
    const QFontMetrics metrics(Label()->font());
    const QRect line = LineRect();
    const int x = line.x() + metrics.horizontalAdvance(all.left(offset));
    const QRect local(x, line.y(), metrics.horizontalAdvance(all.at(offset)), line.height());
    return QRect(Label()->mapToGlobal(local.topLeft()), local.size());
  }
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
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QLabel* Label() const { return static_cast<QLabel*>(widget()); }

  // Where the label draws its line of text, in its own coordinates.
  QRect LineRect() const {
    const QLabel* label = Label();
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    const QSize size(metrics.horizontalAdvance(label->text()), metrics.height());
    const Qt::Alignment alignment =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    return QStyle::alignedRect(label->layoutDirection(), alignment, size, room);
  }
};

QAccessibleInterface* LabelFactory(const QString&, QObject* object) {
  if (auto* label = qobject_cast<QLabel*>(object)) return new AccessibleLabel(label);
  return nullptr;
}

}  // namespace

void InstallAccessibleLabels() { QAccessible::installFactory(&LabelFactory); }

void AnnounceTextChange(QLabel& label, const QString& before) {
  if (!QAccessible::isActive()) return;
  QAccessibleTextUpdateEvent event(&label, 0, before, label.text());
  QAccessible::updateAccessibility(&event);
}

}  // namespace tabulex::platform::qt
