// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pane_settings.h"

#include <vector>

#include "settings/ini.h"
#include "support/little_endian.h"

namespace tabulex {

namespace {

// Moves pane looks between three places: a PaneSettings value, the settings file, and the
// presentation parameters of the live controls. Loading starts from the defaults in PaneSettings
// and overwrites a field only when its query succeeds; applying pushes the fields onto the
// controls; harvesting compares the controls with the fields and takes over what differs. Applying
// and harvesting visit the same controls for each setting, so a change is looked for wherever the
// setting was put. Null controls are passed over in both directions, so a dialog with some
// controls missing still works.
constexpr std::string_view FontApp = "Font";
constexpr std::string_view BackColourApp = "BackColour";
constexpr std::string_view ForeColourApp = "ForeColour";
constexpr std::string_view OptionsApp = "Options";
constexpr std::string_view NumLockKey = "NumLock";
constexpr std::string_view FramePaneName = "Frame";
constexpr uint32_t ColourBytes = 4;

using platform::ColourRole;
using platform::Presentable;

// --- the file -----------------------------------------------------------------

void QueryColour(IniHandle ini, std::string_view app, std::string_view key, Colour& colour) {
  uint8_t bytes[ColourBytes];
  // The colour is both input and output: it is assigned only after a successful query, so the
  // caller's default survives a failed one.
  if (IniQueryData(ini, app, key, bytes, ColourBytes)) {
    colour = static_cast<Colour>(DecodeLittleEndian(bytes, ColourBytes));
  }
}

// Fixes the byte order in the file whatever the machine's own: 0x0000FF is stored as FF 00 00 00,
// which QueryColour decodes back to the same value.
void WriteColour(IniHandle ini, std::string_view app, std::string_view key, Colour colour) {
  uint8_t bytes[ColourBytes];
  EncodeLittleEndian(colour, bytes, ColourBytes);
  IniWriteData(ini, app, key, bytes, ColourBytes);
}

void QueryFont(IniHandle ini, std::string_view key, std::string& font) {
  // One zeroed element more than the query may fill, so a text of the full 256 characters still
  // ends in a NUL when it is assigned to the string.
  char text[PaneFontChars + 1] = {};
  if (IniQueryString(ini, FontApp, key, text, PaneFontChars)) font = text;
}

// --- which controls carry what ----------------------------------------------------

// The labels and values of the pairs from..to, label then value.
std::vector<Presentable*> LabelsAndValues(const PaneControls& panes, size_t from, size_t to) {
  std::vector<Presentable*> controls;
  // The upper bound is included: (0, 0) gives the accumulator's two controls, and (5, 8) the eight
  // controls of M0 to M3.
  for (size_t i = from; i <= to; ++i) {
    controls.push_back(panes.labels[i]);
    controls.push_back(panes.values[i]);
  }
  return controls;
}

std::vector<Presentable*> Values(const PaneControls& panes, size_t from, size_t to) {
  std::vector<Presentable*> controls;
  for (size_t i = from; i <= to; ++i) controls.push_back(panes.values[i]);
  return controls;
}

constexpr size_t LastLine = 4;
// Pair 5 + 3 = 8, the pair of M3; the status pairs start right after it.
constexpr size_t LastMemoryPair = FirstMemoryPair + 3;

// In the status pairs the label slots hold indicators too (mode and field), so all four controls
// take the pane's background as well as its font and foreground.
std::vector<Presentable*> StatusControls(const PaneControls& panes) {
  return {panes.labels[StatusModePair], panes.values[StatusModePair], panes.labels[StatusFieldPair],
          panes.values[StatusFieldPair]};
}

// The controls that take a pane's font and foreground, in the order they are
// applied and examined.
std::vector<Presentable*> FontControls(const PaneControls& panes, StyledPane pane) {
  switch (pane) {
    case StyledPane::Status: return StatusControls(panes);
    case StyledPane::Memory: return LabelsAndValues(panes, FirstMemoryPair, LastMemoryPair);
    case StyledPane::Acc: return LabelsAndValues(panes, 0, 0);
    case StyledPane::Stack: return LabelsAndValues(panes, 1, LastLine);
    // The menu has no controls in the dialog, so its list is empty; ApplyMenuLook and
    // HarvestMenuLook handle it instead.
    case StyledPane::Menu: break;
  }
  return {};
}

// The controls that take a pane's background.
std::vector<Presentable*> BackgroundControls(const PaneControls& panes, StyledPane pane) {
  switch (pane) {
    case StyledPane::Status: return StatusControls(panes);
    case StyledPane::Memory: return Values(panes, FirstMemoryPair, LastMemoryPair);
    case StyledPane::Acc: return Values(panes, 0, 0);
    case StyledPane::Stack: return Values(panes, 1, LastLine);
    case StyledPane::Menu: break;
  }
  return {};
}

// The window and the labels that share its background.
std::vector<Presentable*> FrameControls(const PaneControls& panes) {
  // The dialog comes first, so when harvesting finds new backgrounds on both the window and a
  // label, the window's is taken.
  std::vector<Presentable*> controls{panes.dialog};
  for (size_t i = FirstMemoryPair; i <= LastMemoryPair; ++i) controls.push_back(panes.labels[i]);
  for (size_t i = 0; i <= LastLine; ++i) controls.push_back(panes.labels[i]);
  return controls;
}

void SetFont(Presentable* p, const std::string& font) {
  if (p != nullptr) p->SetFont(font);
}
void SetColour(Presentable* p, ColourRole role, Colour colour) {
  if (p != nullptr) p->SetColour(role, colour);
}

// --- harvesting ---------------------------------------------------------------------

// One setting, decided by the first control whose value differs from it.
template <typename T>
class FirstDiffering {
 public:
  explicit FirstDiffering(T& setting) : setting_(setting) {}
  // The first difference closes the decision. With a setting of 1 and controls carrying 1, 2, 1,
  // the second control makes the setting 2; without changed_ the third, still carrying the old
  // value, would then differ from 2 and put 1 back.
  void Consider(const std::optional<T>& value) {
    if (!changed_ && value && *value != setting_) {
      setting_ = *value;
      changed_ = true;
    }
  }
  bool Changed() const { return changed_; }

 private:
  // Refers to the caller's setting, so taking a value over writes straight into it; the setting
  // must outlive this object.
  T& setting_;
  bool changed_ = false;
};

// A font that cannot be found reads as the empty text.
std::optional<std::string> FontOf(const Presentable* p) {
  // No value makes Consider skip a null control, whereas a bound control without a font yields an
  // empty text, which does count as different from a non-empty setting.
  if (p == nullptr) return std::nullopt;
  return p->QueryFont().value_or("");
}
std::optional<Colour> ColourOf(const Presentable* p, ColourRole role) {
  if (p == nullptr) return std::nullopt;
  return p->QueryColour(role);
}

// The three settings are decided independently, so a new font may come from one control and a new
// colour from another in the same pass.
struct PaneHarvest {
  FirstDiffering<std::string> font;
  FirstDiffering<Colour> background;
  FirstDiffering<Colour> foreground;
  explicit PaneHarvest(PaneLook& look)
      : font(look.font), background(look.background), foreground(look.foreground) {}
  void FontAndForeground(const Presentable* p) {
    font.Consider(FontOf(p));
    foreground.Consider(ColourOf(p, ColourRole::Foreground));
  }
  void Background(const Presentable* p) {
    background.Consider(ColourOf(p, ColourRole::Background));
  }
  void Record(HarvestResult& r) const {
    // Adds to the flags instead of assigning them, because one result collects all the panes and a
    // later unchanged pane must not clear an earlier change.
    r.fontsChanged = r.fontsChanged || font.Changed();
    r.coloursChanged = r.coloursChanged || background.Changed() || foreground.Changed();
  }
};

// Memory and Stack: for each row the label's font and foreground, then the
// value's, then the value's background.
void HarvestRows(PaneHarvest& h, const PaneControls& panes, size_t from, size_t to) {
  for (size_t i = from; i <= to; ++i) {
    h.FontAndForeground(panes.labels[i]);
    h.FontAndForeground(panes.values[i]);
    h.Background(panes.values[i]);
  }
}

}  // namespace

// These names are the keys for both loading and saving, so a changed name no longer finds the
// entries stored under the old one.
std::string_view PaneName(StyledPane pane) {
  switch (pane) {
    case StyledPane::Status: return "Status";
    case StyledPane::Memory: return "Memory";
    case StyledPane::Acc: return "Acc";
    case StyledPane::Stack: return "Stack";
    case StyledPane::Menu: break;
  }
  return "Menu";
}

PaneSettings LoadPaneSettings(std::string_view fileName) {
  IniHandle ini = IniOpen(fileName, false);
  PaneSettings s = LoadPaneSettings(ini);
  IniClose(ini);
  return s;
}

PaneSettings LoadPaneSettings(IniHandle ini) {
  PaneSettings s;
  for (StyledPane p : StyledPanes) QueryFont(ini, PaneName(p), s[p].font);
  QueryColour(ini, BackColourApp, FramePaneName, s.frameBackground);
  for (StyledPane p : StyledPanes) QueryColour(ini, BackColourApp, PaneName(p), s[p].background);
  for (StyledPane p : StyledPanes) QueryColour(ini, ForeColourApp, PaneName(p), s[p].foreground);
  uint8_t numLock = 1;
  // Any non-zero byte reads as on; the initial value of numLock is never used, since a failed
  // query leaves the default in s.
  if (IniQueryData(ini, OptionsApp, NumLockKey, &numLock, 1)) s.numLock = numLock != 0;
  return s;
}

void SavePaneSettings(const PaneSettings& s, std::string_view fileName) {
  IniHandle ini = IniOpen(fileName, false);
  SavePaneSettings(s, ini);
  IniClose(ini);
}

void SavePaneSettings(const PaneSettings& s, IniHandle ini) {
  const uint8_t numLock = s.numLock ? 1 : 0;
  IniWriteData(ini, OptionsApp, NumLockKey, &numLock, 1);
  for (StyledPane p : StyledPanes) IniWriteString(ini, FontApp, PaneName(p), s[p].font);
  WriteColour(ini, BackColourApp, FramePaneName, s.frameBackground);
  for (StyledPane p : StyledPanes) WriteColour(ini, BackColourApp, PaneName(p), s[p].background);
  for (StyledPane p : StyledPanes) WriteColour(ini, ForeColourApp, PaneName(p), s[p].foreground);
}

// Changes fonts only. Positions and the dialog's size are computed from font metrics, so the panes
// have to be laid out again afterwards.
void ApplyPaneFonts(const PaneSettings& s, const PaneControls& panes) {
  for (StyledPane p :
       {StyledPane::Status, StyledPane::Memory, StyledPane::Acc, StyledPane::Stack}) {
    for (Presentable* c : FontControls(panes, p)) SetFont(c, s[p].font);
  }
}

void ApplyPaneColours(const PaneSettings& s, const PaneControls& panes) {
  // The frame's controls and those given a pane background below do not overlap, so each control
  // gets one background. The label of M0, for example, shows the Memory foreground on the frame's
  // background.
  for (Presentable* c : FrameControls(panes)) {
    SetColour(c, ColourRole::Background, s.frameBackground);
  }
  for (Presentable* c : StatusControls(panes)) {
    SetColour(c, ColourRole::Background, s[StyledPane::Status].background);
    SetColour(c, ColourRole::Foreground, s[StyledPane::Status].foreground);
  }
  for (StyledPane p : {StyledPane::Memory, StyledPane::Acc, StyledPane::Stack}) {
    for (Presentable* c : FontControls(panes, p)) {
      SetColour(c, ColourRole::Foreground, s[p].foreground);
    }
    for (Presentable* c : BackgroundControls(panes, p)) {
      SetColour(c, ColourRole::Background, s[p].background);
    }
  }
}

void ApplyMenuLook(const PaneSettings& s, platform::PopupMenu& menu) {
  const PaneLook& look = s[StyledPane::Menu];
  menu.SetColour(ColourRole::Foreground, look.foreground);
  menu.SetColour(ColourRole::Background, look.background);
  menu.SetFont(look.font);
}

void HarvestMenuLook(PaneSettings& s, const platform::PopupMenu& menu) {
  PaneLook& look = s[StyledPane::Menu];
  // A menu without a font sets the font to empty, unlike the colours below, which are kept when
  // the menu has none.
  look.font = menu.QueryFont().value_or("");
  if (auto fg = menu.QueryColour(ColourRole::Foreground)) look.foreground = *fg;
  if (auto bg = menu.QueryColour(ColourRole::Background)) look.background = *bg;
}

// Differences are measured against the settings, so the controls must already carry them, or their
// initial looks would be taken as changes. A font dropped on M1's value becomes the Memory font
// and sets fontsChanged; the other Memory controls keep the old font until the settings are
// applied again.
HarvestResult HarvestPresParams(PaneSettings& s, const PaneControls& panes) {
  HarvestResult result;

  PaneHarvest status(s[StyledPane::Status]);
  for (const Presentable* c : StatusControls(panes)) {
    status.font.Consider(FontOf(c));
    status.Background(c);
    status.foreground.Consider(ColourOf(c, ColourRole::Foreground));
  }
  status.Record(result);

  PaneHarvest memory(s[StyledPane::Memory]);
  HarvestRows(memory, panes, FirstMemoryPair, LastMemoryPair);
  memory.Record(result);

  PaneHarvest acc(s[StyledPane::Acc]);
  HarvestRows(acc, panes, 0, 0);
  acc.Record(result);

  PaneHarvest stack(s[StyledPane::Stack]);
  HarvestRows(stack, panes, 1, LastLine);
  stack.Record(result);

  // A colour dropped on the background of any line or register label lands here, and so becomes
  // the background of the whole window and not of that label's pane.
  FirstDiffering<Colour> frame(s.frameBackground);
  for (const Presentable* c : FrameControls(panes))
    frame.Consider(ColourOf(c, ColourRole::Background));
  result.coloursChanged = result.coloursChanged || frame.Changed();
  return result;
}

}  // namespace tabulex
