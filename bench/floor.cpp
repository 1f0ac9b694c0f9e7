// The floor the program is measured against: the least a Qt 6 Widgets
// program does to put a 187 x 19 strip on the screen, one black rectangle.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BlackStrip : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::black);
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
