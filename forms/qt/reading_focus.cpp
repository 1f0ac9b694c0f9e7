/*
 * Picks, among a form's direct child panels that have a widget, the one with the lowest TabOrder,
 * and tests a widget against that pick, worked out afresh at each call.
 */
#include "forms/qt/reading_focus.h"

#include "forms/form.h"
#include "forms/qt/panel_widget.h"

namespace forms {

bool IsForm(const QObject* object) {
  const auto* window = dynamic_cast<const native::Window*>(object);
  return window && dynamic_cast<const TForm*>(&window->Control());
}

PanelWidget* ReadingFocus(const native::Window& form) {
  PanelWidget* first = nullptr;
  for (const auto& child : form.Control().Controls()) {
    auto* panel = dynamic_cast<TPanel*>(child.get());
    if (!panel || !panel->Window()) continue;
    // Strictly less, so of panels with equal TabOrder the earliest in Controls() stays.
    if (!first || panel->TabOrder < first->Panel().TabOrder)
      first = static_cast<PanelWidget*>(panel->Window());
  }
  return first;
}

bool HasReadingFocus(const PanelWidget& widget) {
  const auto* form = dynamic_cast<const native::Window*>(widget.parentWidget());
  return form && IsForm(form) && ReadingFocus(*form) == &widget;
}

}  // namespace forms
