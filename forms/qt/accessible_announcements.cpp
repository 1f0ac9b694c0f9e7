// Screen readers hear of a new display text as an AT-SPI announcement, which
// Qt 6.8 brings (docs/quirks.md: orca-48-role-after-name-change). Built
// against Qt 6.8 or later only.
#include <QAccessible>
#include <QWidget>

#include "forms/qt/accessible.h"
#include "forms/qt/panel_widget.h"
#include "forms/qt/reading_focus.h"

namespace forms {

static_assert(kAnnouncesNewCaptions);

namespace {

// Tells the screen reader the panel's caption, to be spoken as it is. The
// announcement comes from the form's window, since Orca 48 drops a second
// event of one kind from one program within 0.1 s unless it comes from a
// window (or the focus), and a tap may follow the window's first
// announcement as closely (docs/quirks.md: orca-48-announcement-flood).
void Announce(PanelWidget* panel, const QString& text) {
  QAccessibleAnnouncementEvent event(panel->window(), text);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void AnnounceReadingFocus(QWidget* formWindow) {
  const auto* form = dynamic_cast<native::Window*>(formWindow);
  if (!form || !IsForm(form)) return;
  PanelWidget* focus = ReadingFocus(*form);
  if (!focus) return;
  // Not asked whether a screen reader listens: updateAccessibility() decides,
  // and gives the events to an update handler (the tests') either way.
  Announce(focus, QString::fromStdString(focus->Panel().Caption()));
}

void AnnounceNewName(QWidget* panel, const QString& name) {
  // Qt 6.8's bridge sends the new name with the event, as screen readers
  // read it. Not asked whether one listens, as above.
  QAccessibleEvent event(panel, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
  auto* widget = dynamic_cast<PanelWidget*>(panel);
  if (widget && HasReadingFocus(*widget) && widget->isActiveWindow()) Announce(widget, name);
}

void DescribeBox(QWidget* box, const QString& text) { box->setAccessibleDescription(text); }

}  // namespace forms
