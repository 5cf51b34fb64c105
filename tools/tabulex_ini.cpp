// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tabulex-ini: shows and changes a text INI settings file through the text
// store itself (the same reader, writer, format file and safe write-back as
// the calculator's settings).
//
//   tabulex-ini FILE COMMAND [ARGS] [COMMAND [ARGS]]...
//
// The commands run in order on one open handle of FILE, taken exactly as
// given; the handle is closed at the end, which writes the file back if a
// command changed it. A file that may only be read is read; a change to it is
// an error at the end. Exit status: 0 done; 1 a get or size found nothing;
// 2 usage error, the file could not be opened, created or written (a file this
// run would have created is then not there), or the output could not be
// written. Every error message gives the reason.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/textini.h"
#include "settings/textini_lines.h"
#include "support/text.h"
#include "support/version.h"
#include "tools/standard_output.h"

namespace {

using namespace tabulex;

constexpr int ExitDone = 0;
constexpr int ExitNotFound = 1;
constexpr int ExitFailure = 2;

constexpr const char* Usage =
    "usage: tabulex-ini FILE COMMAND [ARGS] [COMMAND [ARGS]]...\n"
    "\n"
    "Shows and changes the text INI settings file FILE. The commands run in order\n"
    "and the file is written back at the end if one of them changed it.\n"
    "\n"
    "  dump                     every application and key: APP<TAB>KEY<TAB>HEX,\n"
    "                           or APP alone for an application without keys;\n"
    "                           in names, control characters, DEL and \\ as \\xHH\n"
    "  get APP KEY              the value's bytes, as they are; an empty APP or KEY\n"
    "                           gives the list of names, each followed by a NUL\n"
    "  size APP KEY             the value's size in bytes\n"
    "  set APP KEY HEX          the value becomes the bytes HEX (pairs of hex digits;\n"
    "                           an empty HEX gives an empty value)\n"
    "  set-text APP KEY TEXT    the value becomes the characters of TEXT, no NUL\n"
    "\n"
    "FILE is created when it does not exist and a command writes.\n"
    "Exit status: 0 done, 1 get or size found nothing, 2 usage error or file error.\n"
    "\n"
    "  --help     print this help\n"
    "  --version  print the version\n";

enum class CommandKind { Dump, Get, Size, Set, SetText };

struct Command {
  CommandKind kind;
  std::string app;
  std::string key;
  std::string value;  // the bytes to store
};

struct CommandEntry {
  std::string_view name;
  CommandKind kind;
  int arguments;
};

constexpr CommandEntry Commands[] = {
    {"dump", CommandKind::Dump, 0},        {"get", CommandKind::Get, 2},
    {"size", CommandKind::Size, 2},        {"set", CommandKind::Set, 3},
    {"set-text", CommandKind::SetText, 3},
};

std::optional<std::string> DecodeHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const auto high = DigitValue(hex[i], 16);
    const auto low = DigitValue(hex[i + 1], 16);
    if (!high || !low) return std::nullopt;
    bytes.push_back(static_cast<char>(*high << 4 | *low));
  }
  return bytes;
}

void AppendHex(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += DigitChar(byte >> 4);
    out += DigitChar(byte & 0xF);
  }
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "tabulex-ini: %s\n%s", message.c_str(), Usage);
  return ExitFailure;
}

// Why a name cannot be written so that it reads back as itself, or nothing.
// An application name is a header line "[APP]"; a key name starts a line of
// its own and ends at its first "=".
std::optional<std::string> NameProblem(std::string_view app, std::string_view key) {
  const auto hasLineEnd = [](std::string_view name) {
    return name.find_first_of("\r\n") != std::string_view::npos;
  };
  if (app.empty() || key.empty()) return std::string("a name to write must not be empty");
  if (app.size() > MaxBracketName) return "application name longer than 255 characters";
  if (key.size() > MaxKeyName) return "key name longer than 127 characters";
  if (hasLineEnd(app) || hasLineEnd(key)) return std::string("names must not contain line ends");
  if (app.front() == '/') return std::string("an application name must not begin with '/'");
  if (key.find('=') != std::string_view::npos)
    return std::string("a key name must not contain '='");
  if (key.front() == ' ' || key.front() == '\b' || key.front() == '[' ||
      key.front() == EndOfFileMark)
    return std::string("a key name must not begin with a blank, backspace, '[' or Ctrl-Z");
  return std::nullopt;
}

// Parses the commands after FILE; an error message when they are not valid.
std::optional<std::string> ParseCommands(int argc, char** argv, std::vector<Command>& commands) {
  for (int i = 2; i < argc;) {
    const std::string_view name = argv[i++];
    const CommandEntry* entry = nullptr;
    for (const CommandEntry& candidate : Commands) {
      if (candidate.name == name) entry = &candidate;
    }
    if (entry == nullptr) return "unknown command '" + std::string(name) + "'";
    if (argc - i < entry->arguments) return "'" + std::string(name) + "' needs more arguments";
    Command command{entry->kind, {}, {}, {}};
    if (entry->arguments >= 2) {
      command.app = argv[i];
      command.key = argv[i + 1];
    }
    if (entry->kind == CommandKind::Set || entry->kind == CommandKind::SetText) {
      if (const auto problem = NameProblem(command.app, command.key)) return *problem;
    }
    if (entry->kind == CommandKind::SetText) command.value = argv[i + 2];
    if (entry->kind == CommandKind::Set) {
      const auto bytes = DecodeHex(argv[i + 2]);
      if (!bytes) return "'" + std::string(argv[i + 2]) + "' is not a string of hex byte pairs";
      command.value = *bytes;
    }
    i += entry->arguments;
    commands.push_back(std::move(command));
  }
  if (commands.empty()) return std::string("no command given");
  return std::nullopt;
}

bool Writes(const std::vector<Command>& commands) {
  for (const Command& command : commands) {
    if (command.kind == CommandKind::Set || command.kind == CommandKind::SetText) return true;
  }
  return false;
}

// A name as dump shows it: the bytes that would end a field or a line, or
// reach a terminal as a control sequence (below 20 hexadecimal, 7F), and the
// backslash itself, as \xHH; every other byte as it is.
std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F && c != '\\') {
      shown += c;
      continue;
    }
    shown += "\\x";
    AppendHex(shown, std::string_view(&c, 1));
  }
  return shown;
}

// Streams the model as it is, a line at a time, into stdout's buffer.
void Dump(TextIniFile* file) {
  std::string line;
  const auto print = [&line] { std::fwrite(line.data(), 1, line.size(), stdout); };
  TextIniVisitApps(file, [&](const std::string& app, const TextIniApp& entry) {
    const std::string shownApp = ShownName(app);
    if (entry.keys.empty()) {
      line = shownApp + "\n";
      print();
    }
    for (const auto& [key, value] : entry.keys) {
      line.assign(shownApp).append("\t").append(ShownName(key)).append("\t");
      AppendHex(line, value.value);
      line += '\n';
      print();
    }
  });
}

// A get or size; false when the item does not exist.
bool Query(TextIniFile* file, const Command& command) {
  uint32_t size = 0;
  if (!TextIniQuerySize(file, command.app, command.key, size)) return false;
  if (command.kind == CommandKind::Size) {
    std::printf("%u\n", static_cast<unsigned>(size));
    return true;
  }
  std::string bytes(size, '\0');
  if (!TextIniQueryData(file, command.app, command.key, bytes.data(), size)) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  return true;
}

// Runs the commands in order; the exit status.
int Run(TextIniFile* file, const std::vector<Command>& commands) {
  int status = ExitDone;
  for (const Command& command : commands) {
    switch (command.kind) {
      case CommandKind::Dump: Dump(file); break;
      case CommandKind::Get:
      case CommandKind::Size:
        if (!Query(file, command)) status = ExitNotFound;
        break;
      case CommandKind::Set:
      case CommandKind::SetText:
        TextIniWrite(file, command.app, command.key, command.value.data(),
                     static_cast<uint32_t>(command.value.size()));
        break;
    }
  }
  return status;
}

// Runs the tool; the exit status before the output is checked.
int Main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(Usage, stdout);
    return ExitDone;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(VersionText("tabulex-ini").c_str(), stdout);
    return ExitDone;
  }
  if (argc < 2) return UsageError("no file given");
  std::vector<Command> commands;
  if (const auto error = ParseCommands(argc, argv, commands)) return UsageError(*error);

  const std::string fileName = argv[1];
  TextIniError error;
  TextIniFile* file = TextIniOpen(fileName, &error);
  if (file == nullptr && error.fault == TextIniFault::Missing && Writes(commands)) {
    // A new file reaches the disk only whole, at the close.
    file = TextIniCreate(fileName, &error);
    if (file == nullptr) {
      std::fprintf(stderr, "tabulex-ini: cannot create %s: %s\n", fileName.c_str(),
                   DescribeTextIniError(error).c_str());
      return ExitFailure;
    }
  }
  if (file == nullptr) {
    std::fprintf(stderr, "tabulex-ini: cannot open %s: %s\n", fileName.c_str(),
                 DescribeTextIniError(error).c_str());
    return ExitFailure;
  }
  const int status = Run(file, commands);
  std::fflush(stdout);
  if (!TextIniClose(file, &error)) {
    std::fprintf(stderr, "tabulex-ini: cannot write %s; it is left as it was: %s\n",
                 fileName.c_str(), DescribeTextIniError(error).c_str());
    return ExitFailure;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return tabulex::tools::FinishStandardOutput("tabulex-ini", Main(argc, argv), ExitFailure);
}
