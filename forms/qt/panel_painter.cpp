/*
 * Turns the rectangles planned by PlanPanel into Qt fills, then draws the caption over them at a
 * baseline worked out from the font's metrics. The painter's state is saved first and restored
 * last, so the caller gets its clip, font and pen back.
 */
#include "forms/qt/panel_painter.h"

#include <QFontMetrics>

#include "forms/panel_paint.h"

namespace forms {

namespace {

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

void PaintPanel(QPainter& painter, const QRect& rect, const PanelLook& look) {
  painter.save();
  // Built from left plus width because QRect::right() is one less: a rect at 0, 60 wide, gives 60
  // and not 59.
  const TRect whole{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
  const PanelPaintPlan plan = PlanPanel(whole, look.bevel, look.borderWidth);
  for (const PaintFill& fill : plan.fills) {
    const QColor& colour = fill.color == PaintColor::Shadow      ? look.shadow
                           : fill.color == PaintColor::Highlight ? look.highlight
                                                                 : look.face;
    painter.fillRect(ToQRect(fill.rect), colour);
  }
  if (!look.caption.isEmpty() && plan.inside.Width() > 0) {
    painter.setClipRect(ToQRect(plan.inside), Qt::IntersectClip);
    // Set before the metrics are taken, since they measure the painter's current font.
    painter.setFont(look.font);
    painter.setPen(look.text);
    // height(): ascent plus descent, what GDI gives as the height of "W".
    const QFontMetrics metrics = painter.fontMetrics();
    const TPoint place =
        CaptionPlace(plan.inside, metrics.horizontalAdvance(look.caption), metrics.height());
    // drawText takes the baseline, not the top: place.Y 4 with an ascent of 10 draws at 14.
    painter.drawText(QPoint(place.X, place.Y + metrics.ascent()), look.caption);
  }
  painter.restore();
}

}  // namespace forms
