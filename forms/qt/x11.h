// What the X11 desktop is asked directly, past Qt.
#pragma once

#include <functional>
#include <string>

#include <QPoint>

#include "forms/control.h"
#include "forms/first_showing.h"

class QWidget;

namespace forms::x11 {

// True when Qt talks to an X server (once it has started).
bool PlatformIsXcb();

// Asks the window manager how wide the frame of this created, unmapped window
// will be (_NET_REQUEST_FRAME_EXTENTS), waiting up to
// FirstShowing::kAnswerWait for the answer; `meanwhile` runs once the
// request has gone, while the window manager works out its answer.
FrameAnswer AskFrame(QWidget& window, const std::function<void()>& meanwhile);

// What the frame watch hands on; each says whether it has seen enough.
struct FrameWatch {
  // The window's _NET_FRAME_EXTENTS were set (to none where deleted).
  std::function<bool(const FrameMargins& frame, const ClientReader& client)> extentsSet;
  // The window got a ConfigureNotify, from another client (synthetic) or
  // from the server.
  std::function<bool(bool synthetic, const ClientReader& client)> configured;
};

// Hands on each change of the window's frame extents and each
// ConfigureNotify it gets, each with a reader of the client's rectangle on
// the screen (two round trips a reading), from now until one says it has
// seen enough or FirstShowing::kWatch has passed (its first event after
// that time ends it).
void WatchFrame(QWidget& window, FrameWatch watch);

// Moves this created, unmapped window's client to `client` (its top-left,
// in the screen's pixels) and shows it there with centre gravity (ICCCM
// 4.1.2.3): a window manager that frames the window only once it is mapped
// then keeps the client's centre where it asked to be. Qt writes its own
// gravity into the size hints as it maps the window; ours follow at once,
// with the server held, so that the window manager reads only ours.
void ShowWithCentreGravity(QWidget& window, QPoint client);

// True once Qt's connection to the X server has failed for good.
bool ConnectionBroken();

// Sends what Qt has queued for the X server now, not when its loop next runs.
void Flush();

// WM_CLASS = (name, name), WM_ICON_NAME and _NET_WM_ICON_NAME = name.
void SetIdentity(QWidget& window, const std::string& name);

}  // namespace forms::x11
