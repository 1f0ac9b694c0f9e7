#pragma once

#include "forms/control.h"
#include "forms/point.h"

namespace forms {

// Where a window of the given outer size goes to be centred on the screen
// (the whole primary screen, not its work area): left = (screen width -
// outer width) div 2 and top likewise, each at least 0, from the screen's
// own origin. Its outer top-left corner.
//   CentredPlace({0,0,1024,768}, 195, 47) == {414, 360}
//   CentredPlace({0,0,100,100}, 300, 20) == {0, 40}
TPoint CentredPlace(const TRect& screen, int outerWidth, int outerHeight);

// Where a client's top-left goes for a window manager that frames it only
// after it is mapped, keeping its centre where it was (X11's centre gravity,
// frame = client + client size div 2 - frame size div 2): the client's centre
// on the screen's, each half rounded down as the window manager rounds it, so
// that a frame of any size comes out centred to half a pixel. At least the
// screen's origin, as CentredPlace.
//   CentreGravityPlace({0,0,1024,768}, 187, 19) == {419, 375}
TPoint CentreGravityPlace(const TRect& screen, int clientWidth, int clientHeight);

}  // namespace forms
