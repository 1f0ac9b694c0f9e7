/*
 * Keeps a panel's caption, computes its inner rectangle, runs its click handler and has child
 * panels make their widgets.
 */
#include "forms/panel.h"

#include "forms/application.h"

namespace forms {

TPanel::TPanel() = default;

void TPanel::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Invalidate();
}

TRect TPanel::ClientRect() const {
  // A raised bevel with BorderWidth 2 insets by 3: a 100 by 40 panel gives {3, 3, 97, 37}.
  const int inset = (BevelOuter == TBevelCut::bvNone ? 0 : 1) + BorderWidth;
  return {inset, inset, Width - inset, Height - inset};
}

void TPanel::Click() {
  if (OnClick) Application->Guard([&] { OnClick(this); });
}

void CreateChildWindows(const TControl& parent) {
  // Controls that are not panels fail the cast and are passed over.
  for (const auto& child : parent.Controls())
    if (auto* panel = dynamic_cast<TPanel*>(child.get())) panel->CreateWindowHandle();
}

}  // namespace forms
