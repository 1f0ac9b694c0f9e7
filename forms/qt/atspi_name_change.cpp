#include "forms/qt/atspi_name_change.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <cstdio>

namespace forms {

namespace {

// Where Qt 6.4's bridge exposes its accessibles: a connection of this name,
// each accessible at this prefix and its unique id, the application at root.
const char* const kBridgeConnection = "a11y";
const char* const kPathPrefix = "/org/a11y/atspi/accessible/";
const char* const kRootPath = "/org/a11y/atspi/accessible/root";

}  // namespace

bool SendNameChange(QAccessibleInterface* accessible, const QString& name) {
  if (!accessible || !accessible->isValid()) return false;
  QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
  if (!bus.isConnected()) return false;
  const QString path =
      QString::fromLatin1(kPathPrefix) + QString::number(QAccessible::uniqueId(accessible));
  QDBusMessage event = QDBusMessage::createSignal(
      path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
  // The application the event comes from, as AT-SPI's events end.
  QDBusArgument application;
  application.beginStructure();
  application << bus.baseService() << QDBusObjectPath(QString::fromLatin1(kRootPath));
  application.endStructure();
  event << QStringLiteral("accessible-name") << 0 << 0
        << QVariant::fromValue(QDBusVariant(name))
        << QVariant::fromValue(application);
  return bus.send(event);
}

std::string MissingBridgeInternals() {
  if (!QAccessible::isActive()) return "";
  QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
  if (!bus.isConnected())
    return "Qt's accessibility bridge has no D-Bus connection named \"a11y\"";
  // The bridge serves every accessible below the prefix as one virtual object.
  QString prefix = QString::fromLatin1(kPathPrefix);
  prefix.chop(1);
  if (!bus.objectRegisteredAt(prefix))
    return "Qt's accessibility bridge serves nothing at " + prefix.toStdString();
  return "";
}

void WarnOfMissingBridgeInternals() {
  // Looked at once a screen reader listens, not at every new caption: the
  // bridge doesn't change while the program runs.
  static bool checked = false;
  if (checked || !QAccessible::isActive()) return;
  checked = true;
  const std::string missing = MissingBridgeInternals();
  if (missing.empty()) return;
  std::fprintf(stderr,
               "%s: screen readers will not hear the display's new texts: %s (this build "
               "relies on the bridge of Qt %s)\n",
               QCoreApplication::applicationName().toLocal8Bit().constData(), missing.c_str(),
               QT_VERSION_STR);
}

}  // namespace forms
