/*
 * Watches the application's events and, when a locale change is sent to the application object
 * itself, reads the decimal separator again.
 */
#include "forms/qt/settings_watcher.h"

#include <QCoreApplication>
#include <QEvent>

#include "forms/qt/decimal_separator_posix.h"

namespace forms {

bool SettingsWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
    posix::ReadDecimalSeparator();
  // False lets the event go on to its receiver.
  return false;
}

}  // namespace forms
