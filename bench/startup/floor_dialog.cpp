// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// floor_dialog: the least a Qt 6 Widgets program does to show a window like
// the calculator's. One top-level window titled "Floor" holding 22 labels,
// eleven rows of a name and a value, placed by hand from the font's cell size
// the way the calculator places its panes; no layout, no menu, no other
// widget. The start-up benchmark measures the calculator against it.

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  QWidget window;
  window.setWindowTitle(QStringLiteral("Floor"));
  window.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  // A row is a margin of one cell, a name of four, a gap of one, a value of
  // 23 (wide enough for a complex number) and a margin of one.
  const QFontMetrics metrics(window.font());
  const int cell = metrics.averageCharWidth();
  const int line = metrics.height();
  constexpr int Rows = 11;
  constexpr int NameCells = 4;
  constexpr int ValueCells = 23;
  static const char* const names[Rows] = {
      "T:", "Z:", "Y:", "X:", "Acc:", "M0:", "M1:", "M2:", "M3:", "Fix", "Deg"};
  for (int row = 0; row < Rows; ++row) {
    const int y = line / 2 + row * line;
    auto* name = new QLabel(QString::fromLatin1(names[row]), &window);
    name->setGeometry(cell, y, NameCells * cell, line);
    auto* value = new QLabel(QStringLiteral("0"), &window);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setGeometry((NameCells + 2) * cell, y, ValueCells * cell, line);
  }
  window.setFixedSize((NameCells + ValueCells + 3) * cell, line + Rows * line);
  window.show();
  return app.exec();
}
