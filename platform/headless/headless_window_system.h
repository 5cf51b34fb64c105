// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system in memory: dialogs whose controls keep their texts,
// positions, sizes and presentation parameters, fonts with configurable
// metrics, popup menus and message boxes that are recorded instead of shown.
// Used by the tests and by the tools that run the calculator without a screen.
//
// The window thread. Until a thread calls RunLoop (or StartWindowThread makes
// one), there is none, and RunOnWindowThread runs its function in the caller;
// a loop that starts meanwhile waits until such work is done. Once there is
// one, RunOnWindowThread hands its function to that thread and
// waits, Post queues work for it, and input is given to the dialogs' handlers
// through RunOnWindowThread, as a real window system would deliver it.
//
// The end of a session and a lost display are what a test makes them:
// EndSession and LoseDisplay hand them to the session handler on the window
// thread, as the real window system does.
//
// One mutex per dialog guards its controls, so that a test may read texts and
// positions from any thread while the window thread changes them.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system.h"

namespace tabulex::platform {

// A template's dialog units in pixels: a quarter of an 8-pixel average
// character across, an eighth of a 16-pixel character height up.
constexpr int32_t HeadlessDialogUnitX = 2;
constexpr int32_t HeadlessDialogUnitY = 2;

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

// Guards a dialog's controls: taken for a few instructions at a time by the
// thread that updates the panes and, in tests, by a thread that reads them.
class ControlsLock {
 public:
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

// Presentation parameters of one window, with the owner to fall back on.
class HeadlessPresentation : public virtual Presentable {
 public:
  explicit HeadlessPresentation(ControlsLock& mutex, const HeadlessPresentation* owner = nullptr)
      : mutex_(mutex), owner_(owner) {}
  void SetFont(std::string_view font) override;
  std::optional<std::string> QueryFont() const override;
  void SetColour(ColourRole role, Colour colour) override;
  std::optional<Colour> QueryColour(ColourRole role) const override;
  // The window's own values, without the owner's.
  std::optional<std::string> OwnFont() const;
  std::optional<Colour> OwnColour(ColourRole role) const;

 protected:
  ControlsLock& mutex_;

 private:
  const HeadlessPresentation* owner_;
  std::optional<std::string> font_;
  std::optional<Colour> colours_[2];
};

class HeadlessControl final : public Control, public HeadlessPresentation {
 public:
  HeadlessControl(ControlsLock& dialogMutex, const HeadlessPresentation& dialog,
                  const ControlTemplate& t);

  ControlId Id() const override { return id_; }
  void SetText(std::string_view text) override;
  std::string Text() const override;
  FontMetrics QueryFontMetrics() const override;
  bool ConvertWorldToDevice(std::span<Point> points) const override;
  void SetPosition(const Rect& rect) override;
  void SetAccessibleName(std::string_view name) override;
  void SetAccessibleDescription(std::string_view description) override;
  void OfferPressAction() override;
  void HoldFocus() override;
  void ShowInverted(bool on) override;

  Rect Position() const;
  std::string AccessibleName() const;
  std::string AccessibleDescription() const;
  bool OffersPressAction() const;
  bool HoldsFocus() const;
  bool ShownInverted() const;
  // How often the control has turned inverted.
  int Inversions() const;
  void SetFakeFont(const FakeFont& font);

 private:
  const ControlId id_;
  std::string text_;
  Rect position_;
  FakeFont font_;
  std::string accessibleName_;
  std::string accessibleDescription_;
  bool offersPress_ = false;
  bool holdsFocus_ = false;
  bool inverted_ = false;
  int inversions_ = 0;
};

// Which thread is the window thread: none (the default id) while no loop
// runs. A dialog or window system call that only the window thread may make
// checks it, and a call from another thread while a loop runs stops the
// program with a message, as a real window system would misbehave.
using WindowThreadId = std::atomic<std::thread::id>;
void CheckOnWindowThread(const WindowThreadId* windowThread, const char* call);

class HeadlessDialog final : public Dialog, public HeadlessPresentation {
 public:
  // windowThread: the window system's, when the dialog is its (its calls are
  // then checked); null for a dialog on its own.
  explicit HeadlessDialog(const DialogTemplate& t, const WindowThreadId* windowThread = nullptr);

  Control* ControlFromId(ControlId id) override {
    CheckOnWindowThread(windowThread_, "ControlFromId");
    return Find(id);
  }
  void SetSize(int32_t cx, int32_t cy) override;
  Rect Frame() const override;
  void MoveTo(Point p) override;
  FontMetrics QueryFontMetrics() const override;
  void Show() override;
  void SetHandler(DialogHandler* handler) override;
  void SetDropEmphasis(bool on) override;
  // Every SetDropEmphasis, in order.
  std::vector<bool> DropEmphasisChanges() const;

  // The control of that id, or null.
  HeadlessControl* Find(ControlId id);
  const HeadlessControl* Find(ControlId id) const;
  // Every control, in template order.
  const std::vector<std::unique_ptr<HeadlessControl>>& Controls() const { return controls_; }
  std::string Title() const { return title_; }
  bool Shown() const;
  DialogHandler* Handler() const;
  // Gives every control the same fake font.
  void SetFakeFont(const FakeFont& font);

 private:
  mutable ControlsLock mutex_;
  const WindowThreadId* windowThread_;
  std::string title_;
  Rect frame_;
  bool shown_ = false;
  DialogHandler* handler_ = nullptr;
  std::vector<bool> dropEmphasis_;
  std::vector<std::unique_ptr<HeadlessControl>> controls_;
};

class HeadlessPopupMenu final : public PopupMenu, public HeadlessPresentation {
 public:
  HeadlessPopupMenu(const MenuTemplate& t, HeadlessDialog& owner);
  void Popup(Point p) override;
  void CheckChoice(CommandId id) override;
  const MenuTemplate& Template() const { return template_; }
  HeadlessDialog& Owner() const { return owner_; }
  // Where the last Popup showed it; nullopt before the first.
  std::optional<Point> PoppedUpAt() const;
  // The choice items that show as checked, in menu order.
  std::vector<CommandId> CheckedChoices() const;

 private:
  mutable ControlsLock mutex_;
  const MenuTemplate& template_;
  HeadlessDialog& owner_;
  std::optional<Point> poppedUpAt_;
  std::vector<CommandId> checked_;
};

class HeadlessWindowSystem;

// A timer on the window system's own clock, which moves only when a test
// moves it (HeadlessWindowSystem::AdvanceClock).
class HeadlessTimer final : public Timer {
 public:
  HeadlessTimer(HeadlessWindowSystem& owner, std::function<void()> onTimeout);
  ~HeadlessTimer() override;
  HeadlessTimer(const HeadlessTimer&) = delete;
  HeadlessTimer& operator=(const HeadlessTimer&) = delete;
  void Start(std::chrono::milliseconds delay) override;
  void Stop() override;

 private:
  friend class HeadlessWindowSystem;
  HeadlessWindowSystem& owner_;
  std::function<void()> onTimeout_;
  std::optional<std::chrono::milliseconds> due_;  // on the owner's clock; none: stopped
};

struct RecordedMessageBox {
  Dialog* owner = nullptr;
  std::string text;
  MessageBoxKind kind = MessageBoxKind::Plain;
};

class HeadlessWindowSystem final : public WindowSystem {
 public:
  HeadlessWindowSystem() = default;
  ~HeadlessWindowSystem() override;  // ends a window thread of its own
  HeadlessWindowSystem(const HeadlessWindowSystem&) = delete;
  HeadlessWindowSystem& operator=(const HeadlessWindowSystem&) = delete;

  std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& t) override;
  std::unique_ptr<HeadlessDialog> CreateHeadlessDialog(const DialogTemplate& t);
  // Records the dialog's template id; the dialog counts as dismissed at once.
  void ShowModelessDialog(const DialogTemplate& t) override;
  std::unique_ptr<PopupMenu> LoadMenu(const MenuTemplate& menu, Dialog& owner) override;
  // Records the box; it counts as dismissed at once.
  void ShowMessageBox(Dialog* owner, std::string_view text, MessageBoxKind kind) override;
  void Alarm() override;
  std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;
  // Keeps the text: ClipboardText.
  void SetClipboardText(std::string_view text) override;
  std::vector<Rect> Screens() const override;

  void RunOnWindowThread(WindowWork work) override;
  void RunOnWindowThreadLater(std::function<void()> work) override;
  void Post(std::function<void()> fn) override;
  void RunLoop() override;
  void Quit() override;
  void SetSessionHandler(SessionHandler* handler) override;

  // As a signal that asks the process to end: OnSessionEnd on the window
  // thread, after the work queued before it.
  void EndSession();
  // As the display's connection breaking: on the window thread, after the
  // work queued before it, the display counts as lost (work waiting for the
  // window thread returns undone, and so does every later call), the session
  // handler's OnDisplayLost runs, and then the loop ends without carrying out
  // any more work.
  void LoseDisplay();

  // Starts a thread of its own that runs RunLoop; the destructor quits and
  // joins it.
  void StartWindowThread();
  bool OnWindowThread() const;
  // Waits until some thread runs the loop; false when the limit passed first.
  bool WaitForWindowThread(std::chrono::milliseconds limit);

  void SetScreens(std::vector<Rect> screens);
  std::vector<RecordedMessageBox> MessageBoxes() const;
  std::vector<uint32_t> ModelessDialogs() const;
  int Alarms() const;
  std::string ClipboardText() const;
  // How many functions the window thread has carried out for other threads.
  uint64_t HandedOver() const;

  // Moves the timers' clock on by that much and calls, in the caller (as the
  // window thread would), each timer that falls due meanwhile, in the order
  // they fall due; a timer started by one of them counts from its due time.
  void AdvanceClock(std::chrono::milliseconds by);
  // How many timers are started and not yet due.
  int RunningTimers() const;

 private:
  friend class HeadlessTimer;
  struct Work {
    std::function<void()> fn;  // posted work, or a waiting caller's
    bool* done = nullptr;      // set when fn has run, for a waiting caller
  };
  // With lock held on mutex_, and no loop running.
  void RunOutsideLoop(std::unique_lock<std::mutex>& lock, WindowWork work);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Work> queue_;
  std::optional<std::thread::id> windowThread_;
  // The same, for RunOnWindowThread's test without the lock (no id: none).
  WindowThreadId windowThreadId_{};
  bool quit_ = false;
  int workOutsideLoop_ = 0;  // work being done in its callers while no loop runs
  std::atomic<bool> displayLost_{false};
  SessionHandler* sessionHandler_ = nullptr;
  uint64_t handedOver_ = 0;
  std::thread ownThread_;

  std::vector<RecordedMessageBox> messageBoxes_;
  std::vector<uint32_t> modelessDialogs_;
  int alarms_ = 0;
  std::string clipboard_;
  std::vector<Rect> screens_{Rect{0, 0, 1920, 1080}};
  std::vector<HeadlessTimer*> timers_;
  std::chrono::milliseconds clock_{0};
};

}  // namespace tabulex::platform
