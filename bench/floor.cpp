// The floor the program is measured against: the least a Qt 6 Widgets
// program does to put a 187 x 19 strip on the screen, one black rectangle.
// With --text it also writes the program's first text in lime, 12 px, in
// the program's face, Ume P Gothic: what drawing any text at all adds.
// For the tap timing floor it also writes "tap MS NS" on stdout for every
// Space key-down: the millisecond tick read in the handler, as the program
// reads it, and the same moment in nanoseconds.
// With --label it is the floor for key-to-display latency instead: a QLabel
// in the same strip, in the same font, that shows a new text of a tempo's
// length ("100.001 bpm", a count) on each Space key-down, as a Qt program
// that changes its label on a key does.
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {


class BlackStrip : public QWidget {
 public:
  explicit BlackStrip(bool text) : text_(text) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!text_) return;
    QFont font("Ume P Gothic");
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(0x00, 0xff, 0x00));
    painter.drawText(rect(), Qt::AlignCenter, "Push space key to Start!");
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Space) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ns = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
                             static_cast<std::uint64_t>(now.tv_nsec);
    std::printf("tap %u %llu\n", static_cast<unsigned>(static_cast<std::uint32_t>(ns / 1000000u)),
                static_cast<unsigned long long>(ns));
    std::fflush(stdout);
  }

 private:
  bool text_;
};

class CountingLabel : public QLabel {
 public:
  CountingLabel() : QLabel("Push space key to Start!") {
    QFont font("Ume P Gothic");
    font.setPixelSize(12);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setStyleSheet("background: black; color: lime");
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // A new text of a tempo's length on each press, as the program shows.
    if (event->key() == Qt::Key_Space)
      setText(QString::number(100 + ++presses_ / 1000.0, 'f', 3) + " bpm");
  }

 private:
  unsigned presses_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
  const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
    CountingLabel label;
    label.setFixedSize(187, 19);
    label.setWindowTitle("Floor");
    label.show();
    return app.exec();
  }
  BlackStrip strip(text);
  strip.setFixedSize(187, 19);
  strip.setWindowTitle("Floor");
  strip.show();
  return app.exec();
}
