// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tabulex-palette: fonts and colours to drag onto the calculator's panes, since
// the desktop has no palettes of its own to drag them from.
//
// A font goes as its text "size.Family" ("10.DejaVu Sans Mono") under
// application/x-tabulex-font, never as plain text, which the calculator would
// type in; a colour goes as colour pickers drag one (application/x-color).
// Dropped on a pane, a colour becomes its background, or its text colour when
// Ctrl is held at the drop; a font becomes the pane's font. The palette reads
// and writes no file.

#include <QApplication>
#include <QButtonGroup>
#include <QColor>
#include <QDrag>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/font_text.h"
#include "platform/qt/qt_window_system.h"
#include "support/version.h"
#include "tools/standard_output.h"

namespace {

constexpr std::array<int, 5> FontSizes{8, 9, 10, 12, 14};
constexpr int FirstSize = 10;
constexpr int ColoursPerRow = 8;

// Greys, then the hues from dark to light, then pale tints; the panes' own
// colours (yellow, blue, cyan, the light grey) among them.
constexpr std::array<QRgb, 40> Colours{
    0x000000, 0x404040, 0x808080, 0xA0A0A0, 0xCCCCCC, 0xE0E0E0, 0xF0F0F0, 0xFFFFFF,
    0x800000, 0xFF0000, 0xFF8080, 0x804000, 0xFF8000, 0xFFC080, 0x808000, 0xFFFF00,
    0x008000, 0x00FF00, 0x80FF80, 0x008080, 0x00FFFF, 0x80FFFF, 0x004080, 0x0080FF,
    0x000080, 0x0000FF, 0x8080FF, 0x400080, 0x8000FF, 0xC080FF, 0x800080, 0xFF00FF,
    0xFF80FF, 0x800040, 0xFF0080, 0xFF80C0, 0xFFFFC0, 0xC0FFC0, 0xC0FFFF, 0xC0C0FF,
};

constexpr const char* Usage =
    "usage: tabulex-palette\n"
    "\n"
    "Opens a window of fonts and colours to drag onto the Tabulex calculator.\n"
    "A colour dropped on a pane becomes its background, or its text colour when\n"
    "Ctrl is held at the drop; a font becomes the pane's font. Nothing is read\n"
    "from or written to a file.\n"
    "\n"
    "  -h, --help  print this help\n"
    "  --version   print the version\n";

QString FontMimeType() {
  return QString::fromLatin1(tabulex::platform::qt::FontMimeType.data(),
                             static_cast<qsizetype>(tabulex::platform::qt::FontMimeType.size()));
}

QString FontText(int size, const QString& family) { return QString::number(size) + u'.' + family; }

// Starts a copy-only drag of the data with a picture of what is dragged.
void StartDrag(QWidget& source, QMimeData* data, const QPixmap& picture) {
  auto* drag = new QDrag(&source);
  drag->setMimeData(data);
  drag->setPixmap(picture);
  drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

// One colour of the grid, dragged as a colour; its name ("#FF8000") is its
// tooltip and what assistive technology calls it.
class Swatch final : public QWidget {
 public:
  Swatch(QRgb rgb, QWidget* parent) : QWidget(parent), colour_(rgb) {
    const QString name = colour_.name(QColor::HexRgb).toUpper();
    setToolTip(name);
    setAccessibleName(name);
    setFixedSize(26, 26);
    setCursor(Qt::OpenHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect().adjusted(2, 2, -2, -2), colour_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - pressedAt_).manhattanLength() <
        QApplication::startDragDistance()) {
      return;
    }
    auto* data = new QMimeData;
    data->setColorData(colour_);
    QPixmap picture(24, 24);
    picture.fill(colour_);
    StartDrag(*this, data, picture);
  }

 private:
  QColor colour_;
  QPoint pressedAt_;
};

// The installed families as font texts of the chosen size, each shown in its
// own family; an item goes as its text.
class FontList final : public QListWidget {
 public:
  explicit FontList(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (const QString& family : QFontDatabase::families()) {
      if (QFontDatabase::isPrivateFamily(family)) continue;
      auto* item = new QListWidgetItem(this);
      item->setData(Qt::UserRole, family);
      // Shown in its own family, unless that has no letters to show its name.
      if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin)) {
        QFont shown(family);
        shown.setPointSize(font().pointSize() > 0 ? font().pointSize() + 1 : 10);
        item->setFont(shown);
      }
    }
    ShowSize(FirstSize);
  }

  void ShowSize(int size) {
    for (int row = 0; row < count(); ++row) {
      QListWidgetItem* it = item(row);
      it->setText(FontText(size, it->data(Qt::UserRole).toString()));
    }
  }

  // Only the families whose name holds the text (any case) stay listed.
  void Filter(const QString& text) {
    for (int row = 0; row < count(); ++row) {
      QListWidgetItem* it = item(row);
      it->setHidden(!it->data(Qt::UserRole).toString().contains(text, Qt::CaseInsensitive));
    }
  }

 protected:
  void startDrag(Qt::DropActions) override {
    const QListWidgetItem* it = currentItem();
    if (it == nullptr) return;
    auto* data = new QMimeData;
    data->setData(FontMimeType(), it->text().toUtf8());
    const QFontMetrics metrics(it->font());
    QPixmap picture(metrics.horizontalAdvance(it->text()) + 8, metrics.height() + 4);
    picture.fill(palette().color(QPalette::Base));
    QPainter painter(&picture);
    painter.setFont(it->font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(picture.rect(), Qt::AlignCenter, it->text());
    painter.end();
    StartDrag(*this, data, picture);
  }
};

class PaletteWindow final : public QWidget {
 public:
  PaletteWindow() {
    setWindowTitle(QStringLiteral("Tabulex palette"));
    auto* layout = new QVBoxLayout(this);

    auto* hint = new QLabel(
        QStringLiteral("Hold Ctrl while dropping a colour to make it the text colour."), this);
    layout->addWidget(hint);

    auto* fonts = new QGroupBox(QStringLiteral("Fonts"), this);
    auto* fontLayout = new QVBoxLayout(fonts);
    auto* row = new QHBoxLayout;
    auto* sizes = new QButtonGroup(fonts);
    for (int size : FontSizes) {
      auto* button = new QToolButton(fonts);
      button->setText(QString::number(size));
      button->setCheckable(true);
      button->setChecked(size == FirstSize);
      button->setAccessibleName(QStringLiteral("%1 points").arg(size));
      sizes->addButton(button, size);
      row->addWidget(button);
    }
    auto* find = new QLineEdit(fonts);
    find->setPlaceholderText(QStringLiteral("Find a family"));
    find->setAccessibleName(QStringLiteral("Find a family"));
    find->setClearButtonEnabled(true);
    row->addWidget(find, 1);
    fontLayout->addLayout(row);
    auto* list = new FontList(fonts);
    list->setAccessibleName(QStringLiteral("Fonts"));
    fontLayout->addWidget(list);
    layout->addWidget(fonts, 1);
    QObject::connect(sizes, &QButtonGroup::idClicked, list,
                     [list](int size) { list->ShowSize(size); });
    QObject::connect(find, &QLineEdit::textChanged, list,
                     [list](const QString& text) { list->Filter(text); });

    auto* colours = new QGroupBox(QStringLiteral("Colours"), this);
    auto* grid = new QGridLayout(colours);
    grid->setSpacing(2);
    for (size_t i = 0; i < Colours.size(); ++i) {
      grid->addWidget(new Swatch(Colours[i], colours), static_cast<int>(i) / ColoursPerRow,
                      static_cast<int>(i) % ColoursPerRow);
    }
    layout->addWidget(colours);
    find->setFocus();
    resize(360, 480);
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(Usage, stdout);
      return tabulex::tools::FinishStandardOutput("tabulex-palette", 0, 2);
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(tabulex::VersionText("tabulex-palette").c_str(), stdout);
      return tabulex::tools::FinishStandardOutput("tabulex-palette", 0, 2);
    }
    std::fprintf(stderr, "tabulex-palette: unknown argument '%s'\n\n%s", argv[i], Usage);
    return 2;
  }
  // The platform the calculator would take, so that drags go between two
  // windows of the same platform (X11 unless there is only Wayland).
  if (const std::string problem = tabulex::platform::PrepareQtPlatform(argc, argv);
      !problem.empty()) {
    std::fprintf(stderr, "tabulex-palette: %s\n", problem.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tabulex-palette"));
  PaletteWindow window;
  window.show();
  return QApplication::exec();
}
