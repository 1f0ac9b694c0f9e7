// TPanel realised as a Qt widget, a PanelWidget.
#include "forms/qt/panel_widget.h"

namespace forms {

TPanel::~TPanel() = default;

void TPanel::CreateWindowHandle() {
  auto* widget = new PanelWidget(*this, Parent() ? Parent()->Window() : nullptr);
  widget->setGeometry(Left, Top, Width, Height);
  widget->setAccessibleName(QString::fromStdString(caption_));
  window_ = widget;
  CreateChildWindows(*this);
}

void TPanel::Invalidate() {
  if (!window_) return;
  window_->update();
  // Qt announces the new name to screen readers.
  window_->setAccessibleName(QString::fromStdString(caption_));
}

}  // namespace forms
