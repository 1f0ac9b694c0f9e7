// The reading focus: the panel that screen readers are to follow in a form
// whose panels take no keyboard focus.
#pragma once

class QObject;

namespace forms {

class PanelWidget;

namespace native {
class Window;
}

bool IsForm(const QObject* object);

// The first of the form's own panels in tab order, or none.
PanelWidget* ReadingFocus(const native::Window& form);

bool HasReadingFocus(const PanelWidget& widget);

}  // namespace forms
