// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>

#include "platform/qt/qt_drop.h"

namespace tabulex::platform::qt {

namespace {

// Fonts and colours dropped on a menu window go onto the menu; nothing else
// can be dropped there.
class MenuDropTarget final : public QObject {
 public:
  MenuDropTarget(QMenu& menu, Presentable& look) : QObject(&menu), look_(&look) {}
  // The menu's presentation is gone; the target waits to be deleted with the
  // menu.
  void Detach() { look_ = nullptr; }

  void Watch(QMenu& menu) {
    menu.setAcceptDrops(true);
    menu.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto& drag = static_cast<QDragMoveEvent&>(*event);
        if (look_ != nullptr && OffersLook(*drag.mimeData())) {
          AcceptAsCopy(drag);
        } else {
          drag.ignore();
        }
        return true;
      }
      case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(*event);
        const std::optional<DroppedLook> look =
            look_ != nullptr ? LookOf(*drop.mimeData()) : std::nullopt;
        if (!look) {
          drop.ignore();
          return true;
        }
        AcceptAsCopy(drop);
        ApplyLook(*look_, *look, CtrlHeldAt(drop));
        return true;
      }
      default: return QObject::eventFilter(watched, event);
    }
  }

 private:
  Presentable* look_;
};

}  // namespace

QString MenuItemText(std::string_view text) {
  const QString from = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QString to;
  to.reserve(from.size() + 1);
  for (qsizetype i = 0; i < from.size(); ++i) {
    const QChar c = from.at(i);
    if (c == u'&') {
      to += QStringLiteral("&&");
    } else if (c == u'~' && i + 1 < from.size() && from.at(i + 1) != u'~') {
      to += u'&';
    } else if (c == u'~' && i + 1 < from.size()) {
      to += u'~';  // "~~" is a tilde
      ++i;
    } else {
      to += c;
    }
  }
  return to;
}

QString MenuItemPlainText(std::string_view text) {
  const QString from = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QString to;
  to.reserve(from.size());
  for (qsizetype i = 0; i < from.size(); ++i) {
    if (from.at(i) == u'~' && i + 1 < from.size()) ++i;  // "~x" reads x, "~~" a tilde
    to += from.at(i);
  }
  return to;
}

QtPopupMenu::QtPopupMenu(const MenuTemplate& t, QtDialog& owner)
    : QtPresentation(&owner), menu_(new QMenu(owner.Window())) {
  menu_->setAccessibleName(QString::fromUtf8(t.name.data(), static_cast<qsizetype>(t.name.size())));
  AddItems(*menu_, t.items);
  auto* dropTarget = new MenuDropTarget(*menu_, *this);
  dropTarget->Watch(*menu_);
  for (QMenu* submenu : menu_->findChildren<QMenu*>()) dropTarget->Watch(*submenu);
  dropTarget_ = dropTarget;
  ShowPresentation();
}

QtPopupMenu::~QtPopupMenu() {
  if (auto* dropTarget = static_cast<MenuDropTarget*>(dropTarget_.data())) dropTarget->Detach();
  if (menu_ != nullptr) {
    menu_->hide();
    // The menu may be in the middle of sending its command.
    menu_->deleteLater();
  }
}

// The choices of one menu make one exclusive group: checking one unchecks
// the others.
void QtPopupMenu::AddItems(QMenu& menu, std::span<const MenuItemTemplate> items) {
  QActionGroup* choices = nullptr;
  for (const MenuItemTemplate& item : items) {
    switch (item.kind) {
      case MenuItemTemplate::Kind::Separator: menu.addSeparator(); break;
      case MenuItemTemplate::Kind::Submenu: {
        QMenu* submenu = menu.addMenu(MenuItemText(item.text));
        submenu->setAccessibleName(MenuItemPlainText(item.text));
        AddItems(*submenu, item.submenu);
        break;
      }
      case MenuItemTemplate::Kind::Command: AddCommand(menu, item); break;
      case MenuItemTemplate::Kind::Choice: {
        QAction* action = AddCommand(menu, item);
        if (choices == nullptr) choices = new QActionGroup(&menu);
        action->setCheckable(true);
        action->setActionGroup(choices);
        choices_.emplace_back(item.id, action);
        break;
      }
    }
  }
}

QAction* QtPopupMenu::AddCommand(QMenu& menu, const MenuItemTemplate& item) {
  QAction* action = menu.addAction(MenuItemText(item.text));
  const CommandId id = item.id;
  QObject::connect(action, &QAction::triggered, menu_, [this, id] { Chosen(id); });
  return action;
}

void QtPopupMenu::CheckChoice(CommandId id) {
  for (const auto& [choice, action] : choices_) {
    if (choice == id && action != nullptr) action->setChecked(true);
  }
}

// p is in the dialog's coordinates, y up from the bottom of its client area,
// and is where the menu's bottom-left corner goes: the menu opens upwards
// from it, moved only as far as the screen's edges make it.
void QtPopupMenu::Popup(Point p) {
  QtDialog* dialog = Dialog();
  if (dialog == nullptr || menu_ == nullptr) return;
  const QPoint bottomLeft(p.x, dialog->ClientHeight() - p.y);
  const QPoint topLeft = bottomLeft - QPoint(0, menu_->sizeHint().height());
  menu_->popup(dialog->Window()->mapToGlobal(topLeft));
}

void QtPopupMenu::Chosen(CommandId id) {
  QtDialog* dialog = Dialog();
  if (dialog != nullptr && dialog->Handler() != nullptr) dialog->Handler()->OnMenuCommand(id);
}

void QtPopupMenu::ShowFont(const QFont& font) {
  if (menu_ == nullptr) return;
  menu_->setFont(font);
  for (QMenu* submenu : menu_->findChildren<QMenu*>()) submenu->setFont(font);
}

void QtPopupMenu::ShowColours(std::optional<Colour> foreground, std::optional<Colour> background) {
  if (menu_ == nullptr) return;
  ShowColoursOn(*menu_, foreground, background);
  for (QMenu* submenu : menu_->findChildren<QMenu*>()) {
    ShowColoursOn(*submenu, foreground, background);
  }
}

}  // namespace tabulex::platform::qt
