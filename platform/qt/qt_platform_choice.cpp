// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_platform_choice.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>

#include "platform/qt/wayland_display.h"
#include "platform/qt/x11_display.h"

namespace tabulex::platform::qt {

namespace {

// The value of a Qt option given as "-name VALUE" or "--name VALUE", or null.
const char* OptionValue(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '-' && arg[1] == '-') ++arg;
    if (arg[0] == '-' && std::strcmp(arg + 1, name) == 0) return argv[i + 1];
  }
  return nullptr;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The folders Qt looks for platform plugins in.
QStringList PlatformPluginFolders() {
  QStringList folders;
  if (const QString dir = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !dir.isEmpty()) {
    folders << dir;
  }
  for (const QString& path :
       qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts)) {
    folders << path + QStringLiteral("/platforms");
  }
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
  return folders;
}

// Whether a plugin declares the platform's key among its keys. Reading a
// plugin's metadata does not load its code.
bool PluginHasKey(const QString& file, const QString& key) {
  const QJsonObject meta =
      QPluginLoader(file).metaData().value(QStringLiteral("MetaData")).toObject();
  for (const QJsonValue& k : meta.value(QStringLiteral("Keys")).toArray()) {
    if (k.toString().compare(key, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool PlatformPluginInstalled(const QString& key) {
  // The X11 plugin by its file name, without reading any plugin: the usual case.
  const QString xcbFile = QStringLiteral("libqxcb.so");
  for (const QString& folder : PlatformPluginFolders()) {
    if (key == QLatin1String("xcb") && QFile::exists(folder + u'/' + xcbFile)) return true;
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.so")}, QDir::Files)) {
      if (key != QLatin1String("xcb") && PluginHasKey(dir.filePath(file), key)) return true;
    }
  }
  return false;
}

// Why Qt cannot start on the platform of this name, or empty.
std::string PlatformProblem(const QString& name, int argc, char** argv) {
  const std::string display = [&] {
    const char* given = OptionValue(argc, argv, "display");
    return given != nullptr ? std::string(given) : Environment("DISPLAY");
  }();
  if (name == QLatin1String("xcb")) {
    if (display.empty()) return "no X display to open (DISPLAY is not set)";
    if (!PlatformPluginInstalled(name)) return "Qt's X11 platform plugin is not installed";
    if (!CanOpenX11Display(display.c_str())) return "no X server answers on display " + display;
    return {};
  }
  if (!PlatformPluginInstalled(name)) {
    return "Qt has no platform plugin '" + name.toStdString() + "'" +
           (name.startsWith(QLatin1String("wayland")) ? " (package qt6-wayland)" : "");
  }
  if (name.startsWith(QLatin1String("wayland")) && !CanConnectWaylandDisplay()) {
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    return "no Wayland compositor answers on " + (wayland.empty() ? "wayland-0" : wayland);
  }
  return {};
}

// The first platform of a ";" list that Qt can start on: QT_QPA_PLATFORM is
// set to it alone, so that Qt does not first try one that would abort.
std::string ChooseFromList(const std::string& platforms, bool fromEnvironment, int argc,
                           char** argv) {
  std::string problems;
  for (const QString& entry : QString::fromLocal8Bit(platforms).split(u';', Qt::SkipEmptyParts)) {
    const QString name = entry.section(u':', 0, 0).trimmed();
    const std::string problem = PlatformProblem(name, argc, argv);
    if (problem.empty()) {
      if (fromEnvironment) qputenv("QT_QPA_PLATFORM", entry.toLocal8Bit());
      return {};
    }
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  return problems.empty() ? "no platform named in '" + platforms + "'" : problems;
}

}  // namespace

std::string ChooseQtPlatform(int argc, char** argv) {
  if (const char* given = OptionValue(argc, argv, "platform"); given != nullptr) {
    return ChooseFromList(given, false, argc, argv);
  }
  if (const std::string requested = Environment("QT_QPA_PLATFORM"); !requested.empty()) {
    return ChooseFromList(requested, true, argc, argv);
  }
  const std::string x11 = PlatformProblem(QStringLiteral("xcb"), argc, argv);
  if (x11.empty()) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    return {};
  }
  if (Environment("WAYLAND_DISPLAY").empty()) {
    return Environment("DISPLAY").empty() && OptionValue(argc, argv, "display") == nullptr
               ? "no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)"
               : x11;
  }
  const std::string wayland = PlatformProblem(QStringLiteral("wayland"), argc, argv);
  if (wayland.empty()) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    return {};
  }
  return x11 + "; " + wayland;
}

}  // namespace tabulex::platform::qt
