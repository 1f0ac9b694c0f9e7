// TPanel realised as a Qt widget, a PanelWidget.
#include "forms/qt/panel_widget.h"

namespace forms {

TPanel::~TPanel() = default;

void TPanel::CreateWindowHandle() {
  auto* widget = new PanelWidget(*this, Parent() ? Parent()->Window() : nullptr);
  widget->setGeometry(Left, Top, Width, Height);
  window_ = widget;
  CreateChildWindows(*this);
}

void TPanel::Invalidate() {
  if (!window_) return;
  static_cast<PanelWidget*>(window_)->ShowChange();
}

}  // namespace forms
