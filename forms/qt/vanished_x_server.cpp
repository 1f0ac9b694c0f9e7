/*
 * Ends the process with one line on stderr when Qt logs a message after the X connection has
 * broken, and passes other messages to the handler it replaced.
 */
#include "forms/qt/vanished_x_server.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "forms/qt/printable.h"
#include "forms/qt/x11.h"

namespace forms {

namespace {

// Qt's handler is a plain function: what it needs is reached from here.
const std::string* reportName = nullptr;
QtMessageHandler earlierHandler = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (x11::PlatformIsXcb() && x11::ConnectionBroken()) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "%s: the X server of display \"%s\" went away\n",
                 reportName ? reportName->c_str() : "", Printable(display ? display : "").c_str());
    // Skips destructors and exit handlers, which could still try to use the dead connection.
    std::_Exit(1);
  }
  if (earlierHandler) earlierHandler(type, context, message);
}

}  // namespace

VanishedXServerReport::VanishedXServerReport(std::string name) : name_(std::move(name)) {
  // Set before the handler goes in, since a message may arrive at once.
  reportName = &name_;
  earlierHandler = qInstallMessageHandler(OnQtMessage);
}

VanishedXServerReport::~VanishedXServerReport() {
  qInstallMessageHandler(earlierHandler);
  reportName = nullptr;
}

}  // namespace forms
