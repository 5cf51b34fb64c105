// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Popup menus on Qt: a QMenu with its submenus and separators from a menu
// template, shown where the program asks (never at the pointer), whose
// commands go to the owning dialog's handler. A font or colour dropped on the
// open menu or one of its submenus goes onto the menu (qt_drop.h); whoever
// owns the menu finds it there.

#include <QMenu>
#include <QPointer>
#include <QString>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_presentation.h"

namespace tabulex::platform::qt {

// A template's item text as a QMenu text: "~x" marks the mnemonic x ("&x"),
// and a literal "&" is doubled.
QString MenuItemText(std::string_view text);
// The same text as it reads, without its mnemonic mark.
QString MenuItemPlainText(std::string_view text);

class QtPopupMenu final : public PopupMenu, public QtPresentation {
 public:
  QtPopupMenu(const MenuTemplate& t, QtDialog& owner);
  ~QtPopupMenu() override;

  void Popup(Point p) override;
  void CheckChoice(CommandId id) override;
  QMenu* Menu() const { return menu_; }

 protected:
  void ShowFont(const QFont& font) override;
  void ShowColours(std::optional<Colour> foreground, std::optional<Colour> background) override;

 private:
  void AddItems(QMenu& menu, std::span<const MenuItemTemplate> items);
  QAction* AddCommand(QMenu& menu, const MenuItemTemplate& item);
  void Chosen(CommandId id);
  QtDialog* Dialog() const { return dynamic_cast<QtDialog*>(Owner()); }

  QPointer<QMenu> menu_;  // the dialog's window deletes it when it goes first
  // The choice items by command; the menu owns them.
  std::vector<std::pair<CommandId, QPointer<QAction>>> choices_;
  // Takes the drops on the menu and its submenus; the menu owns it.
  QPointer<QObject> dropTarget_;
};

}  // namespace tabulex::platform::qt
