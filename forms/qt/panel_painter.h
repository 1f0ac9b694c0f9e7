// Draws a panel: the look is ours, not the Qt style's.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

#include "forms/panel.h"

namespace forms {

struct PanelLook {
  TBevelCut bevel = TBevelCut::bvRaised;
  int borderWidth = 0;
  QColor face;       // the panel's own colour: ring and fill
  QColor shadow;     // button shadow
  QColor highlight;  // button highlight
  QColor text;
  QFont font;
  QString caption;
};

// Over the whole of rect, in this order: the one-pixel outer bevel (lowered:
// left column and top row in shadow; right column, bottom row and the
// top-right and bottom-left corners in highlight; raised swaps the two), a
// ring of borderWidth pixels and the fill in the face colour, then the caption
// with no background, centred horizontally, clipped to the inside, its top at
// (inner top + inner bottom - line height) div 2.
void PaintPanel(QPainter& painter, const QRect& rect, const PanelLook& look);

}  // namespace forms
