#pragma once

#include <QAccessibleInterface>

namespace forms {

// Screen readers see a panel as a label named by its caption, or, when it
// answers clicks, as a push button with a press action that clicks it.
QAccessibleInterface* PanelAccessibleFactory(const QString& className, QObject* object);

}  // namespace forms
