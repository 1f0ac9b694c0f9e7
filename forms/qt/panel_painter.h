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

// Fills the rectangles of PlanPanel (panel_paint.h) over rect, then draws
// the caption with no background at CaptionPlace, clipped to the inside; the
// text's height is the font's line height.
void PaintPanel(QPainter& painter, const QRect& rect, const PanelLook& look);

}  // namespace forms
