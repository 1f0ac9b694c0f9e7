#include "forms/qt/panel_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <utility>

#include "forms/qt/accessible.h"
#include "forms/qt/graphics_qt.h"
#include "forms/qt/panel_painter.h"

namespace forms {

namespace {

// How long a new caption waits for screen readers once its paint has gone
// to the display server: long enough for the server to show it first even
// on one busy core (Qt builds and sends the accessibility signal at once,
// on this thread and its D-Bus thread), far too short to be heard.
constexpr int kAnnouncementDelayMs = 1;

// A caption for screen readers, posted behind the repaint. update() posts
// the window's repaint at low priority, and posted events of one priority
// come in the order they were posted: this one comes after the paint. It
// carries the caption of its own moment, so that quick changes each reach
// screen readers, in order.
class NameChangeEvent : public QEvent {
 public:
  explicit NameChangeEvent(QString name) : QEvent(Kind()), name_(std::move(name)) {}
  static QEvent::Type Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  QString& Name() { return name_; }

 private:
  QString name_;
};

}  // namespace

PanelWidget::PanelWidget(TPanel& panel, QWidget* parent) : native::Window(panel, parent) {
  setFocusPolicy(Qt::NoFocus);
  // Qt no longer erases the background under this attribute, so the paint has to cover the whole
  // rect.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PanelWidget::ShowChange() {
  update();
  // Not yet shown (the form's first text): its window's appearance
  // presents it to screen readers.
  if (!isVisible()) return;
  QCoreApplication::postEvent(this, new NameChangeEvent(QString::fromStdString(Panel().Caption())),
                              Qt::LowEventPriority);
}

bool PanelWidget::event(QEvent* event) {
  if (event->type() != NameChangeEvent::Kind()) return native::Window::event(event);
  painted_.push_back(std::move(static_cast<NameChangeEvent*>(event)->Name()));
  if (!announcing_.isActive()) announcing_.start(kAnnouncementDelayMs, Qt::PreciseTimer, this);
  return true;
}

void PanelWidget::timerEvent(QTimerEvent* event) {
  if (event->timerId() != announcing_.timerId()) return native::Window::timerEvent(event);
  TellPainted();
}

void PanelWidget::TellNow() {
  // The captions still posted come through event() first, in order.
  QCoreApplication::sendPostedEvents(this, NameChangeEvent::Kind());
  TellPainted();
}

void PanelWidget::TellPainted() {
  announcing_.stop();
  // Taken out first: a screen reader's answer may bring the next caption.
  const std::deque<QString> names = std::exchange(painted_, {});
  for (const QString& name : names) AnnounceNewName(this, name);
}

const QFont& PanelWidget::QtFont() {
  const TFont& font = Panel().EffectiveFont();
  if (!qt_font_ || font.Name != made_from_.Name || font.Height != made_from_.Height ||
      font.Style != made_from_.Style) {
    qt_font_ = ToQFont(font);
    made_from_ = font;
  }
  return *qt_font_;
}

void PanelWidget::paintEvent(QPaintEvent*) {
  const TPanel& panel = Panel();
  const QPalette& colours = palette();
  PanelLook look;
  look.bevel = panel.BevelOuter;
  look.borderWidth = panel.BorderWidth;
  look.face = ToQColor(panel.Color, colours);
  look.shadow = ToQColor(clBtnShadow, colours);
  look.highlight = ToQColor(clBtnHighlight, colours);
  look.text = ToQColor(panel.EffectiveFont().Color, colours);
  look.font = QtFont();
  look.caption = QString::fromStdString(panel.Caption());
  QPainter painter(this);
  PaintPanel(painter, rect(), look);
}

namespace {

MouseButton ButtonOf(const QMouseEvent& event) {
  switch (event.button()) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    // Side buttons count as Middle too.
    default: return MouseButton::Middle;
  }
}

}  // namespace

void PanelWidget::mousePressEvent(QMouseEvent* event) { clicks_.Press(ButtonOf(*event)); }

void PanelWidget::mouseReleaseEvent(QMouseEvent* event) {
  // The release may lie outside rect(), because Qt sends it to the widget that took the press.
  if (clicks_.Release(ButtonOf(*event), rect().contains(event->position().toPoint())))
    Panel().Click();
}

// Qt sends this in place of the second press.
void PanelWidget::mouseDoubleClickEvent(QMouseEvent*) { clicks_.DoublePress(); }

}  // namespace forms
