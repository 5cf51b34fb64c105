// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/font_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tabulex::platform::qt {

namespace {

// Compares ASCII names without regard to case. The sizes are compared first because std::equal
// reads as many characters from b as a has. The casts to unsigned char are needed because tolower
// is undefined for a negative char.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (EqualNoCase(text.substr(i, word.size()), word)) return true;
  }
  return false;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

struct ClassicFace {
  std::string_view name;
  FaceKind kind;
};

// The face names of the classic desktop and what stands in for them here.
constexpr std::array<ClassicFace, 11> ClassicFaces{{
    {"Helv", FaceKind::Sans},
    {"Helvetica", FaceKind::Sans},
    {"WarpSans", FaceKind::Sans},
    {"System Proportional", FaceKind::Sans},
    {"Courier", FaceKind::Monospace},
    {"Courier New", FaceKind::Monospace},
    {"System VIO", FaceKind::Monospace},
    {"System Monospaced", FaceKind::Monospace},
    {"Tms Rmn", FaceKind::Serif},
    {"Times New Roman", FaceKind::Serif},
    {"Times", FaceKind::Serif},
}};

// A face of some other name: guessed from the words in it.
FaceKind GuessKind(std::string_view face) {
  // The order of the tests decides names that hold several of the words. Monospace goes first, so
  // that "DejaVu Sans Mono" is not taken as Sans.
  if (ContainsNoCase(face, "mono") || ContainsNoCase(face, "courier") ||
      ContainsNoCase(face, "fixed") || ContainsNoCase(face, "console")) {
    return FaceKind::Monospace;
  }
  // Tested before "serif", because "Sans Serif" contains both words and is a sans face.
  if (ContainsNoCase(face, "sans")) return FaceKind::Sans;
  if (ContainsNoCase(face, "serif") || ContainsNoCase(face, "roman") ||
      ContainsNoCase(face, "times")) {
    return FaceKind::Serif;
  }
  return FaceKind::Sans;
}

}  // namespace

// Takes the size off the front, then the style words off the end, and looks up what is left.
// "12.Courier Bold" gives size 12, then bold, then the face "Courier", which the table knows as
// Monospace.
FontRequest ParseFontText(std::string_view text) {
  FontRequest request;
  std::string_view face = text;
  // A dot in first place is no size separator: all_of is true for an empty range, so without the
  // test for dot > 0 ".Helv" would lose its dot.
  if (const size_t dot = text.find('.'); dot != std::string_view::npos && dot > 0) {
    const std::string_view size = text.substr(0, dot);
    if (std::all_of(size.begin(), size.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
      int points = 0;
      // Cutting at each digit, not at the end, keeps a long row of digits from overflowing: "999"
      // goes 9, 99, 200, and a further 9 makes 2009, cut to 200 again.
      for (char c : size) points = std::min(MaxPointSize, points * 10 + (c - '0'));
      request.pointSize = points;
      face = text.substr(dot + 1);
    }
  }

  // Style words at the end, in any order: "Courier Bold Italic".
  face = Trim(face);
  // A style word counts only after a space, so a face named just "Bold" stays a face name.
  // Trimming after each cut lets several spaces stand between words.
  for (;;) {
    const size_t space = face.rfind(' ');
    if (space == std::string_view::npos) break;
    const std::string_view word = face.substr(space + 1);
    if (EqualNoCase(word, "Bold")) {
      request.bold = true;
    } else if (EqualNoCase(word, "Italic")) {
      request.italic = true;
    } else {
      break;
    }
    face = Trim(face.substr(0, space));
  }

  request.face = std::string(face);
  // The guess is only the default; a full match in the table replaces it. "Tms Rmn" holds none of
  // the guessed words and would be Sans, but the table makes it Serif.
  request.kind = GuessKind(face);
  for (const ClassicFace& classic : ClassicFaces) {
    if (EqualNoCase(face, classic.name)) {
      request.kind = classic.kind;
      request.knownFace = true;
      break;
    }
  }
  return request;
}

}  // namespace tabulex::platform::qt
