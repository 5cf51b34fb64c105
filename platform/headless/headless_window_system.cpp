// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/headless_window_system.h"

namespace tabulex::platform {

namespace {

Rect InPixels(int16_t x, int16_t y, int16_t cx, int16_t cy) {
  return {x * HeadlessDialogUnitX, y * HeadlessDialogUnitY, cx * HeadlessDialogUnitX,
          cy * HeadlessDialogUnitY};
}

}  // namespace

// --- HeadlessControl -------------------------------------------------------

HeadlessControl::HeadlessControl(std::mutex& dialogMutex, const ControlTemplate& t)
    : mutex_(dialogMutex), id_(t.id), text_(t.text), position_(InPixels(t.x, t.y, t.cx, t.cy)) {}

void HeadlessControl::SetText(std::string_view text) {
  std::lock_guard lock(mutex_);
  text_.assign(text);
}

FontMetrics HeadlessControl::QueryFontMetrics() {
  std::lock_guard lock(mutex_);
  return font_.metrics;
}

bool HeadlessControl::ConvertWorldToDevice(std::span<Point> points) {
  std::lock_guard lock(mutex_);
  if (font_.conversionFails) return false;
  for (Point& p : points) {
    p.x *= font_.worldToDeviceScale;
    p.y *= font_.worldToDeviceScale;
  }
  return true;
}

void HeadlessControl::SetPosition(int32_t x, int32_t y, int32_t cx, int32_t cy) {
  std::lock_guard lock(mutex_);
  position_ = {x, y, cx, cy};
}

std::string HeadlessControl::Text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

Rect HeadlessControl::Position() const {
  std::lock_guard lock(mutex_);
  return position_;
}

void HeadlessControl::SetFakeFont(const FakeFont& font) {
  std::lock_guard lock(mutex_);
  font_ = font;
}

// --- HeadlessDialog --------------------------------------------------------

HeadlessDialog::HeadlessDialog(const DialogTemplate& t)
    : title_(t.title), frame_(InPixels(t.x, t.y, t.cx, t.cy)) {
  controls_.reserve(t.controls.size());
  for (const ControlTemplate& c : t.controls) {
    controls_.push_back(std::make_unique<HeadlessControl>(mutex_, c));
  }
}

void HeadlessDialog::SetSize(int32_t cx, int32_t cy) {
  std::lock_guard lock(mutex_);
  frame_.cx = cx;
  frame_.cy = cy;
}

HeadlessControl* HeadlessDialog::Find(ControlId id) {
  for (auto& c : controls_) {
    if (c->Id() == id) return c.get();
  }
  return nullptr;
}

const HeadlessControl* HeadlessDialog::Find(ControlId id) const {
  return const_cast<HeadlessDialog*>(this)->Find(id);
}

Rect HeadlessDialog::Frame() const {
  std::lock_guard lock(mutex_);
  return frame_;
}

void HeadlessDialog::SetFakeFont(const FakeFont& font) {
  for (auto& c : controls_) c->SetFakeFont(font);
}

// --- HeadlessWindowSystem --------------------------------------------------

std::unique_ptr<Dialog> HeadlessWindowSystem::CreateDialog(const DialogTemplate& t) {
  return CreateHeadlessDialog(t);
}

std::unique_ptr<HeadlessDialog> HeadlessWindowSystem::CreateHeadlessDialog(
    const DialogTemplate& t) {
  return std::make_unique<HeadlessDialog>(t);
}

void HeadlessWindowSystem::ShowMessageBox(Dialog* owner, std::string_view text,
                                          MessageBoxKind kind) {
  std::lock_guard lock(mutex_);
  messageBoxes_.push_back({owner, std::string(text), kind});
}

std::vector<RecordedMessageBox> HeadlessWindowSystem::MessageBoxes() const {
  std::lock_guard lock(mutex_);
  return messageBoxes_;
}

}  // namespace tabulex::platform
