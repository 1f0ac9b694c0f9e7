/*
 * Keeps the tree of controls and lays it out. A parent owns its children, and both layout passes
 * recurse from parent to child. ScaleControls changes the stored bounds and AlignControls then
 * fits the aligned children into what ClientRect gives, so scaling comes first when a form loads.
 */
#include "forms/control.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "forms/mul_div.h"

namespace forms {

TControl::~TControl() = default;

TControl* TControl::Add(std::unique_ptr<TControl> child) {
  child->parent_ = this;
  controls_.push_back(std::move(child));
  return controls_.back().get();
}

const TFont& TControl::EffectiveFont() const {
  return ParentFont && parent_ ? parent_->EffectiveFont() : Font;
}

void TControl::AlignControls() {
  // The space still free: each aligned edge child takes its strip from it, so later children see
  // only the remainder.
  TRect rest = ClientRect();
  const auto place = [&](TAlign align) {
    for (const auto& child : controls_) {
      TControl& c = *child;
      if (c.Align != align) continue;
      switch (align) {
        case TAlign::alTop:
          c.Left = rest.Left, c.Top = rest.Top, c.Width = rest.Width();
          rest.Top += c.Height;
          break;
        case TAlign::alBottom:
          c.Left = rest.Left, c.Top = rest.Bottom - c.Height, c.Width = rest.Width();
          rest.Bottom -= c.Height;
          break;
        case TAlign::alLeft:
          c.Left = rest.Left, c.Top = rest.Top, c.Height = rest.Height();
          rest.Left += c.Width;
          break;
        case TAlign::alRight:
          c.Left = rest.Right - c.Width, c.Top = rest.Top, c.Height = rest.Height();
          rest.Right -= c.Width;
          break;
        // Leaves the free space as it is, so every client child gets the same rectangle.
        case TAlign::alClient:
          c.Left = rest.Left, c.Top = rest.Top;
          c.Width = rest.Width(), c.Height = rest.Height();
          break;
        case TAlign::alNone:
          break;
      }
    }
  };
  for (TAlign align : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight,
                       TAlign::alClient})
    place(align);
  // Comes last, because the children's own sizes are settled only by the passes above.
  for (const auto& child : controls_) child->AlignControls();
}

namespace {

// A sum or difference of two ints, held within int as MulDiv holds its
// results: the loader bounds the values it reads, not the factor the screen
// gives.
int Held(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
}

}  // namespace

void TControl::ScaleControls(int m, int d) {
  for (const auto& child : controls_) {
    TControl& c = *child;
    const int left = MulDiv(c.Left, m, d);
    const int top = MulDiv(c.Top, m, d);
    // Scaling the right edge instead of the width keeps neighbours touching. At 4/3, Left 1 and
    // Width 1 give edges 1 and 3, so the width becomes 2, and a neighbour at 2 also moves to 3.
    const int right = MulDiv(Held(std::int64_t{c.Left} + c.Width), m, d);
    const int bottom = MulDiv(Held(std::int64_t{c.Top} + c.Height), m, d);
    c.Left = left, c.Top = top;
    c.Width = Held(std::int64_t{right} - left);
    c.Height = Held(std::int64_t{bottom} - top);
    // A child with ParentFont draws with an ancestor's font, so its own height is left alone.
    if (!c.ParentFont) c.Font.Height = MulDiv(c.Font.Height, m, d);
    c.ScaleControls(m, d);
  }
}

}  // namespace forms
