// SPDX-FileCopyrightText: 2026 The Tabulex developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A drag source for the end-to-end tests: a small window titled "Drag source"
// that starts one drag of the data given on its command line when button 1
// goes down on it, as another program's drag would come to the calculator.
//
// usage: drag_source [--text TEXT] [--colour #RRGGBB] [--font TEXT]
//                    [--data TYPE TEXT]...
//
// The drag offers every form given (text/plain, application/x-color, the
// font type, any other type) and the copy action. The program ends half a
// second after the drag is over, since the target fetches the data while and
// after it drops, and prints the action the drag ended with. (That action
// says little: a target that follows a drag it will not take, as the
// calculator does, leaves it at copy.)

#include <QApplication>
#include <QColor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/qt/font_text.h"

namespace {

class Source final : public QWidget {
 public:
  explicit Source(std::unique_ptr<QMimeData> data) : data_(std::move(data)) {
    setWindowTitle(QStringLiteral("Drag source"));
    setFixedSize(120, 80);
    move(700, 80);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x40, 0x80, 0x40));
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !data_) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data_.release());
    const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
    std::printf("drag ended with action %d\n", static_cast<int>(action));
    std::fflush(stdout);
    QTimer::singleShot(500, this, [] { QCoreApplication::exit(0); });
  }

 private:
  std::unique_ptr<QMimeData> data_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto data = std::make_unique<QMimeData>();
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& option = args[i];
    if (option == u"--data" && i + 2 < args.size()) {
      data->setData(args[i + 1], args[i + 2].toUtf8());
      i += 2;
    } else if (i + 1 >= args.size()) {
      std::fprintf(stderr, "drag_source: %s needs a value\n", qPrintable(option));
      return 2;
    } else if (option == u"--text") {
      data->setText(args[++i]);
    } else if (option == u"--colour") {
      const QColor colour = QColor::fromString(args[++i]);
      if (!colour.isValid()) {
        std::fprintf(stderr, "drag_source: not a colour: %s\n", qPrintable(args[i]));
        return 2;
      }
      data->setColorData(colour);
    } else if (option == u"--font") {
      const auto type = tabulex::platform::qt::FontMimeType;
      data->setData(QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())),
                    args[++i].toUtf8());
    } else {
      std::fprintf(stderr, "drag_source: unknown option %s\n", qPrintable(option));
      return 2;
    }
  }
  Source source(std::move(data));
  source.show();
  return QApplication::exec();
}
