// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window.h"

#include <algorithm>

#include "engine/key_codes.h"
#include "settings/window_placement.h"
#include "window/dropped_text.h"
#include "window/menu_choices.h"
#include "window/resources/help_dialog.h"
#include "window/resources/main_dialog.h"
#include "window/resources/popup_menu.h"

namespace tabulex {

namespace {

// The settings file of the window's placement is a profile, not a text INI file.
constexpr bool PlacementInTextStore = false;

}  // namespace

MainWindow::MainWindow(platform::WindowSystem& windowSystem, PaneDisplay& display,
                       Calculator& calculator, platform::KeyboardLocks& keyboard,
                       std::string settingsFile)
    : windowSystem_(windowSystem),
      display_(display),
      calculator_(calculator),
      numLock_(keyboard),
      settingsFile_(std::move(settingsFile)) {}

MainWindow::~MainWindow() {
  menu_.reset();
  if (dialog_) dialog_->SetHandler(nullptr);
}

void MainWindow::Run() {
  Initialise();
  windowSystem_.RunLoop();
  menu_.reset();
  dialog_.reset();
}

void MainWindow::Initialise() {
  dialog_ = windowSystem_.CreateDialog(resources::MainDialog);
  const std::vector<platform::Rect> screens = windowSystem_.Screens();
  RestoreWindowPlacement(*dialog_, screens, settingsFile_, MainWindowName, PlacementInTextStore);
  display_.BindPanes(*dialog_);
  display_.DescribePanes();
  // The accumulator holds the focus, so that a screen reader speaks each
  // new value; the keys still come to this window.
  if (platform::Control* accumulator = display_.Controls().values[0]) accumulator->HoldFocus();
  settings_ = LoadPaneSettings(settingsFile_);
  ApplyPaneFonts(settings_, display_.Controls());
  ApplyPaneColours(settings_, display_.Controls());
  display_.LayoutPanes();
  numLock_.AtStart(settings_.numLock);
  dialog_->SetHandler(this);
  calculator_.StartCalcTask([this] {
    // From CalcTask, as its last word: the rest happens on the window thread.
    windowSystem_.Post([this] { OnCalculatorDone(); });
  });
  dialog_->Show();
  presParamGuard_ = false;
}

void MainWindow::OnCharacter(uint32_t code) {
  if (const auto key = TypedKeyCode(code)) calculator_.PutKey(*key);
}

void MainWindow::OnCtrlKey() { ShowPopupMenu(); }

void MainWindow::OnHelpKey() { windowSystem_.ShowModelessDialog(resources::HelpDialog); }

void MainWindow::OnButton1Down(platform::ControlId control) {
  const auto* it = std::find(StatusIds.begin(), StatusIds.end(), control);
  if (it != StatusIds.end()) calculator_.ToggleStatus(static_cast<int>(it - StatusIds.begin()) + 1);
}

void MainWindow::OnButton2Down(platform::ControlId) { ShowPopupMenu(); }

void MainWindow::OnMenuCommand(platform::CommandId id) {
  // A font or colour dropped on the open menu counts once a command is chosen.
  if (menu_) HarvestMenuLook(settings_, *menu_);
  if (const auto keys = KeysForMenuId(id)) {
    calculator_.PutKey(keys->prefix);
    calculator_.PutKey(keys->code);
  }
}

void MainWindow::OnClose() { calculator_.PutKey(KeyEsc); }

void MainWindow::OnPresentationChanged(platform::ControlId) {
  if (presParamGuard_) return;
  presParamGuard_ = true;
  const HarvestResult changed = HarvestPresParams(settings_, display_.Controls());
  if (changed.coloursChanged) {
    ApplyPaneColours(settings_, display_.Controls());
    display_.LayoutPanes();
  }
  if (changed.fontsChanged) {
    ApplyPaneFonts(settings_, display_.Controls());
    display_.LayoutPanes();
  }
  presParamGuard_ = false;
}

bool MainWindow::OnDragOver(bool isText) {
  // The frame shows while anything at all is over the window; only text can
  // be dropped.
  DropEmphasis(true);
  return isText;
}

void MainWindow::OnDragLeave() { DropEmphasis(false); }

void MainWindow::OnDropText(std::string_view text) {
  DropEmphasis(false);
  TypeText(text);
}

void MainWindow::OnPasteText(std::string_view text) { TypeText(text); }

void MainWindow::TypeText(std::string_view text) {
  for (uint8_t key : DroppedTextKeys(text)) calculator_.PutKey(key);
}

void MainWindow::DropEmphasis(bool on) {
  if (on == dropEmphasis_) return;
  dropEmphasis_ = on;
  dialog_->SetDropEmphasis(on);
}

void MainWindow::OnCalculatorDone() {
  settings_.numLock = numLock_.AtEnd();
  SavePaneSettings(settings_, settingsFile_);
  SaveWindowPlacement(*dialog_, settingsFile_, MainWindowName, PlacementInTextStore);
  windowSystem_.Quit();
}

void MainWindow::ShowPopupMenu() {
  menu_.reset();  // the menu of an earlier popup
  menu_ = windowSystem_.LoadMenu(resources::PopupMenu, *dialog_);
  if (!menu_) return;
  ApplyMenuLook(settings_, *menu_);
  for (const platform::CommandId id : HoldingChoices(calculator_.Options())) {
    menu_->CheckChoice(id);
  }
  menu_->Popup(resources::PopupMenuPosition);
}

}  // namespace tabulex
