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

}  // namespace forms
