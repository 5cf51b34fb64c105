// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/headless_window_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tabulex::platform {

namespace {

// Keeps in memory what a screen would show, and runs window work on the thread that is in RunLoop.
// Work from other threads goes through one queue under the window system's mutex. A single
// condition variable announces new work, finished work, quitting, a lost display and the start of
// a loop, so each wait rechecks its own condition. Controls share their dialog's lock, which is
// separate from that mutex. Queued work, timer callbacks and session handlers run with the mutex
// released, so they may call back in. Timers enter themselves in the window system's list and fire
// from AdvanceClock.
Rect InPixels(int16_t x, int16_t y, int16_t cx, int16_t cy) {
  return {x * HeadlessDialogUnitX, y * HeadlessDialogUnitY, cx * HeadlessDialogUnitX,
          cy * HeadlessDialogUnitY};
}

size_t RoleIndex(ColourRole role) { return role == ColourRole::Foreground ? 0 : 1; }

}  // namespace

// --- HeadlessPresentation --------------------------------------------------

void HeadlessPresentation::SetFont(std::string_view font) {
  std::lock_guard lock(mutex_);
  font_ = std::string(font);
}

std::optional<std::string> HeadlessPresentation::OwnFont() const {
  std::lock_guard lock(mutex_);
  return font_;
}

std::optional<std::string> HeadlessPresentation::QueryFont() const {
  // OwnFont has let go of the lock before the owner is asked. A control shares its dialog's lock,
  // which one thread must not take twice, so the dialog cannot be asked while it is held.
  if (auto own = OwnFont()) return own;
  return owner_ != nullptr ? owner_->QueryFont() : std::nullopt;
}

void HeadlessPresentation::SetColour(ColourRole role, Colour colour) {
  std::lock_guard lock(mutex_);
  colours_[RoleIndex(role)] = colour;
}

std::optional<Colour> HeadlessPresentation::OwnColour(ColourRole role) const {
  std::lock_guard lock(mutex_);
  return colours_[RoleIndex(role)];
}

std::optional<Colour> HeadlessPresentation::QueryColour(ColourRole role) const {
  if (auto own = OwnColour(role)) return own;
  return owner_ != nullptr ? owner_->QueryColour(role) : std::nullopt;
}

// --- HeadlessControl -------------------------------------------------------

HeadlessControl::HeadlessControl(ControlsLock& dialogMutex, const HeadlessPresentation& dialog,
                                 const ControlTemplate& t)
    : HeadlessPresentation(dialogMutex, &dialog),
      id_(t.id),
      text_(t.text),
      position_(InPixels(t.x, t.y, t.cx, t.cy)) {}

void HeadlessControl::SetText(std::string_view text) {
  std::lock_guard lock(mutex_);
  text_.assign(text);  // in place while it fits: no allocation per update
}

std::string HeadlessControl::Text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

FontMetrics HeadlessControl::QueryFontMetrics() const {
  std::lock_guard lock(mutex_);
  return font_.metrics;
}

bool HeadlessControl::ConvertWorldToDevice(std::span<Point> points) const {
  std::lock_guard lock(mutex_);
  // Decided before the loop, so that on false the points are left as they were. Otherwise they are
  // scaled in place: with a scale of 3, the point (9, 13) becomes (27, 39).
  if (font_.conversionFails) return false;
  for (Point& p : points) {
    p.x *= font_.worldToDeviceScale;
    p.y *= font_.worldToDeviceScale;
  }
  return true;
}

void HeadlessControl::SetPosition(const Rect& rect) {
  std::lock_guard lock(mutex_);
  position_ = rect;
}

void HeadlessControl::SetAccessibleName(std::string_view name) {
  std::lock_guard lock(mutex_);
  accessibleName_.assign(name);
}

std::string HeadlessControl::AccessibleName() const {
  std::lock_guard lock(mutex_);
  return accessibleName_;
}

void HeadlessControl::SetAccessibleDescription(std::string_view description) {
  std::lock_guard lock(mutex_);
  accessibleDescription_.assign(description);
}

std::string HeadlessControl::AccessibleDescription() const {
  std::lock_guard lock(mutex_);
  return accessibleDescription_;
}

void HeadlessControl::OfferPressAction() {
  std::lock_guard lock(mutex_);
  offersPress_ = true;
}

bool HeadlessControl::OffersPressAction() const {
  std::lock_guard lock(mutex_);
  return offersPress_;
}

void HeadlessControl::HoldFocus() {
  std::lock_guard lock(mutex_);
  holdsFocus_ = true;
}

bool HeadlessControl::HoldsFocus() const {
  std::lock_guard lock(mutex_);
  return holdsFocus_;
}

void HeadlessControl::ShowInverted(bool on) {
  std::lock_guard lock(mutex_);
  // Counts just the change from plain to inverted: the calls on, on, off, on give 2.
  if (on && !inverted_) ++inversions_;
  inverted_ = on;
}

bool HeadlessControl::ShownInverted() const {
  std::lock_guard lock(mutex_);
  return inverted_;
}

int HeadlessControl::Inversions() const {
  std::lock_guard lock(mutex_);
  return inversions_;
}

Rect HeadlessControl::Position() const {
  std::lock_guard lock(mutex_);
  return position_;
}

void HeadlessControl::SetFakeFont(const FakeFont& font) {
  std::lock_guard lock(mutex_);
  font_ = font;
}

// --- the window thread -------------------------------------------------------

void CheckOnWindowThread(const WindowThreadId* windowThread, const char* call) {
  if (windowThread == nullptr) return;
  const std::thread::id id = windowThread->load(std::memory_order_acquire);
  // While no loop runs the stored id is the default one, and calls from any thread pass.
  if (id == std::thread::id() || id == std::this_thread::get_id()) return;
  std::fprintf(stderr, "headless window system: %s called off the window thread\n", call);
  std::abort();
}

// --- HeadlessDialog --------------------------------------------------------

HeadlessDialog::HeadlessDialog(const DialogTemplate& t, const WindowThreadId* windowThread)
    : HeadlessPresentation(mutex_),
      windowThread_(windowThread),
      title_(t.title),
      frame_(InPixels(t.x, t.y, t.cx, t.cy)) {
  // Each control gets this dialog's lock and the dialog as the owner its font and colours fall
  // back on. The list does not change after construction, so Find walks it without the lock.
  controls_.reserve(t.controls.size());
  for (const ControlTemplate& c : t.controls) {
    controls_.push_back(std::make_unique<HeadlessControl>(mutex_, *this, c));
  }
}

void HeadlessDialog::SetSize(int32_t cx, int32_t cy) {
  CheckOnWindowThread(windowThread_, "SetSize");
  std::lock_guard lock(mutex_);
  frame_.cx = cx;
  frame_.cy = cy;
}

Rect HeadlessDialog::Frame() const {
  CheckOnWindowThread(windowThread_, "Frame");
  std::lock_guard lock(mutex_);
  return frame_;
}

void HeadlessDialog::MoveTo(Point p) {
  CheckOnWindowThread(windowThread_, "MoveTo");
  std::lock_guard lock(mutex_);
  frame_.x = p.x;
  frame_.y = p.y;
}

FontMetrics HeadlessDialog::QueryFontMetrics() const {
  CheckOnWindowThread(windowThread_, "QueryFontMetrics");
  // These are the default metrics, whatever SetFakeFont was given: that font goes to the controls,
  // not to the dialog itself.
  return FakeFont{}.metrics;
}

void HeadlessDialog::Show() {
  CheckOnWindowThread(windowThread_, "Show");
  std::lock_guard lock(mutex_);
  shown_ = true;
}

bool HeadlessDialog::Shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void HeadlessDialog::SetHandler(DialogHandler* handler) {
  CheckOnWindowThread(windowThread_, "SetHandler");
  std::lock_guard lock(mutex_);
  handler_ = handler;
}

void HeadlessDialog::SetDropEmphasis(bool on) {
  CheckOnWindowThread(windowThread_, "SetDropEmphasis");
  std::lock_guard lock(mutex_);
  // A repeated value is appended too, so the record shows the calls and not just the changes of
  // state.
  dropEmphasis_.push_back(on);
}

std::vector<bool> HeadlessDialog::DropEmphasisChanges() const {
  std::lock_guard lock(mutex_);
  return dropEmphasis_;
}

DialogHandler* HeadlessDialog::Handler() const {
  std::lock_guard lock(mutex_);
  return handler_;
}

HeadlessControl* HeadlessDialog::Find(ControlId id) {
  // When two controls have the same id, the first in template order is found.
  for (auto& c : controls_) {
    if (c->Id() == id) return c.get();
  }
  return nullptr;
}

const HeadlessControl* HeadlessDialog::Find(ControlId id) const {
  return const_cast<HeadlessDialog*>(this)->Find(id);
}

void HeadlessDialog::SetFakeFont(const FakeFont& font) {
  // Each control takes the shared lock for itself, so it must not be held here. A reader on
  // another thread may meanwhile see the new font on some controls and the old one on others.
  for (auto& c : controls_) c->SetFakeFont(font);
}

// --- HeadlessPopupMenu -------------------------------------------------------

HeadlessPopupMenu::HeadlessPopupMenu(const MenuTemplate& t, HeadlessDialog& owner)
    : HeadlessPresentation(mutex_), template_(t), owner_(owner) {}

void HeadlessPopupMenu::Popup(Point p) {
  std::lock_guard lock(mutex_);
  poppedUpAt_ = p;
}

std::optional<Point> HeadlessPopupMenu::PoppedUpAt() const {
  std::lock_guard lock(mutex_);
  return poppedUpAt_;
}

namespace {

// The items of the (sub)menu that holds the choice item id, or nothing.
std::span<const MenuItemTemplate> MenuOfChoice(std::span<const MenuItemTemplate> items,
                                               CommandId id) {
  for (const MenuItemTemplate& item : items) {
    // Gives back the whole list that the choice sits in, because CheckChoice has to uncheck its
    // siblings.
    if (item.kind == MenuItemTemplate::Kind::Choice && item.id == id) return items;
    if (item.kind == MenuItemTemplate::Kind::Submenu) {
      // An empty span can stand for "not found" because a list with a match has at least one item.
      // The search goes into a submenu before the items after it, so a duplicate id is found at
      // its first place in menu order.
      if (auto found = MenuOfChoice(item.submenu, id); !found.empty()) return found;
    }
  }
  return {};
}

void CollectChecked(std::span<const MenuItemTemplate> items, const std::vector<CommandId>& checked,
                    std::vector<CommandId>& out) {
  // Walks the template and not the checked ids, so the result comes out in menu order however the
  // choices were checked.
  for (const MenuItemTemplate& item : items) {
    if (item.kind == MenuItemTemplate::Kind::Submenu) CollectChecked(item.submenu, checked, out);
    if (item.kind == MenuItemTemplate::Kind::Choice &&
        std::find(checked.begin(), checked.end(), item.id) != checked.end()) {
      out.push_back(item.id);
    }
  }
}

}  // namespace

// As on a real menu, checking a choice unchecks the other choices of its menu.
void HeadlessPopupMenu::CheckChoice(CommandId id) {
  const std::span<const MenuItemTemplate> group = MenuOfChoice(template_.items, id);
  // An id that no choice item has leaves the checks as they were.
  if (group.empty()) return;
  std::lock_guard lock(mutex_);
  // Clears the choices directly in this list, id itself included, so that an id is never held
  // twice; those in other menus stay. With 1 and 2 in one submenu and 7 in another, checking 1, 7
  // and 2 in turn leaves 7, 2 in checked_.
  for (const MenuItemTemplate& item : group) {
    if (item.kind == MenuItemTemplate::Kind::Choice) std::erase(checked_, item.id);
  }
  checked_.push_back(id);
}

std::vector<CommandId> HeadlessPopupMenu::CheckedChoices() const {
  std::lock_guard lock(mutex_);
  std::vector<CommandId> inOrder;
  CollectChecked(template_.items, checked_, inOrder);
  return inOrder;
}

// --- HeadlessTimer ---------------------------------------------------------------

HeadlessTimer::HeadlessTimer(HeadlessWindowSystem& owner, std::function<void()> onTimeout)
    : owner_(owner), onTimeout_(std::move(onTimeout)) {
  // AdvanceClock walks this list of plain pointers, so a timer enters and leaves it under the
  // window system's lock. The window system must outlive its timers, since their destructor still
  // uses it.
  std::lock_guard lock(owner_.mutex_);
  owner_.timers_.push_back(this);
}

HeadlessTimer::~HeadlessTimer() {
  std::lock_guard lock(owner_.mutex_);
  std::erase(owner_.timers_, this);
}

void HeadlessTimer::Start(std::chrono::milliseconds delay) {
  std::lock_guard lock(owner_.mutex_);
  // Starting a running timer replaces its due time, so the earlier one no longer fires. Inside a
  // timeout, clock_ stands at the due time of the timer being called, and the delay counts from
  // there.
  due_ = owner_.clock_ + delay;
}

void HeadlessTimer::Stop() {
  std::lock_guard lock(owner_.mutex_);
  due_.reset();
}

// --- HeadlessWindowSystem ----------------------------------------------------

HeadlessWindowSystem::~HeadlessWindowSystem() {
  // Only a thread from StartWindowThread is ended here. The loop carries out what is still queued
  // before it ends, unless the display is lost, and it uses the members until then, so the join
  // has to come before they are destroyed.
  if (ownThread_.joinable()) {
    Quit();
    ownThread_.join();
  }
}

std::unique_ptr<Dialog> HeadlessWindowSystem::CreateDialog(const DialogTemplate& t) {
  return CreateHeadlessDialog(t);
}

std::unique_ptr<HeadlessDialog> HeadlessWindowSystem::CreateHeadlessDialog(
    const DialogTemplate& t) {
  CheckOnWindowThread(&windowThreadId_, "CreateDialog");
  // The dialog keeps the address of windowThreadId_ and reads it in its checked calls, so it must
  // not be used after the window system is gone.
  return std::make_unique<HeadlessDialog>(t, &windowThreadId_);
}

void HeadlessWindowSystem::ShowModelessDialog(const DialogTemplate& t) {
  CheckOnWindowThread(&windowThreadId_, "ShowModelessDialog");
  std::lock_guard lock(mutex_);
  modelessDialogs_.push_back(t.id);
}

std::unique_ptr<PopupMenu> HeadlessWindowSystem::LoadMenu(const MenuTemplate& menu, Dialog& owner) {
  CheckOnWindowThread(&windowThreadId_, "LoadMenu");
  auto* dialog = dynamic_cast<HeadlessDialog*>(&owner);
  // A dialog of another class cannot own a headless menu, and the caller gets null.
  if (dialog == nullptr) return nullptr;
  // The menu keeps references to the template and the dialog, not copies, so both must outlive it.
  return std::make_unique<HeadlessPopupMenu>(menu, *dialog);
}

void HeadlessWindowSystem::ShowMessageBox(Dialog* owner, std::string_view text,
                                          MessageBoxKind kind) {
  CheckOnWindowThread(&windowThreadId_, "ShowMessageBox");
  std::lock_guard lock(mutex_);
  messageBoxes_.push_back({owner, std::string(text), kind});
}

void HeadlessWindowSystem::Alarm() {
  CheckOnWindowThread(&windowThreadId_, "Alarm");
  std::lock_guard lock(mutex_);
  ++alarms_;
}

std::unique_ptr<Timer> HeadlessWindowSystem::CreateTimer(std::function<void()> onTimeout) {
  return std::make_unique<HeadlessTimer>(*this, std::move(onTimeout));
}

void HeadlessWindowSystem::AdvanceClock(std::chrono::milliseconds by) {
  std::unique_lock lock(mutex_);
  const std::chrono::milliseconds until = clock_ + by;
  for (;;) {
    HeadlessTimer* next = nullptr;
    for (HeadlessTimer* timer : timers_) {
      // Finds the earliest due time that is not past the end of the advance. The strict comparison
      // leaves a tie to the timer created first.
      if (timer->due_ && *timer->due_ <= until && (next == nullptr || *timer->due_ < *next->due_)) {
        next = timer;
      }
    }
    if (next == nullptr) break;
    // The clock stops at each due time on its way. A timer started at 0 with 100 ms that restarts
    // itself likewise runs at 100 and 200 when the clock advances by 250, and is then due at 300.
    clock_ = *next->due_;
    // Cleared before the callback: clearing it afterwards would wipe out a restart made by the
    // callback.
    next->due_.reset();
    // The callback may start, stop or create timers, which takes this mutex. The list may have
    // changed by the time it returns, so the search begins again from the front.
    lock.unlock();
    next->onTimeout_();
    lock.lock();
  }
  clock_ = until;
}

int HeadlessWindowSystem::RunningTimers() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(
      timers_.begin(), timers_.end(), [](const HeadlessTimer* t) { return t->due_.has_value(); }));
}

void HeadlessWindowSystem::SetClipboardText(std::string_view text) {
  std::lock_guard lock(mutex_);
  clipboard_ = text;
}

std::string HeadlessWindowSystem::ClipboardText() const {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

std::vector<Rect> HeadlessWindowSystem::Screens() const {
  std::lock_guard lock(mutex_);
  return screens_;
}

void HeadlessWindowSystem::SetScreens(std::vector<Rect> screens) {
  std::lock_guard lock(mutex_);
  screens_ = std::move(screens);
}

bool HeadlessWindowSystem::OnWindowThread() const {
  // Without a loop windowThread_ is empty and equals no thread's id, so the answer is false.
  std::lock_guard lock(mutex_);
  return windowThread_ == std::this_thread::get_id();
}

void HeadlessWindowSystem::RunOnWindowThread(WindowWork work) {
  // On the window thread the work is done here and now, as on Qt; once the
  // display is lost, nowhere else. Without a window thread it is done here
  // too: the tools run every display update this way.
  const std::thread::id windowThread = windowThreadId_.load(std::memory_order_acquire);
  // Queuing from the window thread would wait for ever, since the loop cannot take the next work
  // until this call returns.
  if (windowThread == std::this_thread::get_id()) {
    work();
    return;
  }
  // Has to come before the test for a missing loop: the loop ends after the display is lost, and
  // the work would then run in its caller.
  if (displayLost_.load(std::memory_order_acquire)) return;  // no windows left to work on
  std::unique_lock lock(mutex_);
  // Asked again under the lock, because the id read above may be out of date. RunOutsideLoop
  // counts the work before it lets go of this same lock, so no loop can start in between.
  if (!windowThread_) {  // no loop runs, or it ended meanwhile
    RunOutsideLoop(lock, work);
    return;
  }
  bool done = false;
  // The entry points to done on this stack, so it must not run after this call returns. The wait
  // below ends when the work is done or the display is lost, and after a loss RunLoop takes
  // nothing more from the queue.
  queue_.push_back({[work] { work(); }, &done});
  changed_.notify_all();
  changed_.wait(lock, [&] { return done || displayLost_.load(std::memory_order_relaxed); });
}

void HeadlessWindowSystem::RunOnWindowThreadLater(std::function<void()> work) {
  const std::thread::id windowThread = windowThreadId_.load(std::memory_order_acquire);
  if (windowThread == std::this_thread::get_id()) {
    // On the window thread nothing is put off: the work runs before this call returns, ahead of
    // what is queued.
    work();
    return;
  }
  if (displayLost_.load(std::memory_order_acquire)) return;
  std::unique_lock lock(mutex_);
  if (!windowThread_) {
    RunOutsideLoop(lock, work);
    return;
  }
  // The caller goes on without waiting, so the work must not refer to anything of the caller's
  // that may end before it runs.
  queue_.push_back({std::move(work), nullptr});
  changed_.notify_all();
}

// Work done in its caller while no loop runs. A loop that starts meanwhile
// waits until it is done, so that none of it comes from another thread
// while the loop runs (a calculator task started just before the loop gives
// its first texts so).
void HeadlessWindowSystem::RunOutsideLoop(std::unique_lock<std::mutex>& lock, WindowWork work) {
  ++workOutsideLoop_;
  lock.unlock();
  work();
  lock.lock();
  // Several callers may be in here at once; the last one out wakes a loop that waits to start.
  if (--workOutsideLoop_ == 0) changed_.notify_all();
}

void HeadlessWindowSystem::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  // Queued even from the window thread and while no loop runs; in the latter case it stays until a
  // loop starts.
  queue_.push_back({std::move(fn), nullptr});
  changed_.notify_all();
}

void HeadlessWindowSystem::RunLoop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return workOutsideLoop_ == 0; });
  windowThread_ = std::this_thread::get_id();
  windowThreadId_.store(std::this_thread::get_id(), std::memory_order_release);
  // Lets a loop run again after an earlier one was quit. The old flag would end it as soon as its
  // queue was empty.
  quit_ = false;
  changed_.notify_all();
  for (;;) {
    changed_.wait(lock, [&] { return quit_ || !queue_.empty(); });
    // Quit alone does not drop work: with two functions queued when it is called, both still run,
    // and the empty queue then ends the loop. A lost display ends it at once, whatever is queued.
    if (queue_.empty() || displayLost_.load(std::memory_order_relaxed)) break;
    // Taken out of the queue before the lock is released, because the function may itself queue
    // more work, or erase entries as LoseDisplay does.
    Work work = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    work.fn();
    lock.lock();
    // The waiting caller can return as soon as it sees the flag and gets the lock, and the flag
    // goes with its stack. So it is set under the lock, after the function has returned, and not
    // touched again.
    if (work.done != nullptr) {
      *work.done = true;
      ++handedOver_;
      changed_.notify_all();
    }
  }
  windowThread_.reset();
  windowThreadId_.store(std::thread::id(), std::memory_order_release);
}

void HeadlessWindowSystem::Quit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
  changed_.notify_all();
}

void HeadlessWindowSystem::SetSessionHandler(SessionHandler* handler) {
  std::lock_guard lock(mutex_);
  sessionHandler_ = handler;
}

void HeadlessWindowSystem::EndSession() {
  Post([this] {
    SessionHandler* handler = nullptr;
    {
      // The handler is looked up when the posted work runs, so one set after EndSession was called
      // still counts. The lock ends with this block, which leaves the handler free to call the
      // window system.
      std::lock_guard lock(mutex_);
      handler = sessionHandler_;
    }
    if (handler != nullptr) handler->OnSessionEnd();
  });
}

void HeadlessWindowSystem::LoseDisplay() {
  Post([this] {
    SessionHandler* handler = nullptr;
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex although it is atomic: otherwise a caller in RunOnWindowThread could
      // test it, miss the notification and then wait for ever.
      displayLost_.store(true, std::memory_order_release);
      // Callers waiting for the window thread go on, their work undone.
      std::erase_if(queue_, [](const Work& work) { return work.done != nullptr; });
      changed_.notify_all();
      handler = sessionHandler_;
    }
    if (handler != nullptr) handler->OnDisplayLost();
    // Needed even though the display already counts as lost: the loop wakes for quit_ or for
    // queued work, so with an empty queue it would sleep on.
    Quit();
  });
}

void HeadlessWindowSystem::StartWindowThread() {
  ownThread_ = std::thread([this] { RunLoop(); });
  // Wait until the thread has taken its role, so that what follows is
  // handed to it.
  WaitForWindowThread(std::chrono::seconds(10));
}

bool HeadlessWindowSystem::WaitForWindowThread(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // True at once when a loop is already running, whichever thread runs it.
  return changed_.wait_for(lock, limit, [&] { return windowThread_.has_value(); });
}

std::vector<RecordedMessageBox> HeadlessWindowSystem::MessageBoxes() const {
  std::lock_guard lock(mutex_);
  return messageBoxes_;
}

std::vector<uint32_t> HeadlessWindowSystem::ModelessDialogs() const {
  std::lock_guard lock(mutex_);
  return modelessDialogs_;
}

int HeadlessWindowSystem::Alarms() const {
  std::lock_guard lock(mutex_);
  return alarms_;
}

uint64_t HeadlessWindowSystem::HandedOver() const {
  std::lock_guard lock(mutex_);
  return handedOver_;
}

}  // namespace tabulex::platform
