// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the tests of the Qt window system: real Qt events sent to the widgets
// behind a Dialog, Control or PopupMenu (through Qt Test), and what Qt shows
// of them. The header is free of Qt so that tests need not include it. Every
// call is made on the window thread, with an application from
// OpenQtWindowSystem.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window_system.h"

namespace tabulex::platform::qt_probe {

// --- keys and buttons --------------------------------------------------------

// The keys after Left come with the modifiers their names give, held at
// their press (the modifier key's own press and release are separate steps).
enum class Key {
  Return,
  Enter,
  Backspace,
  Escape,
  Tab,
  Control,
  Shift,
  F1,
  Left,
  ShiftInsert,
  ShiftF10,
  Menu,
  CtrlC,
  CtrlV,
  CtrlX,
  CtrlInsert
};

// One press of the key (no release).
void PressKey(Dialog& dialog, Key key);
// Pressing the key again while it is held: an auto-repeated press.
void RepeatKey(Dialog& dialog, Key key);
void ReleaseKey(Dialog& dialog, Key key);
// Press and release of the key that types c.
void TypeCharacter(Dialog& dialog, char32_t c);
// The same, sent to a control's widget as if it had the focus.
void TypeCharacterOn(Control& control, char32_t c);
// Press and release of the key, and of the key that types c, as the window
// system delivers them to the dialog's window: to whatever holds its focus.
void KeyIntoWindow(Dialog& dialog, Key key);
void TypeIntoWindow(Dialog& dialog, char c);
// Whether the control's widget has the keyboard focus.
bool HasFocus(const Control& control);

// Mouse button 1 (left), 2 (right) or 3 (middle) pressed and released on the
// control, or on a spot of the dialog that no control covers
// (DialogBackground), as the platform reports it. The dialog must be shown.
void PressButton(Dialog& dialog, ControlId control, int button);
// Two clicks in quick succession: a double click to Qt.
void DoubleClick(Dialog& dialog, ControlId control, int button);

// The clipboard's text (what Shift+Insert pastes).
void SetClipboardText(std::string_view text);

// Plain text (or, with text null, something else: a picture) dragged over
// the dialog at the control (or its background); true when the window would
// take the drop.
bool DragOver(Dialog& dialog, ControlId control, const char* text);
void DragAway(Dialog& dialog);
// Drags the text over the control and drops it there; true when it was taken.
bool DropText(Dialog& dialog, ControlId control, std::string_view text);
bool DropEmphasisShown(const Dialog& dialog);

// What a drag carries, in as many forms as its source offers.
struct DragData {
  std::optional<std::string> text = {};  // text/plain
  std::optional<Colour> colour = {};     // application/x-color, as colour pickers drag one
  std::optional<std::string> font = {};  // application/x-tabulex-font
  std::vector<std::pair<std::string, std::string>> other = {};  // any type, with its bytes
};
// Drags the data over the control (or the background) and drops it there,
// with Ctrl held at the drop or not; true when the drop was taken.
bool Drop(Dialog& dialog, ControlId control, const DragData& data, bool ctrl);
// The same on the popup menu's window.
bool DropOnMenu(PopupMenu& menu, const DragData& data, bool ctrl);

// Button 1 pressed at the left end of the control, the pointer moved to its
// right end and the button released there, as when selecting its text.
void SelectWithMouse(Dialog& dialog, ControlId control);
// The text selected in an entry field ("" for a label).
std::string SelectedText(const Control& control);

// Asks the window to close, as its Close does. True when the window closed.
bool AskToClose(Dialog& dialog);
bool Visible(const Dialog& dialog);
// True when the control's widget is an entry field (else it is a label).
bool IsEntryField(const Control& control);
bool TakesFocus(const Control& control);

// --- geometry ----------------------------------------------------------------

// Qt's own rectangles, y down: a control's widget within the client area, the
// client area on the desktop, and the window with its frame on the desktop.
Rect WidgetGeometry(const Control& control);
Rect ClientGeometry(const Dialog& dialog);
Rect FrameGeometry(const Dialog& dialog);
// How many layout requests the dialog's window takes while change runs and
// the events it posted are worked off.
int LayoutRequestsDuring(Dialog& dialog, const std::function<void()>& change);
// Runs the event loop until a placement asked for before the first show has
// been made with the final frame (or a few seconds have passed).
void WaitForPlacement(Dialog& dialog);
// Moves the window as a window manager does for the user, without the dialog
// asking: its client area's top-left corner to x, y (y down); returns once Qt
// has told the window.
void MoveAsTheUserDoes(Dialog& dialog, int32_t x, int32_t y);

// --- presentation --------------------------------------------------------------

struct ShownFont {
  std::string family;  // the family Qt found
  double pointSize = 0;
  bool bold = false;
  bool italic = false;
  bool fixedPitch = false;
};
ShownFont FontShown(const Control& control);
ShownFont FontShown(const PopupMenu& menu);
// The font of the first submenu; nullopt when there is none.
std::optional<ShownFont> SubmenuFontShown(const PopupMenu& menu);
ShownFont DefaultFontShown();
// Whether a font of that family is installed.
bool FamilyInstalled(std::string_view family);

struct ShownColours {
  Colour text = 0;
  Colour background = 0;
  bool filled = false;  // paints its own background
};
ShownColours ColoursShown(const Control& control);

// --- menus -------------------------------------------------------------------

// The texts of the menu's items as Qt shows them (mnemonics as "&"), "" for a
// separator.
std::vector<std::string> MenuTexts(const PopupMenu& menu);
// The menu's bottom-left corner on the desktop (y down: the pixel row below
// the menu) while it is shown.
std::optional<Point> MenuShownAt(const PopupMenu& menu);
// Types the keys into the popup that is open, one after the other.
void TypeInMenu(std::string_view keys);

// --- accessibility -------------------------------------------------------------

struct AccessibleView {
  std::string name;
  bool hasTextInterface = false;
  std::string text;  // through the text interface
};
AccessibleView AccessibleOf(const Control& control);

// An object of the accessibility tree as assistive technology sees it.
struct AccessibleNode {
  std::string role;  // "window", "dialog", "static text", "editable text", "popup menu",
                     // "menu item", "separator", or another role's number
  std::string name;
  std::string description;
  bool focused = false;
  bool checkable = false;
  bool checked = false;
  std::vector<std::string> actions;
  std::vector<AccessibleNode> children;
};
AccessibleNode AccessibleTreeOf(const Dialog& dialog);
AccessibleNode AccessibleTreeOf(const Control& control);
AccessibleNode AccessibleTreeOf(const PopupMenu& menu);
// The tree of the first open window of that title.
std::optional<AccessibleNode> AccessibleTreeOfWindow(std::string_view title);
// Carries out the control's accessible action of that name; false when it
// has none of that name.
bool DoAccessibleAction(Control& control, std::string_view action);

// --- the application ---------------------------------------------------------

struct Identity {
  std::string applicationName;
  std::string desktopFileName;
  bool iconEmbedded = false;  // the application has a window icon
};
Identity ApplicationIdentity();

bool OnWindowThread();
// Carries out pending events, deferred deletes included, for about ms.
void ProcessEvents(int ms);

// Top-level windows shown at the moment, by title.
std::vector<std::string> OpenWindowTitles();
// The texts of the labels of the first open window of that title.
std::vector<std::string> TextsOfWindow(std::string_view title);
// The client area of the open window of that title, y down; nullopt when
// there is none.
std::optional<Rect> ClientGeometryOfWindow(std::string_view title);
// Esc pressed in the first open window of that title.
void PressEscapeIn(std::string_view title);

struct SeenMessageBox {
  bool seen = false;
  std::string title;
  std::string text;
  bool errorIcon = false;
  bool noIcon = false;
  bool okButtonOnly = false;
  bool modal = false;
};
// Watches for the next message box: records it in seen and presses its OK.
void AnswerNextMessageBox(SeenMessageBox& seen);

}  // namespace tabulex::platform::qt_probe
