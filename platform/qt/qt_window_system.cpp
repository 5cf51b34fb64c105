// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_window_system.h"

#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSize>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "platform/qt/icon_pixels.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_platform_choice.h"
#include "platform/qt/x11_display.h"
#include "platform/session_signals.h"

namespace tabulex::platform {

namespace {

using qt::QtDialog;

// The window icon from its pictures, one per size, made from pixels in
// memory: an icon or image given as a file, even as a PNG, makes Qt load
// every icon engine and image format plugin first, which costs more than the
// rest of the icon.
QIcon ApplicationIcon() {
  QIcon icon;
  for (const qt::IconPicture& picture : qt::ApplicationIconPictures()) {
    const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.size, picture.size,
                       picture.size * static_cast<qsizetype>(sizeof(uint32_t)),
                       QImage::Format_ARGB32_Premultiplied);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

// Qt's X11 platform says "The X11 connection broke" before it ends the
// process; the program tells its user that itself, in its own words.
QtMessageHandler qtMessages = nullptr;

void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke"))) return;
  if (qtMessages != nullptr) qtMessages(type, context, text);
}

// A single-shot QTimer of the window thread.
class QtTimer final : public Timer {
 public:
  explicit QtTimer(std::function<void()> onTimeout) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [f = std::move(onTimeout)] { f(); });
  }
  void Start(std::chrono::milliseconds delay) override { timer_.start(delay); }
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

// A dialog that lives on its own (the quick help): made by the same dialog
// code as the main window (its layout, title-bar allowance and placement),
// a dialog to assistive technology, dismissed with Esc or Close.
class ModelessDialog final : public DialogHandler {
 public:
  // dismissed: called when the user dismisses it; the window is hidden then,
  // and whoever owns this may delete it once the event is over.
  ModelessDialog(const DialogTemplate& t, std::function<void(ModelessDialog*)> dismissed)
      : dialog_(t, qt::WindowRole::Dialog), dismissed_(std::move(dismissed)) {
    dialog_.SetHandler(this);
  }
  ~ModelessDialog() override { dialog_.SetHandler(nullptr); }
  ModelessDialog(const ModelessDialog&) = delete;
  ModelessDialog& operator=(const ModelessDialog&) = delete;

  void Show() { dialog_.Show(); }

  void OnCharacter(uint32_t code) override {
    if (code == 27) Dismiss();
  }
  void OnClose() override { Dismiss(); }
  void OnCtrlKey() override {}
  void OnHelpKey() override {}
  void OnButton1Down(ControlId) override {}
  void OnButton2Down(ControlId) override {}
  void OnMenuCommand(CommandId) override {}

 private:
  void Dismiss() {
    dialog_.Window()->hide();
    dismissed_(this);
  }

  QtDialog dialog_;
  std::function<void(ModelessDialog*)> dismissed_;
};

class QtWindowSystem final : public WindowSystem {
 public:
  QtWindowSystem(int& argc, char** argv) : app_(argc, argv) {
    QApplication::setApplicationName(QStringLiteral("Tabulex"));
    // Task bars find the icon through the desktop file of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tabulex.Tabulex"));
    // The program ends with Quit, not when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ApplicationIcon());
    qt::InstallAccessibleInterfaces();
    qtMessages = qInstallMessageHandler(FilterQtMessages);
  }

  ~QtWindowSystem() override {
    qInstallMessageHandler(qtMessages);
    signalNotifier_.reset();
    modeless_.clear();
  }

  QtWindowSystem(const QtWindowSystem&) = delete;
  QtWindowSystem& operator=(const QtWindowSystem&) = delete;

  std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& t) override {
    return std::make_unique<QtDialog>(t);
  }

  void ShowModelessDialog(const DialogTemplate& t) override {
    auto dialog = std::make_unique<ModelessDialog>(t, [this](ModelessDialog* dismissed) {
      // Deleted once the event that dismissed it is over.
      QMetaObject::invokeMethod(
          &runner_,
          [this, dismissed] {
            std::erase_if(modeless_, [&](const auto& d) { return d.get() == dismissed; });
          },
          Qt::QueuedConnection);
    });
    dialog->Show();
    modeless_.push_back(std::move(dialog));
  }

  std::unique_ptr<PopupMenu> LoadMenu(const MenuTemplate& menu, Dialog& owner) override {
    auto* dialog = dynamic_cast<QtDialog*>(&owner);
    if (dialog == nullptr) return nullptr;
    return std::make_unique<qt::QtPopupMenu>(menu, *dialog);
  }

  void ShowMessageBox(Dialog* owner, std::string_view text, MessageBoxKind kind) override {
    auto* dialog = dynamic_cast<QtDialog*>(owner);
    QMessageBox box(kind == MessageBoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QString(), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, dialog != nullptr ? dialog->Window() : nullptr);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }

  void Alarm() override { QApplication::beep(); }

  std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override {
    return std::make_unique<QtTimer>(std::move(onTimeout));
  }

  void SetClipboardText(std::string_view text) override {
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }

  std::vector<Rect> Screens() const override {
    const int bottom = qt::DesktopBottom();
    std::vector<Rect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
      const QRect r = screen->availableGeometry();
      screens.push_back({r.x(), bottom - (r.y() + r.height()), r.width(), r.height()});
    }
    return screens;
  }

  // Work from other threads is a call queued to an object of the window
  // thread, so it keeps its order with posted work and with input; the
  // caller waits until it has run. Until RunLoop runs, such work waits for
  // it; what still waits when the loop ends is done then, and later work is
  // done in the caller. Once the display is lost nothing is done any more.
  void RunOnWindowThread(WindowWork work) override {
    std::unique_lock lock(mutex_, std::defer_lock);
    HandedWork handed{work};
    if (!QueueForWindowThread(lock, work, [&] { return Handed{&handed, {}}; })) return;
    handedOver_.wait(lock, [&] { return handed.done || loop_ == Loop::DisplayLost; });
  }

  // In the same queue as the work of waiting callers, so that the two keep
  // their order and what is left when the loop ends is done then too.
  void RunOnWindowThreadLater(std::function<void()> work) override {
    std::unique_lock lock(mutex_, std::defer_lock);
    QueueForWindowThread(lock, work, [&] { return Handed{nullptr, std::move(work)}; });
  }

  void Post(std::function<void()> fn) override {
    QMetaObject::invokeMethod(&runner_, std::move(fn), Qt::QueuedConnection);
  }

  void RunLoop() override {
    {
      std::lock_guard lock(mutex_);
      if (loop_ == Loop::Ended) loop_ = Loop::Running;
    }
    QApplication::exec();
    {
      std::lock_guard lock(mutex_);
      if (loop_ == Loop::Running) loop_ = Loop::Ended;
    }
    // Work handed over before the end is done here, on the window thread,
    // before its callers go on; its queued calls then find nothing to do.
    RunHandedWork(SIZE_MAX);
  }

  void SetSessionHandler(SessionHandler* handler) override {
    sessionHandler_ = handler;
    if (handler == nullptr) {
      signalNotifier_.reset();
      signals_.reset();
      return;
    }
    if (signals_) return;
    signals_ = std::make_unique<SessionSignals>();
    if (!signals_->Valid()) return;
    signalNotifier_ = std::make_unique<QSocketNotifier>(signals_->ReadEnd(), QSocketNotifier::Read);
    QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, &runner_, [this] {
      if (signals_ && signals_->TakeCaught() && sessionHandler_ != nullptr) {
        sessionHandler_->OnSessionEnd();
      }
    });
  }

  // In the exit routine, on the window thread: Qt's X11 platform ends the
  // process from within the loop when its connection breaks.
  bool DisplayLost() const {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr && x11->connection() != nullptr &&
           qt::X11ConnectionBroken(x11->connection());
  }

  void EndWithLostDisplay() {
    {
      std::lock_guard lock(mutex_);
      loop_ = Loop::DisplayLost;
      handed_.clear();  // their callers go on, the work undone
    }
    handedOver_.notify_all();
    signalNotifier_.reset();
    if (sessionHandler_ != nullptr) sessionHandler_->OnDisplayLost();
    std::fflush(nullptr);
    // Tearing Qt down without its display would crash: the process ends as
    // Qt's exit would have ended it, without the rest of the exit.
    ::_exit(1);
  }

  void Quit() override {
    QMetaObject::invokeMethod(
        &runner_, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }

 private:
  enum class Loop : uint8_t { Running, Ended, DisplayLost };
  struct HandedWork {
    WindowWork work;
    bool done = false;
  };
  struct Handed {
    HandedWork* waiting;          // a waiting caller's work, or null
    std::function<void()> later;  // else work whose caller went on
  };

  // Queues work for the window thread and returns true with the lock taken.
  // Where it cannot wait in the queue it returns false: on the window thread
  // and after the loop has ended the work is done here, in the caller; once
  // the display is lost it is dropped. makeHanded moves the work into the
  // queue's entry, so it is called only when the work is queued.
  template <typename Work, typename MakeHanded>
  bool QueueForWindowThread(std::unique_lock<std::mutex>& lock, Work& work,
                            MakeHanded makeHanded) {
    if (QThread::currentThread() == runner_.thread()) {
      work();
      return false;
    }
    lock.lock();
    if (loop_ == Loop::DisplayLost) return false;
    if (loop_ == Loop::Ended) {
      lock.unlock();
      work();
      return false;
    }
    handed_.push_back(makeHanded());
    QMetaObject::invokeMethod(
        &runner_, [this] { RunHandedWork(1); }, Qt::QueuedConnection);
    return true;
  }

  // On the window thread: up to count pieces of handed work, oldest first.
  void RunHandedWork(size_t count) {
    std::unique_lock lock(mutex_);
    for (; count > 0 && !handed_.empty() && loop_ != Loop::DisplayLost; --count) {
      Handed next = std::move(handed_.front());
      handed_.pop_front();
      lock.unlock();
      if (next.waiting == nullptr) {
        next.later();
        lock.lock();
        continue;
      }
      next.waiting->work();
      lock.lock();
      next.waiting->done = true;
      handedOver_.notify_all();
    }
  }

  QApplication app_;
  QObject runner_;  // lives on the window thread
  std::vector<std::unique_ptr<ModelessDialog>> modeless_;
  std::mutex mutex_;
  std::condition_variable handedOver_;
  std::deque<Handed> handed_;  // work for the window thread, in order
  Loop loop_ = Loop::Running;  // Running also before the loop starts
  SessionHandler* sessionHandler_ = nullptr;
  std::unique_ptr<SessionSignals> signals_;
  std::unique_ptr<QSocketNotifier> signalNotifier_;
};

}  // namespace

std::string PrepareQtPlatform(int argc, char** argv) { return qt::ChooseQtPlatform(argc, argv); }

void EndIfDisplayLost(WindowSystem& windowSystem) {
  auto* qt = dynamic_cast<QtWindowSystem*>(&windowSystem);
  if (qt == nullptr || QCoreApplication::instance() == nullptr) return;
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
  if (qt->DisplayLost()) qt->EndWithLostDisplay();
}

std::unique_ptr<WindowSystem> OpenQtWindowSystem(int& argc, char** argv, std::string* problem) {
  std::string why = QCoreApplication::instance() != nullptr
                        ? "a Qt application object exists already"
                        : PrepareQtPlatform(argc, argv);
  if (!why.empty()) {
    if (problem != nullptr) *problem = std::move(why);
    return nullptr;
  }
  // The X11 window class's instance name; with the class "Tabulex" it matches
  // the desktop file whatever the executable is called.
  if (qEnvironmentVariableIsEmpty("RESOURCE_NAME")) qputenv("RESOURCE_NAME", "tabulex");
  // The window is small, and a key redraws a line of it: its pixels go to
  // the X server within the drawing request. Through shared memory every
  // redraw is answered by a completion event, which wakes Qt's X event
  // thread and then the window thread once more for each key.
  if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  return std::make_unique<QtWindowSystem>(argc, argv);
}

}  // namespace tabulex::platform
