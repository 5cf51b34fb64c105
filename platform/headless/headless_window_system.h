// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system in memory: dialogs whose controls keep their texts,
// positions and sizes, fonts with configurable metrics, and message boxes
// that are recorded instead of shown. Used by the tests and by the tools that
// run the calculator without a screen.
//
// One mutex per dialog guards every control of it, so texts may be set and
// controls placed from any thread; each call has taken effect when it
// returns.

#include <mutex>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace tabulex::platform {

// A template's dialog units in pixels: a quarter of an 8-pixel average
// character across, an eighth of a 16-pixel character height up.
constexpr int32_t HeadlessDialogUnitX = 2;
constexpr int32_t HeadlessDialogUnitY = 2;

struct Rect {
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// What a control's font looks like to the layout: its metrics, and how the
// control's presentation space converts world to device coordinates
// (device = world x scale) or whether that conversion fails.
struct FakeFont {
  FontMetrics metrics{.maxCharInc = 9,
                      .aveCharWidth = 7,
                      .internalLeading = 3,
                      .emHeight = 13,
                      .externalLeading = 2};
  int32_t worldToDeviceScale = 1;
  bool conversionFails = false;
};

class HeadlessControl final : public Control {
 public:
  HeadlessControl(std::mutex& dialogMutex, const ControlTemplate& t);

  ControlId Id() const override { return id_; }
  void SetText(std::string_view text) override;
  FontMetrics QueryFontMetrics() override;
  bool ConvertWorldToDevice(std::span<Point> points) override;
  void SetPosition(int32_t x, int32_t y, int32_t cx, int32_t cy) override;

  std::string Text() const;
  Rect Position() const;
  void SetFakeFont(const FakeFont& font);

 private:
  std::mutex& mutex_;
  const ControlId id_;
  std::string text_;
  Rect position_;
  FakeFont font_;
};

class HeadlessDialog final : public Dialog {
 public:
  explicit HeadlessDialog(const DialogTemplate& t);

  Control* ControlFromId(ControlId id) override { return Find(id); }
  void SetSize(int32_t cx, int32_t cy) override;

  // The control of that id, or null.
  HeadlessControl* Find(ControlId id);
  const HeadlessControl* Find(ControlId id) const;
  // Every control, in template order.
  const std::vector<std::unique_ptr<HeadlessControl>>& Controls() const { return controls_; }
  Rect Frame() const;
  std::string Title() const { return title_; }
  // Gives every control the same fake font.
  void SetFakeFont(const FakeFont& font);

 private:
  mutable std::mutex mutex_;
  std::string title_;
  Rect frame_;
  std::vector<std::unique_ptr<HeadlessControl>> controls_;
};

struct RecordedMessageBox {
  Dialog* owner = nullptr;
  std::string text;
  MessageBoxKind kind = MessageBoxKind::Plain;
};

class HeadlessWindowSystem final : public WindowSystem {
 public:
  std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& t) override;
  std::unique_ptr<HeadlessDialog> CreateHeadlessDialog(const DialogTemplate& t);
  // Records the box; it counts as dismissed at once.
  void ShowMessageBox(Dialog* owner, std::string_view text, MessageBoxKind kind) override;

  std::vector<RecordedMessageBox> MessageBoxes() const;

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedMessageBox> messageBoxes_;
};

}  // namespace tabulex::platform
