#include "forms/qt/wayland_configure.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace forms {

namespace {

// Qt sends the window an expose event once it has acknowledged a configure.
class ConfigureWatcher : public QObject {
 public:
  explicit ConfigureWatcher(QWidget& window) : QObject(&window), window_(window) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose)
      // After Qt's own handling of the event: the repaint is not throttled.
      QTimer::singleShot(0, &window_, [this] { Redraw(); });
    return false;
  }

 private:
  void Redraw() {
    // Painting the window alone paints nothing where opaque children cover
    // it; one child is enough for a frame.
    QWidget* target = &window_;
    for (QWidget* child : window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisible()) {
        target = child;
        break;
      }
    target->repaint();
  }

  QWidget& window_;
};

}  // namespace

void AnswerConfiguresWithAFrame(QWidget& window) {
  window.winId();
  window.windowHandle()->installEventFilter(new ConfigureWatcher(window));
}

}  // namespace forms
