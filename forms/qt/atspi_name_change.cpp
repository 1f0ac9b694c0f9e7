#include "forms/qt/atspi_name_change.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace forms {

namespace {

// Where Qt's bridge exposes its accessibles: a connection of this name,
// each accessible at this prefix and its unique id, the application at root.
const char* const kBridgeConnection = "a11y";
const char* const kPathPrefix = "/org/a11y/atspi/accessible/";
const char* const kRootPath = "/org/a11y/atspi/accessible/root";

}  // namespace

bool SendNameChange(QAccessibleInterface* accessible) {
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
        << QVariant::fromValue(QDBusVariant(accessible->text(QAccessible::Name)))
        << QVariant::fromValue(application);
  return bus.send(event);
}

}  // namespace forms
