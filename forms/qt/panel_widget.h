#pragma once

#include <QBasicTimer>
#include <QFont>
#include <QString>
#include <deque>
#include <optional>

#include "forms/click_tracker.h"
#include "forms/panel.h"
#include "forms/qt/native_window.h"

class QEvent;
class QMouseEvent;
class QPaintEvent;
class QTimerEvent;

namespace forms {

// Paints its panel with PaintPanel and turns a left press and release inside
// it into one click. It takes no focus and shows no pressed look.
class PanelWidget : public native::Window {
 public:
  PanelWidget(TPanel& panel, QWidget* parent);

  TPanel& Panel() const { return static_cast<TPanel&>(Control()); }
  // Forgets a press in progress, so that its release clicks nothing.
  void CancelPress() { clicks_.Cancel(); }
  // Repaints the panel, then tells screen readers its caption as it is now
  // (after the paint: docs/performance.md, key-to-display latency).
  void ShowChange();
  // Tells screen readers at once every caption still waiting to be told:
  // before a box takes the focus, after which they would not read it.
  void TellNow();

 protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The panel's font as Qt's, made again only when the panel's changes: a
  // QFont kept keeps the font engine Qt found for it, which a new one looks
  // up again at every paint (a key's repaint, docs/performance.md).
  const QFont& QtFont();
  void TellPainted();

  ClickTracker clicks_;
  std::optional<QFont> qt_font_;
  TFont made_from_;
  // Captions painted and not yet told to screen readers, oldest first.
  std::deque<QString> painted_;
  QBasicTimer announcing_;
};

}  // namespace forms
