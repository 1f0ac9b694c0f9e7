#pragma once

#include <QAccessibleInterface>

namespace forms {

// Screen readers see a form as a frame named by its caption, and a panel as
// a label named by its caption, or, when it answers clicks, as a push button
// with a press action that clicks it.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object);

}  // namespace forms
