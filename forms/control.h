// What a form and its panels share: a rectangle inside a parent, a colour, a
// font, children, and the alignment that fits the children into it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/events.h"
#include "forms/graphics.h"

namespace forms {

namespace native {
class Window;  // the toolkit's widget behind a control
}

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

class TControl : public TObject {
 public:
  TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  ~TControl() override;

  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;  // in the parent's client area
  TAlign Align = TAlign::alNone;
  TColor Color = clBtnFace;
  TFont Font;
  bool ParentFont = true;
  int TabOrder = 0;

  TControl* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
  TControl* Add(std::unique_ptr<TControl> child);

  // The font the control draws with: its parent's while ParentFont holds.
  const TFont& EffectiveFont() const;
  TRect BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
  // The area the children are aligned in, in the control's own coordinates.
  virtual TRect ClientRect() const = 0;

  // Fits the aligned children into ClientRect: top, bottom, left, right,
  // then client, each group in creation order; then the children's children.
  void AlignControls();
  // Multiplies every descendant's edges by m / d, each edge rounded by
  // itself; a descendant's own font height too.
  void ScaleControls(int m, int d);

  native::Window* Window() const { return window_; }

 protected:
  native::Window* window_ = nullptr;  // owned by the parent's widget, or by the form

 private:
  TControl* parent_ = nullptr;
  std::vector<std::unique_ptr<TControl>> controls_;
};

}  // namespace forms
