#include "forms/qt/accessible.h"

#include <QAccessibleWidget>

#include "forms/qt/atspi_name_change.h"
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
    if (action == pressAction() && Clickable()) Widget().Panel().Click();
  }

 private:
  bool Clickable() const { return bool(Widget().Panel().OnClick); }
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

// Tells the screen reader the panel's caption, to be spoken as it is. The
// announcement comes from the form's window, since Orca 48 drops a second
// event of one kind from one program within 0.1 s unless it comes from a
// window (or the focus), and a tap may follow the window's first
// announcement as closely (docs/quirks.md: orca-48-announcement-flood).
void Announce(PanelWidget* panel) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent event(panel->window(),
                                     QString::fromStdString(panel->Panel().Caption()));
  QAccessible::updateAccessibility(&event);
#else
  (void)panel;
#endif
}

}  // namespace

QAccessibleInterface* AccessibleFactory(const QString&, QObject* object) {
  if (auto* panel = dynamic_cast<PanelWidget*>(object)) return new PanelAccessible(panel);
  if (IsForm(object)) return new FormAccessible(static_cast<native::Window*>(object));
  return nullptr;
}

void AnnounceReadingFocus(QWidget* formWindow) {
  const auto* form = dynamic_cast<native::Window*>(formWindow);
  if (!form || !IsForm(form)) return;
  PanelWidget* focus = ReadingFocus(*form);
  if (!focus) return;
  // Not asked whether a screen reader listens: updateAccessibility() decides,
  // and gives the events to an update handler (the tests') either way.
  if (kAnnouncesNewCaptions) {
    Announce(focus);
    return;
  }
  if (!QAccessible::isActive()) return;
  WarnOfMissingBridgeInternals();
  QAccessibleEvent event(focus, QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

void AnnounceNewName(QWidget* panel) {
  if (kAnnouncesNewCaptions) {
    // Qt 6.8's bridge sends the new name with the event, as screen readers
    // read it. Not asked whether one listens, as above.
    QAccessibleEvent event(panel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    auto* widget = dynamic_cast<PanelWidget*>(panel);
    if (widget && HasReadingFocus(*widget) && widget->isActiveWindow()) Announce(widget);
    return;
  }
  if (!QAccessible::isActive()) return;
  WarnOfMissingBridgeInternals();
  if (SendNameChange(QAccessible::queryAccessibleInterface(panel))) return;
  // Without the bridge's connection: Qt's own event, for whoever reads it.
  QAccessibleEvent event(panel, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

void DescribeBox(QWidget* box, const QString& text) {
  if (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)) box->setAccessibleDescription(text);
}

}  // namespace forms
