// What the X11 desktop is asked directly, past Qt.
#pragma once

#include <string>

#include <QMargins>

class QWidget;

namespace forms::x11 {

// True when Qt talks to an X server (once it has started).
bool PlatformIsXcb();

// Asks the window manager how wide the frame of this created, unmapped window
// will be, waiting up to about 200 ms; no answer means no frame.
QMargins FrameExtents(QWidget& window);

// True once Qt's connection to the X server has failed for good.
bool ConnectionBroken();

// Sends what Qt has queued for the X server now, not when its loop next runs.
void Flush();

// WM_CLASS = (name, name), WM_ICON_NAME and _NET_WM_ICON_NAME = name.
void SetIdentity(QWidget& window, const std::string& name);

}  // namespace forms::x11
