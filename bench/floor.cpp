// The floor the program is measured against: the least a Qt 6 Widgets
// program does to put a 187 x 19 strip on the screen, one black rectangle.
// For the tap timing floor it also writes "tap MS NS" on stdout for every
// Space key-down: the millisecond tick read in the handler, as the program
// reads it, and the same moment in nanoseconds.
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <time.h>

#include <cstdint>
#include <cstdio>

namespace {


class BlackStrip : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::black);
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
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  BlackStrip strip;
  strip.setFixedSize(187, 19);
  strip.setWindowTitle("Floor");
  strip.show();
  return app.exec();
}
