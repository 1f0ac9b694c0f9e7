// The AT-SPI event that tells screen readers an accessible's new name.
#pragma once

#include <string>

class QAccessibleInterface;
class QString;

namespace forms {

// Sends "object:property-change:accessible-name" for the accessible with
// `name`, its new name, as the event's data, as GTK sends it and as Orca
// reads it: Qt 6.4's own bridge sends the object there instead of the name,
// and Orca 43 then speaks nothing (docs/quirks.md: qt-6.4-bridge-name-change;
// from Qt 6.8 the bridge sends the name and the program uses its own
// event). The event goes
// on the bridge's own connection to the accessibility bus, so that it names
// the object the bridge exposes. False when the bridge has no such
// connection (no screen reader).
//
// It relies on two internals of Qt 6.4's accessibility bridge, which no Qt
// API gives: the bridge's D-Bus connection is named "a11y", and each
// accessible is the object at "/org/a11y/atspi/accessible/" followed by
// QAccessible::uniqueId(), the application at ".../root".
bool SendNameChange(QAccessibleInterface* accessible, const QString& name);

// What of those internals is missing while a screen reader listens, as a
// sentence, or "" when nothing is (or none listens).
std::string MissingBridgeInternals();

// Looks once a screen reader listens, and says on stderr what
// MissingBridgeInternals() finds, so that a Qt whose bridge changed fails
// loudly rather than leaving screen readers silent.
void WarnOfMissingBridgeInternals();

}  // namespace forms
