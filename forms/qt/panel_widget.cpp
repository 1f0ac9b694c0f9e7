/*
 * Gathers a panel's current properties into a PanelLook at each paint, and passes mouse events to
 * a ClickTracker, which decides whether a release makes a click. Nothing of the look is cached, so
 * a changed property shows at the next repaint.
 */
#include "forms/qt/panel_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "forms/qt/graphics_qt.h"
#include "forms/qt/panel_painter.h"

namespace forms {

PanelWidget::PanelWidget(TPanel& panel, QWidget* parent) : native::Window(panel, parent) {
  setFocusPolicy(Qt::NoFocus);
  // Qt no longer erases the background under this attribute, so the paint has to cover the whole
  // rect.
  setAttribute(Qt::WA_OpaquePaintEvent);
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
  look.font = ToQFont(panel.EffectiveFont());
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
