// TForm realised as a top-level Qt widget.
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "forms/application.h"
#include "forms/panel.h"
#include "forms/placement.h"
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
  if (display::IsWayland()) AnswerConfiguresWithAFrame(*window_);
  if (x11::PlatformIsXcb()) x11::SetIdentity(*window_, Application->Title());
  const std::optional<QMargins> frame =
      x11::PlatformIsXcb() ? x11::FrameExtents(*window_) : std::optional<QMargins>(QMargins());
  // A Wayland compositor places its windows; they can't place themselves.
  const bool centre = Position == TPosition::poScreenCenter && !display::IsWayland();
  const auto wholeScreen = [] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry() : QRect();
    return TRect{whole.left(), whole.top(), whole.left() + whole.width(),
                 whole.top() + whole.height()};
  };
  const auto outerPlace = [this, centre, wholeScreen](QMargins margins, QSize client) {
    if (!centre) return QPoint(Left, Top);
    const TPoint place =
        CentredPlace(wholeScreen(), client.width() + margins.left() + margins.right(),
                     client.height() + margins.top() + margins.bottom());
    return QPoint(place.X, place.Y);
  };
  if (frame || !centre) {
    const QMargins known = frame.value_or(QMargins());
    if (!display::IsWayland())
      window_->move(outerPlace(known, QSize(ClientWidth, ClientHeight)) +
                    QPoint(known.left(), known.top()));
    window_->show();
  } else {
    // The frame is told only once the window is mapped: the client asks for
    // centre gravity at the screen's centre, and a window manager that keeps
    // it while framing centres a frame of any size in the first showing
    // (docs/quirks.md: mutter-answers-no-frame). One that doesn't keep it
    // gets the window moved once, to where the frame is centred
    // (docs/quirks.md: frame-extents-after-map); a frame centred to a pixel
    // already stays, as a move of one would only show.
    x11::OnFirstFrameExtents(*window_, [this, outerPlace](QMargins margins, QRect client) {
      const QPoint wanted =
          outerPlace(margins, client.size()) + QPoint(margins.left(), margins.top());
      const QPoint off = wanted - client.topLeft();
      if (std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1) return;
      if (QWindow* handle = window_->windowHandle()) handle->setPosition(wanted);
    });
    const TPoint place = CentreGravityPlace(wholeScreen(), ClientWidth, ClientHeight);
    x11::ShowWithCentreGravity(*window_, QPoint(place.X, place.Y));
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
