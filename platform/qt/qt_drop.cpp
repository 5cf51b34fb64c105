// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_drop.h"

#include <QColor>
#include <QGuiApplication>
#include <algorithm>

#include "platform/qt/font_text.h"

namespace tabulex::platform::qt {

namespace {

// Turns the MIME data of a drag into a colour or a font text and puts it on a Presentable.
// OffersLook goes by the formats offered alone, while LookOf reads and checks the data, so a drag
// that was welcome can still yield nothing at the drop.
QString FontType() {
  return QString::fromLatin1(FontMimeType.data(), static_cast<qsizetype>(FontMimeType.size()));
}

std::optional<Colour> ColourOf(const QMimeData& data) {
  if (!data.hasColor()) return std::nullopt;
  const QColor colour = qvariant_cast<QColor>(data.colorData());
  if (!colour.isValid()) return std::nullopt;
  const QRgb rgb = colour.rgb();
  // Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7, dropping alpha: 255,
  // 128, 0 becomes 0xFF8000.
  return static_cast<Colour>(qRed(rgb)) << 16 | static_cast<Colour>(qGreen(rgb)) << 8 |
         static_cast<Colour>(qBlue(rgb));
}

std::optional<std::string> FontOf(const QMimeData& data) {
  if (!data.hasFormat(FontType())) return std::nullopt;
  QByteArray bytes = data.data(FontType());
  // Cut before the checks below, so that bytes after the NUL count neither as control characters
  // nor towards the length.
  if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) bytes.truncate(nul);
  const bool control = std::any_of(bytes.begin(), bytes.end(), [](char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters without the cast.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (bytes.isEmpty() || static_cast<size_t>(bytes.size()) > MaxDroppedFontBytes || control) {
    return std::nullopt;
  }
  return bytes.toStdString();
}

}  // namespace

bool OffersLook(const QMimeData& data) { return data.hasColor() || data.hasFormat(FontType()); }

bool OffersTypedText(const QMimeData& data) {
  return data.hasFormat(QStringLiteral("text/plain")) &&
         !data.hasFormat(QStringLiteral("text/uri-list"));
}

std::optional<DroppedLook> LookOf(const QMimeData& data) {
  // An offered colour that proves invalid does not end the search: the font is still tried.
  if (const std::optional<Colour> colour = ColourOf(data)) return DroppedLook{colour, {}};
  if (std::optional<std::string> font = FontOf(data)) return DroppedLook{{}, std::move(font)};
  return std::nullopt;
}

bool CtrlHeldAt(const QDropEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers() | QGuiApplication::queryKeyboardModifiers();
  return held.testFlag(Qt::ControlModifier);
}

void ApplyLook(Presentable& target, const DroppedLook& look, bool foreground) {
  if (look.colour) {
    target.SetColour(foreground ? ColourRole::Foreground : ColourRole::Background, *look.colour);
  } else if (look.font) {
    target.SetFont(*look.font);
  }
}

void AcceptAsCopy(QDropEvent& event) {
  // A source that does not offer copying has its proposed action accepted instead.
  if (event.possibleActions().testFlag(Qt::CopyAction)) {
    event.setDropAction(Qt::CopyAction);
    event.accept();
  } else {
    event.acceptProposedAction();
  }
}

}  // namespace tabulex::platform::qt
