#pragma once

#include "forms/click_tracker.h"
#include "forms/panel.h"
#include "forms/qt/native_window.h"

class QMouseEvent;
class QPaintEvent;

namespace forms {

// Paints its panel with PaintPanel and turns a left press and release inside
// it into one click. It takes no focus and shows no pressed look.
class PanelWidget : public native::Window {
 public:
  PanelWidget(TPanel& panel, QWidget* parent);

  TPanel& Panel() const { return static_cast<TPanel&>(Control()); }
  // Forgets a press in progress, so that its release clicks nothing.
  void CancelPress() { clicks_.Cancel(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  ClickTracker clicks_;
};

}  // namespace forms
