// What a panel looks like, as rectangles and named colours: each realisation
// fills the rectangles in order and draws the caption where this says.
#pragma once

#include <vector>

#include "forms/control.h"
#include "forms/panel.h"
#include "forms/point.h"

namespace forms {

// The colours a panel is drawn in, by the part they play; the realisation
// looks each up (the panel's own colour, the desktop's button shadow and
// highlight).
enum class PaintColor { Face, Shadow, Highlight };

struct PaintFill {
  TRect rect;  // left, top inclusive; right, bottom exclusive
  PaintColor color;
};

struct PanelPaintPlan {
  std::vector<PaintFill> fills;  // in drawing order; later ones win
  TRect inside;                  // inside the bevel and the ring: the caption's clip
};

// Over the whole of rect, in this order: the one-pixel outer bevel (lowered:
// left column and top row in Shadow; right column, bottom row and so the
// top-right and bottom-left corner pixels in Highlight; raised swaps the
// two), then a ring of borderWidth pixels and the fill, both Face. A rectangle
// too small for a part leaves that part out; inside is then empty.
//   PlanPanel({0,0,9,6}, bvLowered, 0).fills ==
//     {{0,0,1,5} Shadow, {0,0,8,1} Shadow, {8,0,9,6} Highlight,
//      {0,5,9,6} Highlight, {1,1,8,5} Face},  inside == {1,1,8,5}
PanelPaintPlan PlanPanel(const TRect& rect, TBevelCut bevel, int borderWidth);

// The top-left corner of the caption's box, text width by text height:
// centred horizontally, top at (inner top + inner bottom - height) div 2.
// Either may lie outside inside, which clips. The height is that of the text
// "W" in the panel's font as GDI measures a text, the font's ascent plus
// descent whatever the letters; Qt calls the same sum the font's height.
TPoint CaptionPlace(const TRect& inside, int textWidth, int textHeight);

}  // namespace forms
