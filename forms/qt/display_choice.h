// Which display the program is shown on: Qt chooses, the program checks
// beforehand that Qt will find one.
#pragma once

#include <optional>
#include <string>

namespace forms::display {

// Before Qt starts: the one line to print when none of the displays that Qt
// would try can be reached, or nothing when one can (or when Qt was asked
// for a platform that is not a display server's, which Qt then judges).
// Qt tries the platforms QT_QPA_PLATFORM lists, in order; without it, a
// Wayland display first, then an X display.
std::optional<std::string> Unreachable();

// Once Qt has started: whether it talks to a Wayland compositor.
bool IsWayland();

}  // namespace forms::display
