// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system as the program sees it: a dialog made from a template,
// its controls found by id, control texts, font metrics, positions and
// message boxes. Coordinates are pixels with the origin at the bottom left of
// the dialog (its own border included), y growing upwards.
//
// Implementations: platform/headless (in memory, for tests and tools) and,
// later, the Qt widgets. Presentation parameters (fonts, colours), popup
// menus and the window's input handlers will join these interfaces then.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace tabulex::platform {

using ControlId = uint32_t;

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

// Positions and sizes in dialog units, origin bottom left.
struct ControlTemplate {
  ControlId id;
  ControlClass controlClass;
  int16_t x, y, cx, cy;
  TextAlignment alignment;
  uint32_t style;
  std::string_view text;  // initial text
};

struct DialogTemplate {
  uint32_t id;
  std::string_view title;
  uint32_t frame;  // frame_style bits
  int16_t x, y, cx, cy;
  std::span<const ControlTemplate> controls;  // in template order
};

// --- controls and dialogs --------------------------------------------------

// The font metrics of a control's font, in pixels.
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

class Control {
 public:
  virtual ~Control() = default;
  virtual ControlId Id() const = 0;

  // Safe from any thread. From another thread the window thread carries the
  // change out while the caller waits: it has taken effect when the call
  // returns, and the calls of one thread keep their order.
  virtual void SetText(std::string_view text) = 0;

  virtual FontMetrics QueryFontMetrics() = 0;
  // Converts points from world to device coordinates of the control's
  // presentation space, in place. False when the conversion failed (the
  // points are then left as they were).
  virtual bool ConvertWorldToDevice(std::span<Point> points) = 0;
  // Moves and sizes the control within its dialog.
  virtual void SetPosition(int32_t x, int32_t y, int32_t cx, int32_t cy) = 0;
};

class Dialog {
 public:
  virtual ~Dialog() = default;
  // Null when the dialog has no control of that id.
  virtual Control* ControlFromId(ControlId id) = 0;
  // Sizes the dialog; its bottom-left corner stays where it is.
  virtual void SetSize(int32_t cx, int32_t cy) = 0;
};

enum class MessageBoxKind : uint8_t {
  Plain,  // an OK button, no icon
  Error,  // an OK button and the error icon
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // Makes the dialog of a template; each control starts with its template text.
  virtual std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& dialogTemplate) = 0;
  // A message box without a title; owner null means the desktop. Returns when
  // the user has dismissed it.
  virtual void ShowMessageBox(Dialog* owner, std::string_view text, MessageBoxKind kind) = 0;
};

}  // namespace tabulex::platform
