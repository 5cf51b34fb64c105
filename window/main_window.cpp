// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_window.h"

#include <algorithm>
#include <ostream>

#include "engine/key_codes.h"
#include "settings/window_placement.h"
#include "window/dropped_text.h"
#include "window/error_box.h"
#include "window/menu_choices.h"
#include "window/resources/help_dialog.h"
#include "window/resources/main_dialog.h"
#include "window/resources/popup_menu.h"

namespace tabulex {

namespace {

constexpr std::string_view ProgramName = "tabulex";

}  // namespace

MainWindow::MainWindow(platform::WindowSystem& windowSystem, PaneDisplay& display,
                       Calculator& calculator, platform::KeyboardLocks& keyboard,
                       RunSettings& settings, std::ostream& errors)
    : windowSystem_(windowSystem),
      display_(display),
      calculator_(calculator),
      numLock_(keyboard),
      runSettings_(settings),
      errors_(errors) {}

MainWindow::~MainWindow() {
  windowSystem_.SetSessionHandler(nullptr);
  EndErrorFlash();
  menu_.reset();
  if (dialog_) dialog_->SetHandler(nullptr);
}

void MainWindow::Run() {
  Initialise();
  windowSystem_.RunLoop();
  WaitForEngineEnd();  // until CalcTask has let go of this window, which may end now
  EndErrorFlash();
  menu_.reset();
  dialog_.reset();
}

void MainWindow::EndErrorFlash() {
  display_.SetErrorFlash({});
  errorFlash_.reset();
}

void MainWindow::Initialise() {
  dialog_ = windowSystem_.CreateDialog(resources::MainDialog);
  const std::vector<platform::Rect> screens = windowSystem_.Screens();
  RestoreWindowPlacement(*dialog_, screens, runSettings_.Handle(), MainWindowName);
  display_.BindPanes(*dialog_);
  display_.DescribePanes();
  // The accumulator holds the focus, so that a screen reader speaks each
  // new value; the keys still come to this window.
  if (platform::Control* accumulator = display_.Controls().values[0]) {
    accumulator->HoldFocus();
    // Every error beep shows on the accumulator too.
    errorFlash_ = std::make_unique<ErrorFlash>(windowSystem_, *accumulator);
    display_.SetErrorFlash([this] { errorFlash_->Beeped(); });
  }
  settings_ = LoadPaneSettings(runSettings_.Handle());
  ApplyPaneFonts(settings_, display_.Controls());
  ApplyPaneColours(settings_, display_.Controls());
  display_.LayoutPanes();
  numLock_.AtStart(settings_.numLock);
  dialog_->SetHandler(this);
  windowSystem_.SetSessionHandler(this);
  calculator_.StartCalcTask([this] {
    // From CalcTask, as its last word: the rest happens on the window thread.
    // All of it under the lock, whose release is the last thing of this
    // window CalcTask touches: the window thread takes the lock before the
    // run ends and the window may be destroyed (WaitForEngineEnd).
    std::lock_guard lock(engineEndMutex_);
    engineEnd_ = true;
    engineEnded_.notify_all();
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
  // The position in StatusIds, counted from 1, names the field: a hit on the first id calls
  // ToggleStatus(1). Any other control gives end() and the click does nothing.
  const auto* it = std::find(StatusIds.begin(), StatusIds.end(), control);
  if (it != StatusIds.end()) calculator_.ToggleStatus(static_cast<int>(it - StatusIds.begin()) + 1);
}

void MainWindow::OnButton2Down(platform::ControlId) { ShowPopupMenu(); }

void MainWindow::OnMenuCommand(platform::CommandId id) {
  // A font or colour dropped on the open menu counts once a command is chosen.
  if (menu_) HarvestMenuLook(settings_, *menu_);
  // One command becomes two keys, and the prefix must enter the queue before the code. An id
  // without keys puts nothing.
  if (const auto keys = KeysForMenuId(id)) {
    calculator_.PutKey(keys->prefix);
    calculator_.PutKey(keys->code);
  }
}

void MainWindow::OnClose() { calculator_.PutKey(KeyEsc); }

void MainWindow::OnPresentationChanged(platform::ControlId) {
  // Changes reported while the code below applies a look are ignored, so a harvest cannot start
  // another one inside itself.
  if (presParamGuard_) return;
  presParamGuard_ = true;
  // The harvest only updates settings_. Applying them afterwards spreads a font dropped on one
  // control over its whole pane, and the new look needs a new layout.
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

void MainWindow::OnCopyKey() {
  platform::Control* accumulator = dialog_->ControlFromId(AccumulatorId);
  if (accumulator == nullptr) return;
  const std::string shown = accumulator->Text();
  const size_t first = shown.find_first_not_of(' ');
  if (first == std::string::npos) return;  // nothing to copy
  windowSystem_.SetClipboardText(shown.substr(first, shown.find_last_not_of(' ') - first + 1));
}

void MainWindow::TypeText(std::string_view text) {
  for (uint8_t key : DroppedTextKeys(text)) calculator_.PutKey(key);
}

void MainWindow::DropEmphasis(bool on) {
  if (on == dropEmphasis_) return;
  dropEmphasis_ = on;
  dialog_->SetDropEmphasis(on);
}

void MainWindow::OnCalculatorDone() {
  if (saved_) return;  // the display was lost, and the run saved then
  settings_.numLock = numLock_.AtEnd();
  SaveRun(end_);
  windowSystem_.Quit();
}

void MainWindow::OnSessionEnd() {
  if (end_ == End::ByUser) end_ = End::BySession;
  // After the keys already given, as a Close would; nothing once the engine
  // has read its Esc. An error box still open is answered for the user.
  calculator_.PutKey(KeyEsc);
  if (saved_) windowSystem_.Quit();
}

void MainWindow::OnDisplayLost() {
  end_ = End::DisplayLost;
  errors_ << ProgramName << ": the display was lost\n" << std::flush;
  if (saved_) return;
  // The loop runs no more: the engine's end is waited for here, and the
  // engine's display work meanwhile returns undone. NumLock stays as it is:
  // the keyboard went with the display.
  calculator_.PutKey(KeyEsc);
  WaitForEngineEnd();
  SaveRun(end_);
  exitStatus_ = ExitRunFailed;
}

void MainWindow::WaitForEngineEnd() {
  std::unique_lock lock(engineEndMutex_);
  engineEnded_.wait(lock, [this] { return engineEnd_; });
}

void MainWindow::SaveRun(End end) {
  saved_ = true;
  calculator_.WriteSettings(runSettings_.Handle());
  SavePaneSettings(settings_, runSettings_.Handle());
  SaveWindowPlacement(*dialog_, runSettings_.Handle(), MainWindowName);
  std::string reason;
  if (runSettings_.Save(reason)) return;
  exitStatus_ = ExitRunFailed;
  const std::string message = "Cannot save " + runSettings_.FileName() + ": " + reason;
  errors_ << ProgramName << ": " << message << '\n' << std::flush;
  // Only a user who closed the window is sure to be there to answer a box.
  if (end == End::ByUser) {
    ErrorBox(windowSystem_, dialog_.get(), message, platform::MessageBoxKind::Error, true);
  }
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
