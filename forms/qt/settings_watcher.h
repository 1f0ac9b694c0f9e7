#pragma once

#include <QObject>

namespace forms {

// Installed on the application object, to which the desktop announces a new
// locale: reads the decimal separator again, so the next tempo text has it.
class SettingsWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace forms
