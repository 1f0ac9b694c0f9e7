// Screen readers hear of a new display text through Qt 6.4's AT-SPI bridge:
// the display is shown to them as focused, and its name changes go out on
// the bridge's connection, with the name (docs/quirks.md:
// qt-6.4-bridge-name-change). Built against a Qt older than 6.8 only.
#include <QAccessible>
#include <QWidget>

#include "forms/qt/accessible.h"
#include "forms/qt/atspi_name_change.h"
#include "forms/qt/panel_widget.h"
#include "forms/qt/reading_focus.h"

namespace forms {

static_assert(!kAnnouncesNewCaptions);

void AnnounceReadingFocus(QWidget* formWindow) {
  const auto* form = dynamic_cast<native::Window*>(formWindow);
  if (!form || !IsForm(form)) return;
  PanelWidget* focus = ReadingFocus(*form);
  if (!focus) return;
  if (!QAccessible::isActive()) return;
  WarnOfMissingBridgeInternals();
  QAccessibleEvent event(focus, QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

void AnnounceNewName(QWidget* panel, const QString& name) {
  if (!QAccessible::isActive()) return;
  WarnOfMissingBridgeInternals();
  if (SendNameChange(QAccessible::queryAccessibleInterface(panel), name)) return;
  // Without the bridge's connection: Qt's own event, for whoever reads it.
  QAccessibleEvent event(panel, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

// Nothing to add: screen readers read the box's label on Qt 6.4.
void DescribeBox(QWidget*, const QString&) {}

}  // namespace forms
