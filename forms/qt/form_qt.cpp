// TForm realised as a top-level Qt widget.
#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <memory>

#include "forms/application.h"
#include "forms/first_showing.h"
#include "forms/panel.h"
#include "forms/qt/accessible.h"
#include "forms/qt/display_choice.h"
#include "forms/qt/graphics_qt.h"
#include "forms/qt/key_presses.h"
#include "forms/qt/native_window.h"
#include "forms/qt/virtual_key.h"
#include "forms/qt/wayland_configure.h"
#include "forms/qt/x11.h"

namespace forms {

namespace {

// Each control's widget where its control now is, after a new alignment.
void PlaceChildWindows(const TControl& parent) {
  for (const auto& child : parent.Controls()) {
    if (native::Window* window = child->Window())
      window->setGeometry(child->Left, child->Top, child->Width, child->Height);
    PlaceChildWindows(*child);
  }
}

class FormWindow : public native::Window {
 public:
  FormWindow(TForm& form, Qt::WindowFlags flags) : native::Window(form, nullptr) {
    setWindowFlags(flags);
  }

 protected:
  bool event(QEvent* event) override {
    // Every key press of the window, auto-repeats too, whatever the
    // modifiers; the key then goes on as it would have.
    if (event->type() == QEvent::KeyPress) {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      static_cast<TForm&>(Control()).KeyDown(
          VirtualKey(key), ShiftState(key.modifiers()),
          KeyDownTick(key, windowHandle(), Application->KeyDownTimes()));
    }
    return native::Window::event(event);
  }

  void resizeEvent(QResizeEvent* event) override {
    native::Window::resizeEvent(event);
    auto& form = static_cast<TForm&>(Control());
    if (form.ClientResized(width(), height())) PlaceChildWindows(form);
  }

  void changeEvent(QEvent* event) override {
    native::Window::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) AnnounceReadingFocus(this);
  }
};

// Does what the first showing's plan says; true once it is done.
bool Perform(QWidget& window, const FirstShowing::Actions& actions) {
  bool done = false;
  for (const FirstShowing::Action& action : actions) {
    const QPoint client(action.client.X, action.client.Y);
    switch (action.kind) {
      case FirstShowing::Action::Kind::kShow:
        if (action.gravity == FirstShowing::Gravity::kCentre) {
          x11::ShowWithCentreGravity(window, client);
        } else {
          // Qt gives a window moved before its showing static gravity.
          window.move(client);
          window.show();
        }
        break;
      case FirstShowing::Action::Kind::kMove:
        if (QWindow* handle = window.windowHandle()) handle->setPosition(client);
        break;
      case FirstShowing::Action::Kind::kDone:
        done = true;
        break;
    }
  }
  return done;
}

// The plan of the form's first showing, by its Position: centred on the
// whole primary screen, or where it was designed.
FirstShowing PlanOf(const TForm& form) {
  if (form.Position != TPosition::poScreenCenter) return FirstShowing::At({form.Left, form.Top});
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect whole = screen ? screen->geometry() : QRect();
  return FirstShowing::Centred(
      {whole.left(), whole.top(), whole.left() + whole.width(), whole.top() + whole.height()},
      form.ClientWidth, form.ClientHeight);
}

// Without an X server (an off-screen platform) the window shows as where
// nothing frames it.
void ShowFirstOnX11(QWidget& window, const TForm& form) {
  const bool xcb = x11::PlatformIsXcb();
  if (xcb) x11::SetIdentity(window, Application->Title());
  const auto plan = std::make_shared<FirstShowing>(PlanOf(form));
  // Qt starts its accessibility bridge (a session bus connection and the
  // screen reader's status, asked on it) when the first child is shown,
  // before the window is mapped: started while the window manager answers,
  // that wait is no longer the first showing's (docs/quirks.md:
  // qt-bridge-starts-before-map).
  const auto startAccessibility = [] { static_cast<void>(QAccessible::isActive()); };
  const FirstShowing::Actions showing =
      plan->Answered(xcb ? x11::AskFrame(window, startAccessibility)
                         : FrameAnswer::NoWindowManager());
  if (!plan->Done())
    x11::WatchFrame(window, {[plan, &window](const FrameMargins& frame,
                                             const ClientReader& client) {
                               return Perform(window, plan->ExtentsSet(frame, client));
                             },
                             [plan, &window](bool synthetic, const ClientReader& client) {
                               return Perform(window, plan->Configured(synthetic, client));
                             }});
  Perform(window, showing);
}

}  // namespace

TForm::~TForm() { delete window_; }

int TForm::ScreenPixelsPerInch() const {
  // With Qt's own scaling off this is the desktop's font DPI: on X11 Xft.dpi,
  // on Wayland 96; QT_FONT_DPI where set.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

int TForm::MeasureTextHeight(const TFont& font) const {
  return QFontMetrics(ToQFont(font)).height();
}

void TForm::CreateWindowHandle() {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (BorderIcons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (BorderIcons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
  if (HasMaximizeButton()) flags |= Qt::WindowMaximizeButtonHint;
  auto* window = new FormWindow(*this, flags);
  window_ = window;
  window->setWindowTitle(QString::fromStdString(Caption));
  // No icon of its own: a window without one shows the application's.
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, ToQColor(Color, palette));
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  if (BorderStyle == TFormBorderStyle::bsSingle)
    window->setFixedSize(ClientWidth, ClientHeight);
  else
    window->resize(ClientWidth, ClientHeight);
  CreateChildWindows(*this);
}

void TForm::Show() {
  if (!window_) return;
  if (shown_) {
    window_->show();
    return;
  }
  shown_ = true;
  // Everything the window manager reads at mapping time is set on the
  // created, still unmapped window, so the first showing is the final one
  // wherever the window manager tells the frame before the map.
  window_->winId();
  if (display::IsWayland()) {
    // A Wayland compositor places its windows; they can't place themselves.
    AnswerConfiguresWithAFrame(*window_);
    window_->show();
  } else if (display::PlacedByTheCompositor()) {
    // docs/quirks.md: kwin-xwayland-frame-in-logical-pixels
    x11::SetIdentity(*window_, Application->Title());
    window_->show();
  } else {
    ShowFirstOnX11(*window_, *this);
  }
  // While the window manager maps the window, draw it once off screen: the
  // fonts and glyphs of the first paint are loaded by the time it is exposed.
  if (x11::PlatformIsXcb()) x11::Flush();
  QImage scratch(window_->size(), QImage::Format_RGB32);
  window_->render(&scratch);
}

void TForm::Close() {
  if (window_) window_->close();
}

}  // namespace forms
