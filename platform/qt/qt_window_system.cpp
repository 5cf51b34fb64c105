// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_window_system.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/icon_pixels.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_menu.h"
#include "platform/qt/x11_display.h"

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
  }

  ~QtWindowSystem() override {
    for (const QPointer<QWidget>& window : modeless_) delete window.data();
  }

  QtWindowSystem(const QtWindowSystem&) = delete;
  QtWindowSystem& operator=(const QtWindowSystem&) = delete;

  std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& t) override {
    return std::make_unique<QtDialog>(t);
  }

  void ShowModelessDialog(const DialogTemplate& t) override {
    std::erase_if(modeless_, [](const QPointer<QWidget>& window) { return window.isNull(); });
    auto* window = new qt::ModelessWindow(t);
    modeless_.emplace_back(window);
    window->show();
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
  // thread, so it keeps its order with posted work and with input.
  // Until RunLoop runs, such work waits for it.
  void RunOnWindowThread(WindowWork work) override {
    if (QThread::currentThread() == runner_.thread()) {
      work();
      return;
    }
    QMetaObject::invokeMethod(
        &runner_, [work] { work(); }, Qt::BlockingQueuedConnection);
  }

  void Post(std::function<void()> fn) override {
    QMetaObject::invokeMethod(&runner_, std::move(fn), Qt::QueuedConnection);
  }

  void RunLoop() override { QApplication::exec(); }

  void Quit() override {
    QMetaObject::invokeMethod(
        &runner_, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }

 private:
  QApplication app_;
  QObject runner_;  // lives on the window thread
  std::vector<QPointer<QWidget>> modeless_;
};

// The platform Qt would start: -platform on the command line, else
// QT_QPA_PLATFORM; empty when neither names one.
std::string RequestedPlatform(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
      return argv[i + 1];
    }
  }
  const char* env = std::getenv("QT_QPA_PLATFORM");
  return env != nullptr ? env : "";
}

// The X display Qt's X11 plugin would open: -display, else DISPLAY.
const char* RequestedDisplay(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0) {
      return argv[i + 1];
    }
  }
  return std::getenv("DISPLAY");
}

bool PlatformPluginInstalled(const QString& file) {
  QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
  if (const QString dir = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !dir.isEmpty()) {
    folders << dir;
  }
  for (const QString& path :
       qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts)) {
    folders << path + QStringLiteral("/platforms");
  }
  for (const QString& folder : folders) {
    if (QFile::exists(folder + u'/' + file)) return true;
  }
  return false;
}

bool X11Reachable(int argc, char** argv) {
  const char* display = RequestedDisplay(argc, argv);
  return display != nullptr && *display != '\0' && qt::CanOpenX11Display(display) &&
         PlatformPluginInstalled(QStringLiteral("libqxcb.so"));
}

// Qt tries the platforms of a ";" list in turn. X11 is checked here, since
// its plugin aborts when it finds no server; the others are left to Qt.
bool PlatformReachable(const std::string& platforms, int argc, char** argv) {
  for (const QString& entry : QString::fromLocal8Bit(platforms).split(u';', Qt::SkipEmptyParts)) {
    const QString name = entry.section(u':', 0, 0).trimmed();
    if (name != QLatin1String("xcb") || X11Reachable(argc, argv)) return true;
  }
  return false;
}

}  // namespace

bool PrepareQtPlatform(int argc, char** argv) {
  std::string platform = RequestedPlatform(argc, argv);
  if (platform.empty()) {
    platform = "xcb";
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  return PlatformReachable(platform, argc, argv);
}

std::unique_ptr<WindowSystem> OpenQtWindowSystem(int& argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  if (!PrepareQtPlatform(argc, argv)) return nullptr;
  // The X11 window class's instance name; with the class "Tabulex" it matches
  // the desktop file whatever the executable is called.
  if (qEnvironmentVariableIsEmpty("RESOURCE_NAME")) qputenv("RESOURCE_NAME", "tabulex");
  return std::make_unique<QtWindowSystem>(argc, argv);
}

}  // namespace tabulex::platform
