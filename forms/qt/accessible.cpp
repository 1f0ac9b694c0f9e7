#include "forms/qt/accessible.h"

#include <QAccessibleWidget>

#include "forms/form.h"
#include "forms/qt/panel_widget.h"

namespace forms {

namespace {

class PanelAccessible : public QAccessibleWidget {
 public:
  explicit PanelAccessible(PanelWidget* widget)
      : QAccessibleWidget(widget, Clickable(widget) ? QAccessible::Button : QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return QString::fromStdString(Widget().Panel().Caption());
    return QAccessibleWidget::text(kind);
  }

  QStringList actionNames() const override {
    return Clickable(&Widget()) ? QStringList{pressAction()} : QStringList{};
  }

  void doAction(const QString& action) override {
    if (action == pressAction() && Clickable(&Widget())) Widget().Panel().Click();
  }

 private:
  static bool Clickable(const PanelWidget* widget) { return bool(widget->Panel().OnClick); }
  PanelWidget& Widget() const { return *static_cast<PanelWidget*>(widget()); }
};

}  // namespace

QAccessibleInterface* AccessibleFactory(const QString&, QObject* object) {
  if (auto* panel = dynamic_cast<PanelWidget*>(object)) return new PanelAccessible(panel);
  // Its name is the window title, the form's caption.
  if (auto* window = dynamic_cast<native::Window*>(object);
      window && dynamic_cast<TForm*>(&window->Control()))
    return new QAccessibleWidget(window, QAccessible::Window);
  return nullptr;
}

}  // namespace forms
