// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <array>

#include "platform/qt/font_text.h"

namespace tabulex::platform::qt {

namespace {

struct KindFamilies {
  QFont::StyleHint hint;
  std::array<const char*, 5> families;  // in order of preference
  const char* alias;                    // what fontconfig resolves for the kind
};

const KindFamilies& FamiliesOf(FaceKind kind) {
  static const KindFamilies sans{
      QFont::SansSerif,
      {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Nimbus Sans", "FreeSans"},
      "Sans Serif"};
  static const KindFamilies mono{
      QFont::TypeWriter,
      {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Nimbus Mono PS", "FreeMono"},
      "Monospace"};
  static const KindFamilies serif{
      QFont::Serif,
      {"DejaVu Serif", "Liberation Serif", "Noto Serif", "Nimbus Roman", "FreeSerif"},
      "Serif"};
  switch (kind) {
    case FaceKind::Monospace: return mono;
    case FaceKind::Serif: return serif;
    case FaceKind::Sans: break;
  }
  return sans;
}

// Whether a family is installed. fontconfig answers each question with a full
// substitution pass, and the panes ask about the same few families many times
// while the window is built, so the answers are kept; the installed fonts do
// not change while the program runs. Window thread only.
bool FamilyInstalled(const QString& family) {
  static QHash<QString, bool> answers;
  auto it = answers.find(family);
  if (it == answers.end()) it = answers.insert(family, QFontDatabase::hasFamily(family));
  return it.value();
}

// The families to try for a request, best first: the face itself when it is
// installed under that name, then the first installed family of its kind, then
// the kind's fontconfig alias, so that something of the right kind always
// shows. One family of the kind is enough for the calculator's characters, and
// every family asked about that is not installed costs a substitution pass.
QStringList FamiliesFor(const FontRequest& request) {
  QStringList families;
  const QString face = QString::fromUtf8(request.face);
  if (!request.knownFace && FamilyInstalled(face)) families << face;
  const KindFamilies& kind = FamiliesOf(request.kind);
  for (const char* family : kind.families) {
    const QString name = QString::fromLatin1(family);
    if (!FamilyInstalled(name)) continue;
    if (!families.contains(name)) families << name;
    break;
  }
  families << QString::fromLatin1(kind.alias);
  return families;
}

}  // namespace

QFont DefaultFont() {
  const QFont app = QApplication::font();
  QFont font;
  font.setFamilies(app.families().isEmpty() ? QStringList{app.family()} : app.families());
  if (app.pointSizeF() > 0) {
    font.setPointSizeF(app.pointSizeF());
  } else {
    font.setPixelSize(app.pixelSize());
  }
  font.setStyleHint(app.styleHint());
  font.setWeight(app.weight());
  font.setItalic(app.italic());
  return font;
}

QFont FontFromText(std::string_view text) {
  if (text.empty()) return DefaultFont();
  const FontRequest request = ParseFontText(text);
  QFont font = DefaultFont();
  if (request.pointSize > 0) font.setPointSize(request.pointSize);
  if (!request.face.empty()) {
    const QStringList families = FamiliesFor(request);
    font.setFamilies(families);
    font.setStyleHint(FamiliesOf(request.kind).hint);
    font.setFixedPitch(request.kind == FaceKind::Monospace);
  }
  font.setWeight(request.bold ? QFont::Bold : QFont::Normal);
  font.setItalic(request.italic);
  return font;
}

QFont FontFromText(const std::optional<std::string>& text) {
  return text ? FontFromText(std::string_view(*text)) : DefaultFont();
}

FontMetrics MetricsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int emHeight = QFontInfo(font).pixelSize();
  return FontMetrics{.maxCharInc = metrics.maxWidth(),
                     .aveCharWidth = metrics.averageCharWidth(),
                     .internalLeading = std::max(0, metrics.height() - emHeight),
                     .emHeight = emHeight,
                     .externalLeading = std::max(0, metrics.leading())};
}

}  // namespace tabulex::platform::qt
