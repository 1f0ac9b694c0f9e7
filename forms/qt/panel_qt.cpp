// TPanel realised as a Qt widget, a PanelWidget.
#include "forms/qt/accessible.h"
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
  window_->update();
  AnnounceNewName(window_);
}

}  // namespace forms
