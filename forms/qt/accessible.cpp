/*
 * Builds the objects through which Qt answers screen readers about forms and their panels.
 * AccessibleFactory picks one by the kind of object; it holds no copy of caption, click handler or
 * reading focus, but asks the live widget at each query. A panel's state() and its form's
 * focusChild() claim the focus under the same conditions, so a change to one needs the other.
 */
#include "forms/qt/accessible.h"

#include <QAccessibleWidget>

#include "forms/qt/panel_widget.h"
#include "forms/qt/reading_focus.h"

namespace forms {

namespace {

class PanelAccessible : public QAccessibleWidget {
 public:
  explicit PanelAccessible(PanelWidget* widget) : QAccessibleWidget(widget) {}

  // Asked each time: the panel's place in the form is known only once the
  // form has made all of its widgets.
  QAccessible::Role role() const override {
    if (Clickable()) return QAccessible::Button;
    return HasReadingFocus(Widget()) ? QAccessible::StatusBar : QAccessible::StaticText;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (HasReadingFocus(Widget())) {
      state.focusable = true;
      // Only focused depends on the build and the active window; focusable stays set either way.
      state.focused = !kAnnouncesNewCaptions && Widget().isActiveWindow();
    }
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return QString::fromStdString(Widget().Panel().Caption());
    return QAccessibleWidget::text(kind);
  }

  QStringList actionNames() const override {
    return Clickable() ? QStringList{pressAction()} : QStringList{};
  }

  void doAction(const QString& action) override {
    // Asked again here, as OnClick may have been cleared since the action names were read.
    if (action == pressAction() && Clickable()) Widget().Panel().Click();
  }

 private:
  bool Clickable() const { return bool(Widget().Panel().OnClick); }
  // The cast holds because the constructor takes nothing but a PanelWidget.
  PanelWidget& Widget() const { return *static_cast<PanelWidget*>(widget()); }
};

// Its name is the window title, the form's caption.
class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(native::Window* window) : QAccessibleWidget(window, QAccessible::Window) {}

  QAccessibleInterface* focusChild() const override {
    PanelWidget* focus = ReadingFocus(*static_cast<native::Window*>(widget()));
    if (!kAnnouncesNewCaptions && focus && widget()->isActiveWindow())
      return QAccessible::queryAccessibleInterface(focus);
    return QAccessibleWidget::focusChild();
  }
};

}  // namespace

QAccessibleInterface* AccessibleFactory(const QString&, QObject* object) {
  if (auto* panel = dynamic_cast<PanelWidget*>(object)) return new PanelAccessible(panel);
  if (IsForm(object)) return new FormAccessible(static_cast<native::Window*>(object));
  // Null lets Qt go on to its other factories and its own widget interfaces.
  return nullptr;
}

}  // namespace forms
