#include "forms/panel_paint.h"

namespace forms {

PanelPaintPlan PlanPanel(const TRect& rect, TBevelCut bevel, int borderWidth) {
  PanelPaintPlan plan;
  TRect r = rect;
  if (bevel != TBevelCut::bvNone && r.Width() >= 1 && r.Height() >= 1) {
    const bool lowered = bevel == TBevelCut::bvLowered;
    const PaintColor topLeft = lowered ? PaintColor::Shadow : PaintColor::Highlight;
    const PaintColor bottomRight = lowered ? PaintColor::Highlight : PaintColor::Shadow;
    // Left column and top row stop one short of the far corners, which
    // belong to the other colour.
    plan.fills.push_back({{r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft});
    plan.fills.push_back({{r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft});
    plan.fills.push_back({{r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight});
    plan.fills.push_back({{r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight});
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  // The border ring and the fill share the panel's colour: one rectangle.
  if (r.Width() > 0 && r.Height() > 0) plan.fills.push_back({r, PaintColor::Face});
  r = {r.Left + borderWidth, r.Top + borderWidth, r.Right - borderWidth, r.Bottom - borderWidth};
  if (r.Width() > 0 && r.Height() > 0) plan.inside = r;
  return plan;
}

TPoint CaptionPlace(const TRect& inside, int textWidth, int textHeight) {
  // "div" truncates toward zero, as C++'s "/" does.
  return {(inside.Left + inside.Right - textWidth) / 2,
          (inside.Top + inside.Bottom - textHeight) / 2};
}

}  // namespace forms
