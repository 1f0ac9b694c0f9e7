// Which display the program is shown on. Before Qt starts, the program
// checks that Qt will reach one of the displays it tries, and on a Wayland
// compositor that draws no title bars it points Qt at that compositor's
// Xwayland; Qt then connects, and IsWayland says whether to Wayland.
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

// Before Qt starts, once a display is known to be reachable: where Qt would
// take a Wayland compositor, the compositor, and its Xwayland only where
// the compositor's answers leave the choice open, are asked what
// forms/display_choice.h chooses by (title bars, outputs, Xwayland's
// screen), and where it chooses Xwayland Qt is told to take it. An explicit
// QT_QPA_PLATFORM is left alone.
void ChoosePlatform();

// Once Qt has started: whether it talks to a Wayland compositor.
bool IsWayland();

// Whether the program took the compositor's Xwayland for a scaled monitor,
// where the compositor places the window (forms/display_choice.h).
bool PlacedByTheCompositor();

}  // namespace forms::display
