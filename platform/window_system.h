// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system as the program sees it: dialogs made from templates, their
// controls found by id, control texts, presentation parameters (fonts and
// colours), font metrics, positions, popup menus, message boxes, posted work
// and the input that the main window handles.
//
// Coordinates are pixels with the origin at the bottom left, y growing
// upwards: within a dialog from its bottom-left corner (its own border
// included), on the screen from the bottom-left corner of the desktop. The Qt
// platform flips them once, inside itself.
//
// Threads. Every window belongs to the window thread. RunOnWindowThread is the
// one way in from another thread; every other call on a Dialog, Control,
// PopupMenu or the WindowSystem is made on the window thread only (Post and
// RunOnWindowThread excepted, which are safe from any thread).
//
// Implementations: platform/headless (in memory, for tests and tools) and
// platform/qt (Qt 6 Widgets).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/window_work.h"

namespace tabulex::platform {

using ControlId = uint32_t;
using CommandId = uint16_t;
using Colour = uint32_t;  // 0x00RRGGBB

// --- templates -------------------------------------------------------------

enum class ControlClass : uint8_t { StaticText, EntryField };
enum class TextAlignment : uint8_t { Left, Centre, Right };

// Control style bits.
namespace control_style {
constexpr uint32_t Visible = 1u << 0;
constexpr uint32_t VerticalCentre = 1u << 1;  // text centred vertically
constexpr uint32_t Group = 1u << 2;           // starts a group of controls
constexpr uint32_t AutoScroll = 1u << 3;      // entry field scrolls with its text
constexpr uint32_t Margin = 1u << 4;          // entry field draws a margin
constexpr uint32_t ReadOnly = 1u << 5;        // entry field takes no typing
}  // namespace control_style

// Frame style and frame creation bits of a dialog.
namespace frame_style {
constexpr uint32_t Visible = 1u << 0;
constexpr uint32_t DialogBorder = 1u << 1;
constexpr uint32_t TitleBar = 1u << 2;
constexpr uint32_t SystemMenu = 1u << 3;
constexpr uint32_t MinimiseButton = 1u << 4;
}  // namespace frame_style

// Positions and sizes in dialog units, origin bottom left. A horizontal
// dialog unit is a quarter of the dialog font's average character width, a
// vertical one an eighth of its character height.
struct ControlTemplate {
  ControlId id;
  ControlClass controlClass;
  int16_t x, y, cx, cy;
  TextAlignment alignment;
  uint32_t style;
  std::string_view text;  // initial text
};

// x and y place the dialog on the screen (dialog units from the bottom left of
// the desktop); cx and cy are its size.
struct DialogTemplate {
  uint32_t id;
  std::string_view title;
  uint32_t frame;  // frame_style bits
  int16_t x, y, cx, cy;
  std::span<const ControlTemplate> controls;  // in template order
};

// A popup menu: items that send a command, items that open a submenu, and
// separators. "~" marks the mnemonic letter that follows it. A choice is a
// command that is one of its submenu's mutually exclusive settings: it shows
// whether it is the setting that holds (PopupMenu::SetChecked).
struct MenuItemTemplate {
  enum class Kind : uint8_t { Command, Choice, Submenu, Separator };
  Kind kind;
  CommandId id;  // the command sent, or the submenu's own id; 0 for a separator
  std::string_view text;
  std::span<const MenuItemTemplate> submenu;  // for Kind::Submenu
};

struct MenuTemplate {
  uint32_t id;
  std::span<const MenuItemTemplate> items;
  std::string_view name;  // what assistive technology calls the menu
};

// --- presentation parameters -------------------------------------------------

// The colours a window carries as presentation parameters.
enum class ColourRole : uint8_t { Foreground, Background };

// Fonts are texts "point size.face name" ("8.Helv", "12.Courier Bold"): a
// font is kept exactly as it was set and reads back unchanged; the platform
// turns it into the nearest real font.
class Presentable {
 public:
  virtual ~Presentable() = default;
  // Sets the window's own font. An empty text is a font too: it reads back
  // empty, and the platform shows its default font for it.
  virtual void SetFont(std::string_view font) = 0;
  // The window's own font, else its owner's (a control's owner is its
  // dialog); nullopt when neither has one.
  virtual std::optional<std::string> QueryFont() const = 0;
  virtual void SetColour(ColourRole role, Colour colour) = 0;
  // The window's own colour, else its owner's; nullopt when neither has one.
  virtual std::optional<Colour> QueryColour(ColourRole role) const = 0;
};

// --- controls, dialogs and menus ---------------------------------------------

// The font metrics of a window's font, in pixels.
struct FontMetrics {
  int32_t maxCharInc = 0;       // widest character's advance
  int32_t aveCharWidth = 0;     // average character width
  int32_t internalLeading = 0;  // room for accents inside the character cell
  int32_t emHeight = 0;         // height of the em square
  int32_t externalLeading = 0;  // recommended gap between lines
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

class Control : public virtual Presentable {
 public:
  virtual ControlId Id() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual std::string Text() const = 0;
  virtual FontMetrics QueryFontMetrics() const = 0;
  // Converts points from world to device coordinates of the control's
  // presentation space, in place. False when the conversion failed (the
  // points are then left as they were).
  virtual bool ConvertWorldToDevice(std::span<Point> points) const = 0;
  // Moves and sizes the control within its dialog.
  virtual void SetPosition(const Rect& rect) = 0;
  // What assistive technology (a screen reader) calls the control; its text
  // is offered as the accessible text and kept current.
  virtual void SetAccessibleName(std::string_view name) = 0;
  // What the control is, read after its name ("accumulator").
  virtual void SetAccessibleDescription(std::string_view description) = 0;
  // Lets assistive technology press the control: a press reaches the
  // dialog's handler as mouse button 1 on the control.
  virtual void OfferPressAction() = 0;
  // The control holds the keyboard focus of its dialog from now on (the
  // focus given to the dialog goes to it), so that assistive technology
  // follows its text. The keys typed still go to the dialog's handler, never
  // into the control.
  virtual void HoldFocus() = 0;
  // Shows the control with its text and background colours exchanged (on),
  // or as its presentation parameters say (off). The parameters themselves
  // stay as they are: a query or a harvest never sees the exchange.
  virtual void ShowInverted(bool on) = 0;
};

// Where mouse button 1 or 2 went down: a control of the dialog, or the
// dialog's own background (control 0).
constexpr ControlId DialogBackground = 0;

// What the main window does with its input. Every call comes on the window
// thread. Typed characters arrive once, as they are pressed (released keys
// never arrive); a key that types no character (Shift, an arrow) arrives only
// where it is listed here.
class DialogHandler {
 public:
  virtual ~DialogHandler() = default;
  // A key press that types a character; code is its Unicode value (Enter 13,
  // Backspace 8, Esc 27).
  virtual void OnCharacter(uint32_t code) = 0;
  // A key that opens the popup menu: Ctrl on its own (pressed and released
  // with no other key or button in between), or the desktop's keys for a
  // context menu (the Menu key, Shift+F10).
  virtual void OnCtrlKey() = 0;
  virtual void OnHelpKey() = 0;  // F1
  virtual void OnButton1Down(ControlId control) = 0;
  virtual void OnButton2Down(ControlId control) = 0;
  // A command chosen from a popup menu of this dialog.
  virtual void OnMenuCommand(CommandId id) = 0;
  // The window system asks the window to close (its Close, or the window
  // manager's). The window stays until it is destroyed.
  virtual void OnClose() = 0;

  // A font or colour dropped on a control (or on the dialog's background,
  // DialogBackground) has been applied to it.
  virtual void OnPresentationChanged(ControlId /*control*/) {}
  // Something is dragged over the window; isText: it offers plain text.
  // True accepts a drop. Fonts and colours never arrive here: the platform
  // applies a dropped one and reports it with OnPresentationChanged.
  virtual bool OnDragOver(bool /*isText*/) { return false; }
  virtual void OnDragLeave() {}
  // Plain text (UTF-8) dropped on the window or a control.
  virtual void OnDropText(std::string_view /*text*/) {}
  // Text (UTF-8) pasted: the clipboard's (Shift+Insert, Ctrl+V) or the
  // primary selection's (the middle mouse button).
  virtual void OnPasteText(std::string_view /*text*/) {}
  // The keys that copy (Ctrl+C, Ctrl+Insert).
  virtual void OnCopyKey() {}
};

class Dialog : public virtual Presentable {
 public:
  // Null when the dialog has no control of that id.
  virtual Control* ControlFromId(ControlId id) = 0;
  // The size of the whole window; sizing keeps its bottom-left corner where
  // it is on the screen.
  virtual void SetSize(int32_t cx, int32_t cy) = 0;
  virtual Rect Frame() const = 0;  // on the screen, y up
  // Moves the window's bottom-left corner to p, in screen coordinates.
  virtual void MoveTo(Point p) = 0;
  virtual FontMetrics QueryFontMetrics() const = 0;
  virtual void Show() = 0;
  // Input goes to the handler from now on; null: none.
  virtual void SetHandler(DialogHandler* handler) = 0;
  // Draws or removes the frame that marks the window as a drop target.
  virtual void SetDropEmphasis(bool /*on*/) {}
};

class PopupMenu : public virtual Presentable {
 public:
  // Shows the menu at p in its dialog's coordinates (y up) and returns at
  // once; the keyboard works its mnemonics. A chosen command reaches the
  // dialog's handler as OnMenuCommand.
  virtual void Popup(Point p) = 0;
  // Marks the choice item of that command as the setting that holds, and so
  // the other choices of its submenu as not; a command that is no choice
  // item is ignored.
  virtual void CheckChoice(CommandId id) = 0;
};

// What ends the run from outside the window: the desktop session ending
// (the process is asked to end: a logout, a closed terminal, Ctrl+C in it),
// or the connection to the display lost. Every call comes on the window
// thread.
class SessionHandler {
 public:
  virtual ~SessionHandler() = default;
  // The process was asked to end; the loop goes on until Quit. A second such
  // request ends the process at once, without another call.
  virtual void OnSessionEnd() = 0;
  // The display has gone: no window can be shown or changed any more, the
  // loop carries out no more work, and work handed to the window thread
  // returns at once without being done. When this returns, the process ends
  // with status 1 (the headless platform ends the loop instead).
  virtual void OnDisplayLost() = 0;
};

// A timer of the window thread. Once started it calls its function on the
// window thread when the delay has passed, once, unless it is started again
// first (the delay then counts anew), stopped or destroyed. Made, used and
// destroyed on the window thread.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void Start(std::chrono::milliseconds delay) = 0;
  virtual void Stop() = 0;
};

enum class MessageBoxKind : uint8_t {
  Plain,  // an OK button, no icon
  Error,  // an OK button and the error icon
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Makes the dialog of a template, hidden; each control starts with its
  // template text.
  virtual std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& dialogTemplate) = 0;
  // Makes and shows a dialog that lives on its own: the platform owns it and
  // destroys it when the user dismisses it (Esc or Close).
  virtual void ShowModelessDialog(const DialogTemplate& dialogTemplate) = 0;
  // Loads a popup menu owned by a dialog; null when it cannot be made.
  virtual std::unique_ptr<PopupMenu> LoadMenu(const MenuTemplate& menu, Dialog& owner) = 0;
  // A message box without a title; owner null means the desktop. Returns when
  // the user has dismissed it.
  virtual void ShowMessageBox(Dialog* owner, std::string_view text, MessageBoxKind kind) = 0;
  // The error alarm of the desktop.
  virtual void Alarm() = 0;
  // A timer that calls onTimeout; not started yet.
  virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) = 0;
  // Puts text (UTF-8) on the desktop's clipboard, for any program to paste.
  virtual void SetClipboardText(std::string_view text) = 0;
  // The screens' rectangles in desktop coordinates, y up.
  virtual std::vector<Rect> Screens() const = 0;

  // Runs work on the window thread and returns when it has run: directly
  // when the caller is the window thread, or when the loop has ended (and
  // before a loop runs, on the headless platform); else the window thread
  // carries it out while the caller waits, and work that waits when the
  // loop ends is carried out then. Calls keep their order. Once the display
  // is lost, work is not done and the call returns at once. The window
  // thread must never wait for a thread that is calling this, or the two
  // wait for each other.
  virtual void RunOnWindowThread(WindowWork work) = 0;
  // The same for work whose caller needs no answer: returns at once, and
  // the window thread carries work out in its turn among the calls above.
  // Like them it runs directly when the caller is the window thread or when
  // no loop runs to take it (the loop has ended; on the headless platform
  // also before one runs), and is dropped once the display is lost.
  virtual void RunOnWindowThreadLater(std::function<void()> work) = 0;
  // Queues fn for the window thread after everything queued before it, and
  // returns at once. Safe from any thread.
  virtual void Post(std::function<void()> fn) = 0;
  // Makes the calling thread the window thread and carries out its work and
  // input until Quit. Quit is safe from any thread.
  virtual void RunLoop() = 0;
  virtual void Quit() = 0;

  // The end of the session and the loss of the display go to handler from
  // now on; null: to nobody (the process then ends as it would without).
  virtual void SetSessionHandler(SessionHandler* handler) = 0;
};

}  // namespace tabulex::platform
