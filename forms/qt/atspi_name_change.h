// The AT-SPI event that tells screen readers an accessible's new name.
#pragma once

class QAccessibleInterface;

namespace forms {

// Sends "object:property-change:accessible-name" for the accessible with its
// new name as the event's data, as GTK sends it and as Orca reads it: Qt's
// own bridge sends the object there instead of the name, and Orca then
// speaks nothing. The event goes on the bridge's own connection to the
// accessibility bus, so that it names the object the bridge exposes. False
// when the bridge has no such connection (no screen reader).
bool SendNameChange(QAccessibleInterface* accessible);

}  // namespace forms
