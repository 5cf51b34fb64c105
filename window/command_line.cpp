// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tabulex {

namespace {

// Qt's own options (QGuiApplication, QApplication and the X11 platform), each
// with one or two leading dashes; those that take a value take the next
// argument, or the text after "=".
struct QtOption {
  // Held without leading dashes or "=value", since ParseCommandLine strips both before it looks a
  // name up.
  std::string_view name;
  bool takesValue;
};

constexpr auto QtOptions = std::to_array<QtOption>({
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"qmljsdebugger", true},
    {"reverse", false},        {"session", true},
    {"style", true},           {"stylesheet", true},
    {"widgetcount", false},    {"display", true},
    {"geometry", true},        {"name", true},
    {"visual", true},          {"ncols", true},
    {"cmap", false},           {"nograb", false},
    {"dograb", false},         {"sync", false},
});

// Matches the whole name, case included, with no abbreviations. The result points into the
// constant table, so it stays valid; null means the option is not listed.
const QtOption* FindQtOption(std::string_view name) {
  const auto* it = std::find_if(QtOptions.begin(), QtOptions.end(),
                                [&](const QtOption& o) { return o.name == name; });
  return it == QtOptions.end() ? nullptr : it;
}

CommandLine Error(std::string message) { return {CommandLine::Action::Error, std::move(message)}; }

}  // namespace

// Arguments are judged from left to right and the first decisive one ends the scan, so a bad
// option before --help gives the error, not the help. argv is only read: main hands the same
// arguments to the window system afterwards.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return {CommandLine::Action::Help, {}};
    if (arg == "--version") return {CommandLine::Action::Version, {}};
    // The length test comes first because arg[1] is read below; it also turns away an empty
    // argument and a lone "-".
    if (arg.size() < 2 || arg[0] != '-') {
      return Error("unexpected argument '" + std::string(arg) + "' (the calculator takes no file)");
    }
    // For "--style=fusion" two dashes are dropped, and the cut at "=" then leaves "style" for the
    // lookup. Error messages quote arg, the argument as it was typed.
    std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    const size_t equals = name.find('=');
    const bool valueAttached = equals != std::string_view::npos;
    if (valueAttached) name = name.substr(0, equals);
    const QtOption* option = FindQtOption(name);
    if (option == nullptr) return Error("unknown option '" + std::string(arg) + "'");
    if (option->takesValue && !valueAttached) {
      if (i + 1 >= argc) return Error("option '" + std::string(arg) + "' needs a value");
      // Steps over the value, so that in "-display :0" the ":0" is not refused as an unexpected
      // argument. The value itself is not examined, even when it starts with a dash.
      ++i;
    }
  }
  return {};
}

std::string CommandLineHelp() {
  return "usage: tabulex [--help | --version] [Qt options]\n"
         "\n"
         "Opens the Tabulex calculator. Type an expression and = or Enter; Esc ends.\n"
         "Ctrl alone, the Menu key, Shift+F10 or the right mouse button opens the\n"
         "menu of functions and options; F1 a quick help. Ctrl+C or Ctrl+Insert\n"
         "copies the value, Ctrl+V or Shift+Insert types the clipboard's text.\n"
         "\n"
         "The settings are kept in ~/.config/tabulex/Tabulex.INI ($XDG_CONFIG_HOME/\n"
         "tabulex/ when that is set), or in ./Tabulex.INI where one exists.\n"
         "\n"
         "  -h, --help     print this help\n"
         "      --version  print the version\n"
         "Qt's options, such as -platform NAME and -display DISPLAY, are taken too.\n"
         "\n"
         "Exit status: 0 when the calculator has ended, 1 when no display could be\n"
         "opened, 2 for a bad argument.\n";
}

}  // namespace tabulex
