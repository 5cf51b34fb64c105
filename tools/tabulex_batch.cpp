// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tabulex-batch: runs the calculator engine without a window.
//
//   tabulex-batch [--panes] [FILE]
//
// The input (FILE or standard input) is read whole and translated into the
// keys and status clicks of the run before any key reaches the engine, so
// that a bad key name stops the run first. The engine then reads them on
// this thread, with no other task and no hand-over (engine/key_list.h gives
// it the keys as the window's PutKey and ToggleStatus would); its panes are
// kept in memory on the headless window system, through the window's own
// pane code, and printed when the engine has ended. Error beeps and key
// clicks are counted, not played.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calc_engine.h"
#include "engine/key_codes.h"
#include "engine/key_list.h"
#include "platform/headless/counting_sound.h"
#include "platform/headless/headless_window_system.h"
#include "support/tasks.h"
#include "support/text.h"
#include "support/version.h"
#include "tools/standard_output.h"
#include "window/panes.h"
#include "window/resources/main_dialog.h"

namespace tabulex {
namespace {

constexpr int ExitOk = 0;
constexpr int ExitBadInput = 2;

// --- key names ---------------------------------------------------------------

// The names of the input that are the tool's own; the commands' names are
// those of the engine's command table.
struct NamedByte {
  std::string_view name;
  uint8_t value;
};

constexpr auto KeyNames = std::to_array<NamedByte>({
    {"enter", KeyEnter},
    {"esc", KeyEsc},
    {"bs", KeyBackspace},
});

// A click on status field 1..4, as the window passes it to ToggleStatus.
constexpr auto StatusClickNames = std::to_array<NamedByte>({
    {"click-mode", 1},
    {"click-base", 2},
    {"click-field", 3},
    {"click-angle", 4},
});

template <size_t N>
const NamedByte* FindName(const std::array<NamedByte, N>& names, std::string_view name) {
  auto it =
      std::find_if(names.begin(), names.end(), [&](const NamedByte& n) { return n.name == name; });
  return it == names.end() ? nullptr : &*it;
}

// --- input translation ---------------------------------------------------------

// One step of the run: a code for PutKey, or a click on status field 1..4.
struct KeyAction {
  enum Kind : uint8_t { Put, Status } kind;
  uint8_t value;
};

// Receives the steps of a translation in order; the last is an Esc.
using KeySink = std::function<void(KeyAction)>;

// "{0xHH}": the byte HH, or nothing when name is not of that form.
std::optional<uint8_t> RawByte(std::string_view name) {
  if (name.size() != 4 || name.substr(0, 2) != "0x") return std::nullopt;
  const auto hi = DigitValue(name[2], 16), lo = DigitValue(name[3], 16);
  if (!hi || !lo) return std::nullopt;
  return static_cast<uint8_t>(*hi * 16 + *lo);
}

class Translator {
 public:
  Translator(std::string_view source, std::string_view input, KeySink sink)
      : source_(source), input_(input), sink_(std::move(sink)) {}

  // The message of the first error, or empty when the input was good. Steps
  // before an error have gone to the sink already.
  std::string Translate() {
    const std::string_view input = input_;
    for (size_t i = 0; i < input.size() && !sawEsc_ && error_.empty();) {
      const uint8_t b = static_cast<uint8_t>(input[i]);
      if (b == '\r' && i + 1 < input.size() && input[i + 1] == '\n') {
        Put(KeyEnter);  // CR LF is one line end
        i += 2;
      } else if (b == '\n') {
        Put(KeyEnter);
        ++i;
      } else if (b == '{') {
        Name(i);
      } else {
        Put(*TypedKeyCode(b));  // a byte is always below 256
        ++i;
      }
    }
    if (error_.empty() && !sawEsc_) {
      if (rawPrefixAt_) {
        Fail(*rawPrefixAt_, RawName(*rawPrefixAt_) + " needs a code after it");
      } else {
        Put(KeyEsc);
      }
    }
    return error_;
  }

 private:
  // "{NAME}" at input_[i]; advances i past it. A name ends at "}" on the same line.
  void Name(size_t& i) {
    const size_t close = input_.find_first_of("}\n", i + 1);
    if (close == std::string_view::npos || input_[close] != '}') {
      Fail(i, "\"{\" is not closed");
      return;
    }
    const std::string_view name = input_.substr(i + 1, close - i - 1);
    const size_t at = i;
    i = close + 1;
    if (auto raw = RawByte(name)) {
      PutRaw(*raw, at);
      return;
    }
    if (const Command* command = FindCommand(name)) {
      Put(PrefixOf(command->kind));
      Put(command->code);
    } else if (const NamedByte* key = FindName(KeyNames, name)) {
      Put(key->value);
    } else if (const NamedByte* click = FindName(StatusClickNames, name)) {
      rawPrefixAt_.reset();
      sink_({KeyAction::Status, click->value});
    } else {
      Fail(at, "unknown key name \"{" + std::string(name) + "}\"");
    }
  }

  // A byte given by its value goes in unfiltered. A prefix byte given so
  // takes the next byte as its code (whatever that byte is); an Esc in that
  // place would be eaten as a code and leave the engine waiting for keys that
  // never come, so it is refused.
  void PutRaw(uint8_t c, size_t at) {
    const bool isCode = rawPrefixAt_.has_value();
    Put(c);
    if (!isCode && IsCommandPrefix(c)) rawPrefixAt_ = at;
  }

  void Put(uint8_t c) {
    if (c == KeyEsc && rawPrefixAt_) {
      Fail(*rawPrefixAt_, RawName(*rawPrefixAt_) + " needs a code after it, not Esc");
      return;
    }
    rawPrefixAt_.reset();
    sink_({KeyAction::Put, c});
    if (c == KeyEsc) sawEsc_ = true;
  }

  std::string RawName(size_t at) const { return "\"" + std::string(input_.substr(at, 6)) + "\""; }

  void Fail(size_t offset, const std::string& what) {
    error_ = source_ + ":" + Where(offset) + ": " + what;
  }

  // "line:column" of a byte offset, both counted from 1.
  std::string Where(size_t offset) const {
    size_t line = 1, lineStart = 0;
    for (size_t j = 0; j < offset && j < input_.size(); ++j) {
      if (input_[j] == '\n') {
        ++line;
        lineStart = j + 1;
      }
    }
    return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
  }

  std::string source_;
  std::string_view input_;
  KeySink sink_;
  std::string error_;
  bool sawEsc_ = false;
  std::optional<size_t> rawPrefixAt_;
};

std::string TranslateInput(std::string_view source, std::string_view input, KeySink sink) {
  return Translator(source, input, std::move(sink)).Translate();
}

// --- running the engine ----------------------------------------------------------

struct RunResult {
  std::vector<std::string> paneTexts;  // in PaneIdsAscending order
  bool wideValues = false;
  uint64_t errorBeeps = 0;
  uint64_t keyClicks = 0;
};

// The engine from start-up to its saved end, on this thread, reading steps.
RunResult RunEngine(std::vector<KeyStep> steps) {
  platform::HeadlessWindowSystem windowSystem;
  std::unique_ptr<platform::HeadlessDialog> dialog =
      windowSystem.CreateHeadlessDialog(resources::MainDialog);
  PaneDisplay display(windowSystem);
  display.BindPanes(*dialog);
  display.LayoutPanes();
  platform::CountingSound sound;

  CalcEngine engine(display, sound, DefaultSettingsFile);
  KeyList keys(std::move(steps), engine);
  engine.ReadKeysFrom(keys);
  engine.CalcTaskMain();

  RunResult r;
  for (ControlId id : PaneIdsAscending) r.paneTexts.push_back(dialog->Find(id)->Text());
  r.wideValues = display.WideValues();
  r.errorBeeps = sound.ErrorBeeps();
  r.keyClicks = sound.KeyClicks();
  return r;
}

// --- output ------------------------------------------------------------------------

const std::string& PaneText(const RunResult& r, ControlId id) {
  auto it = std::find(PaneIdsAscending.begin(), PaneIdsAscending.end(), id);
  return r.paneTexts[static_cast<size_t>(it - PaneIdsAscending.begin())];
}

void PrintPanes(const RunResult& r) {
  for (size_t i = 0; i < PaneIdsAscending.size(); ++i) {
    std::printf("%u\t%s\n", static_cast<unsigned>(PaneIdsAscending[i]), r.paneTexts[i].c_str());
  }
  std::printf("beeps\t%llu\nclicks\t%llu\n", static_cast<unsigned long long>(r.errorBeeps),
              static_cast<unsigned long long>(r.keyClicks));
}

// A label of up to five characters, a blank, the value right-aligned in the
// value field; no blanks at the end.
std::string ReadableRow(std::string_view label, std::string_view value, size_t valueCells) {
  std::string row(label);
  row.resize(std::max<size_t>(row.size(), 5), ' ');
  row += ' ';
  if (value.size() < valueCells) row.append(valueCells - value.size(), ' ');
  row += value;
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The window as a person reads it, top down: stack lines 4 to 0, the empty
// row that separates them from the memory, M0 to M3, the status row.
void PrintReadable(const RunResult& r) {
  const size_t cells = static_cast<size_t>(r.wideValues ? WideValueCells : NarrowValueCells);
  for (int line = 4; line >= 0; --line) {
    const PanePair& p = PanePairs[static_cast<size_t>(line)];
    std::printf("%s\n", ReadableRow(PaneText(r, p.label), PaneText(r, p.value), cells).c_str());
  }
  std::printf("\n");
  for (int reg = 0; reg < 4; ++reg) {
    const PanePair& p = PanePairs[static_cast<size_t>(FirstMemoryPair + reg)];
    std::printf("%s\n", ReadableRow(PaneText(r, p.label), PaneText(r, p.value), cells).c_str());
  }
  std::string status;
  for (ControlId id : StatusIds) {
    if (!status.empty()) status += "  ";
    status += PaneText(r, id);
  }
  std::printf("%s\n", status.c_str());
  if (r.errorBeeps > 0) {
    std::printf("(%llu error beep%s)\n", static_cast<unsigned long long>(r.errorBeeps),
                r.errorBeeps == 1 ? "" : "s");
  }
}

constexpr std::string_view HeadingOf(CommandKind kind) {
  switch (kind) {
    case CommandKind::Function: return "  functions:    ";
    case CommandKind::PairFunction: return "  pair:         ";
    case CommandKind::Option: break;
  }
  return "  options:      ";
}

// Names printed after their headings, one heading's line and its
// continuations at a time, wrapped before 78 columns.
class NameList {
 public:
  void Heading(std::string_view heading) {
    End();
    line_ = heading;
    first_ = true;
  }
  void Add(std::string_view name) {
    if (!first_ && line_.size() + 1 + name.size() > 78) {
      std::printf("%s\n", line_.c_str());
      line_ = std::string(16, ' ');
    }
    first_ = false;
    if (line_.back() != ' ') line_ += ' ';
    line_ += name;
  }
  void End() {
    if (!line_.empty()) std::printf("%s\n", line_.c_str());
    line_.clear();
  }

 private:
  std::string line_;
  bool first_ = true;
};

void PrintHelp() {
  std::printf(
      "usage: tabulex-batch [--panes] [FILE]\n"
      "\n"
      "Runs the Tabulex calculator without a window on the keys read from FILE\n"
      "(or standard input) and prints its lines when it has ended. Options and\n"
      "memory registers are loaded from and saved to Tabulex.INI in the current\n"
      "directory when that file exists.\n"
      "\n"
      "  --panes      print every pane control as ID<TAB>TEXT, then the error\n"
      "               beeps and key clicks counted\n"
      "  -h, --help   print this help\n"
      "  --version    print the version\n"
      "\n"
      "Input: every byte is a typed key (a typed o, v or w is the invalid key\n"
      "0xFF, as in the window), a line end (LF or CR LF) is Enter, and {NAME}\n"
      "is a named key or command:\n");
  NameList list;
  for (size_t i = 0; i < Commands.size(); ++i) {
    if (i == 0 || Commands[i].kind != Commands[i - 1].kind)
      list.Heading(HeadingOf(Commands[i].kind));
    list.Add(Commands[i].name);
  }
  list.Heading("  keys:         ");
  for (const NamedByte& key : KeyNames) list.Add(key.name);
  list.Heading("  status click: ");
  for (const NamedByte& click : StatusClickNames) list.Add(click.name);
  list.End();
  std::printf(
      "  {0xHH}        the byte HH, unfiltered ({0x7B} is a \"{\")\n"
      "The end of input puts Esc, unless one came before; anything after the\n"
      "first Esc is ignored.\n");
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "tabulex-batch: %s\nusage: tabulex-batch [--panes] [FILE]\n",
               message.c_str());
  return ExitBadInput;
}

bool ReadAll(std::FILE* f, std::string& out) {
  std::array<char, 65536> chunk;
  size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) out.append(chunk.data(), n);
  return std::ferror(f) == 0;
}

int Main(int argc, char** argv) {
  bool panes = false;
  std::optional<std::string> file;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return ExitOk;
    }
    if (arg == "--version") {
      std::fputs(VersionText("tabulex-batch").c_str(), stdout);
      return ExitOk;
    }
    if (arg == "--panes") {
      panes = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + std::string(arg));
    } else if (file) {
      return UsageError("unexpected argument " + std::string(arg) + " (one FILE at most)");
    } else {
      file = std::string(arg);
    }
  }

  std::string input;
  std::string source = "<stdin>";
  if (file && *file != "-") {
    source = *file;
    std::FILE* f = std::fopen(file->c_str(), "rb");
    if (f == nullptr) {
      std::fprintf(stderr, "tabulex-batch: cannot open %s: %s\n", file->c_str(),
                   std::strerror(errno));
      return ExitBadInput;
    }
    const bool ok = ReadAll(f, input);
    std::fclose(f);
    if (!ok) {
      std::fprintf(stderr, "tabulex-batch: cannot read %s\n", file->c_str());
      return ExitBadInput;
    }
  } else if (!ReadAll(stdin, input)) {
    std::fprintf(stderr, "tabulex-batch: cannot read standard input\n");
    return ExitBadInput;
  }

  // The whole input is checked before any key reaches the engine.
  std::vector<KeyStep> steps;
  const std::string error = TranslateInput(source, input, [&steps](KeyAction a) {
    steps.push_back({a.kind == KeyAction::Put ? KeyStep::Key : KeyStep::StatusClick, a.value});
  });
  if (!error.empty()) {
    std::fprintf(stderr, "tabulex-batch: %s\n", error.c_str());
    return ExitBadInput;
  }

  StartTaskControl();
  const RunResult r = RunEngine(std::move(steps));
  if (panes) {
    PrintPanes(r);
  } else {
    PrintReadable(r);
  }
  return ExitOk;
}

}  // namespace
}  // namespace tabulex

int main(int argc, char** argv) {
  return tabulex::tools::FinishStandardOutput("tabulex-batch", tabulex::Main(argc, argv),
                                              tabulex::ExitBadInput);
}
