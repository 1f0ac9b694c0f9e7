// TApplication realised on QApplication.
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "forms/application.h"
#include "forms/application_title.h"
#include "forms/form_description.h"
#include "forms/qt/accessible.h"
#include "forms/qt/decimal_separator_posix.h"
#include "forms/qt/display_choice.h"
#include "forms/qt/font_configuration.h"
#include "forms/qt/graphics_qt.h"
#include "forms/qt/key_presses.h"
#include "forms/qt/panel_widget.h"
#include "forms/qt/printable.h"
#include "forms/qt/settings_watcher.h"
#include "forms/qt/termination_signals.h"
#include "forms/qt/time_slice.h"
#include "forms/qt/toolkit_environment.h"
#include "forms/qt/vanished_x_server.h"
#include "forms/qt/x11.h"

namespace forms {

TApplication* Application = nullptr;

namespace {

std::string ModulePath(const char* argv0) {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return argv0 ? argv0 : "";
  path.resize(static_cast<std::size_t>(length));
  return path;
}

std::string FileName(const std::string& path) {
  const auto slash = path.rfind('/');
  return Printable(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

struct TApplication::Native {
  // The program takes no arguments, so Qt is given none to interpret.
  int argc = 1;
  char* argv[2] = {nullptr, nullptr};
  std::string argv0;
  std::string fileName;  // of the executable, to begin every line on stderr
  std::unique_ptr<QApplication> app;
  std::optional<VanishedXServerReport> vanishedXServer;
  std::unique_ptr<TerminationSignals> terminationSignals;
  SettingsWatcher settings;
  std::unique_ptr<FontConfigurationLoader> fontConfiguration;
};

TApplication::TApplication(int& argc, char** argv) : native_(std::make_unique<Native>()) {
  Application = this;
  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  const std::string module = ModulePath(argv0);
  title_ = TitleFromPath(module, '/');
  native_->fileName = FileName(module);
  if (const auto platform = UnsupportedPlatform()) {
    std::fprintf(stderr,
                 "%s: QT_QPA_PLATFORM names \"%s\", a platform this program does not run on\n",
                 native_->fileName.c_str(), Printable(*platform).c_str());
    std::exit(1);
  }
  // Qt would abort with a trace where it finds no display.
  if (const auto unreachable = display::Unreachable()) {
    std::fprintf(stderr, "%s: %s\n", native_->fileName.c_str(), Printable(*unreachable).c_str());
    std::exit(1);
  }
  display::ChoosePlatform();
  posix::ReadDecimalSeparator();

  TakeOverScaling();
  PaintWithoutSharedMemory();
  native_->argv0 = argv0 ? argv0 : module;
  native_->argv[0] = native_->argv0.data();
  // Before Qt starts its event reader thread, so that it inherits the slice.
  RequestShortTimeSlice();
  native_->fontConfiguration = std::make_unique<FontConfigurationLoader>();
  native_->vanishedXServer.emplace(native_->fileName);
  native_->app = MakeKeyNotingApplication(native_->argc, native_->argv, keyDownTimes_);
  if (x11::PlatformIsXcb()) UnstampSentKeys();
}

TApplication::~TApplication() {
  forms_.clear();
  native_->vanishedXServer.reset();
  native_->terminationSignals.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  // Qt first reads fonts when the form measures its own as it loads.
  native_->fontConfiguration->Wait();
  QApplication::setStyle("Fusion");
  InstallFontSubstitutes();
  QAccessible::installFactory(AccessibleFactory);
  QCoreApplication::setApplicationName(QString::fromStdString(title_));
  // A Wayland window's app id is the desktop entry's name: the compositor
  // takes the window's icon and its launcher from that entry, for a renamed
  // copy too, whose title still comes from its own file name. (On X11 the
  // entry's StartupWMClass meets WM_CLASS, the title.)
  if (display::IsWayland()) QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopEntry));
  if (MainIcon) QApplication::setWindowIcon(QIcon(QPixmap(MainIcon)));
  native_->app->installEventFilter(&native_->settings);

  // SIGTERM and SIGINT close the main form as its close button does.
  native_->terminationSignals = std::make_unique<TerminationSignals>([this] {
    if (TForm* form = MainForm()) form->Close();
    // A box still open would keep the program alive; end every loop.
    QCoreApplication::quit();
  });
}

void TApplication::ReportDescriptionError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", native_->fileName.c_str(), text.c_str());
}

void TApplication::Run() {
  if (TForm* form = MainForm()) form->Show();
  QApplication::exec();
  // Qt's Wayland teardown can wait forever on a compositor that has just
  // closed the window. The window is gone and nothing is left to save
  // (docs/quirks.md: qt-wayland-teardown-hangs).
  if (display::IsWayland()) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
}

void TApplication::ShowErrorBox(const std::string& text) {
  // A press in progress would click when its release comes after the box;
  // a caption not yet told would reach screen readers after it, unread.
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* panel = dynamic_cast<PanelWidget*>(widget)) {
      panel->CancelPress();
      panel->TellNow();
    }
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();

  const QPointer<QWidget> previous = QApplication::activeWindow();
  QWidget* owner = previous;
  if (!owner && MainForm()) owner = MainForm()->Window();
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                  QString::fromStdString(text), QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  DescribeBox(&box, box.text());
  box.exec();
  if (previous) previous->activateWindow();
}

}  // namespace forms
