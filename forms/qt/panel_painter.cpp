#include "forms/qt/panel_painter.h"

#include <QFontMetrics>

namespace forms {

void PaintPanel(QPainter& painter, const QRect& rect, const PanelLook& look) {
  painter.save();
  // Edges are whole pixels: left, top inclusive; right, bottom exclusive.
  int left = rect.left(), top = rect.top();
  int right = rect.left() + rect.width(), bottom = rect.top() + rect.height();

  if (look.bevel != TBevelCut::bvNone && right - left >= 1 && bottom - top >= 1) {
    const bool lowered = look.bevel == TBevelCut::bvLowered;
    const QColor& topLeft = lowered ? look.shadow : look.highlight;
    const QColor& bottomRight = lowered ? look.highlight : look.shadow;
    // Left column and top row stop one short of the far corners, which
    // belong to the other colour.
    painter.fillRect(QRect(left, top, 1, bottom - top - 1), topLeft);
    painter.fillRect(QRect(left, top, right - left - 1, 1), topLeft);
    painter.fillRect(QRect(right - 1, top, 1, bottom - top), bottomRight);
    painter.fillRect(QRect(left, bottom - 1, right - left, 1), bottomRight);
    ++left, ++top, --right, --bottom;
  }

  // The border ring and the fill share the panel's colour.
  if (right > left && bottom > top)
    painter.fillRect(QRect(left, top, right - left, bottom - top), look.face);
  left += look.borderWidth, top += look.borderWidth;
  right -= look.borderWidth, bottom -= look.borderWidth;

  if (!look.caption.isEmpty() && right > left && bottom > top) {
    const QRect inside(left, top, right - left, bottom - top);
    painter.setClipRect(inside, Qt::IntersectClip);
    painter.setFont(look.font);
    painter.setPen(look.text);
    const QFontMetrics metrics = painter.fontMetrics();
    const int textTop = (top + bottom - metrics.height()) / 2;
    const int textLeft = (left + right - metrics.horizontalAdvance(look.caption)) / 2;
    painter.drawText(QPoint(textLeft, textTop + metrics.ascent()), look.caption);
  }
  painter.restore();
}

}  // namespace forms
