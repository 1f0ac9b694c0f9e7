#include "forms/control.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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
  for (const auto& child : controls_) child->AlignControls();
}

namespace {

// MulDiv's rounding (half away from zero) in 64 bits, held within int: the
// loader bounds the values it reads, not the factor the screen gives.
int Scaled(std::int64_t value, int m, int d) {
  if (d == 0) return -1;
  const std::int64_t product = value * m * (d < 0 ? -1 : 1);
  const std::int64_t divisor = d < 0 ? -std::int64_t{d} : d;
  const std::int64_t magnitude = ((product < 0 ? -product : product) + divisor / 2) / divisor;
  const std::int64_t limit = std::numeric_limits<int>::max();
  return static_cast<int>(product < 0 ? -std::min(magnitude, limit) : std::min(magnitude, limit));
}

}  // namespace

void TControl::ScaleControls(int m, int d) {
  for (const auto& child : controls_) {
    TControl& c = *child;
    const int left = Scaled(c.Left, m, d);
    const int top = Scaled(c.Top, m, d);
    const int right = Scaled(std::int64_t{c.Left} + c.Width, m, d);
    const int bottom = Scaled(std::int64_t{c.Top} + c.Height, m, d);
    c.Left = left, c.Top = top;
    c.Width = Scaled(std::int64_t{right} - left, 1, 1);
    c.Height = Scaled(std::int64_t{bottom} - top, 1, 1);
    if (!c.ParentFont) c.Font.Height = Scaled(c.Font.Height, m, d);
    c.ScaleControls(m, d);
  }
}

}  // namespace forms
