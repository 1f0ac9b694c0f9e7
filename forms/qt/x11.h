// What the X11 desktop is asked directly, past Qt.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace forms::x11 {

// True when Qt talks to an X server (once it has started).
bool PlatformIsXcb();

// Asks the window manager how wide the frame of this created, unmapped window
// will be, waiting up to about 200 ms. Without a window manager there is no
// frame; nothing when one manages the screen but gave no answer (kwin has no
// such request) or answered with no frame at all (mutter 48): it tells the
// frame only once the window is mapped.
std::optional<QMargins> FrameExtents(QWidget& window);

// Calls `known` once, with the frame and the client's rect on the screen,
// when the window manager first sets the window's _NET_FRAME_EXTENTS from now
// on and has placed the client, within 10 s; afterwards it calls nothing.
void OnFirstFrameExtents(QWidget& window, std::function<void(QMargins, QRect)> known);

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
