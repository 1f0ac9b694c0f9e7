/*
 * Answers Qt's accessibility queries for a PanelWidget by asking the panel behind it at each call,
 * so a new caption needs no copy here. The role alone is settled at construction, from whether
 * OnClick is set then, while the actions follow the handler's present state.
 */
#include "forms/qt/panel_accessible.h"

#include <QAccessibleWidget>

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

QAccessibleInterface* PanelAccessibleFactory(const QString&, QObject* object) {
  // Null for another kind of object lets Qt go on to its other factories.
  if (auto* panel = dynamic_cast<PanelWidget*>(object)) return new PanelAccessible(panel);
  return nullptr;
}

}  // namespace forms
