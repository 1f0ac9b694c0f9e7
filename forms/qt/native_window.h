// The widget behind a control, for the Qt realisation only.
#pragma once

#include <QWidget>

#include "forms/control.h"

namespace forms::native {

class Window : public QWidget {
 public:
  Window(TControl& control, QWidget* parent) : QWidget(parent), control_(control) {}
  TControl& Control() const { return control_; }

 private:
  TControl& control_;
};

}  // namespace forms::native
