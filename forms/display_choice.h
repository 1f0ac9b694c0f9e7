// Whether the program is shown natively on a Wayland compositor or through
// that compositor's own Xwayland, by what each gives up there. The rule
// alone, with no display: the realisation asks the compositor and the X
// server for the facts and acts on the answer.
#pragma once

#include <vector>

namespace forms {

struct WaylandOutput {
  int scale = 1;              // wl_output's integer scale (a fractional one rounded up)
  int width = 0, height = 0;  // its current mode: the monitor's own pixels
};

struct WaylandDesktop {
  bool drawsTitleBars = false;  // the compositor offers xdg-decoration
  bool ownXwayland = false;     // DISPLAY names the compositor's own Xwayland
  std::vector<WaylandOutput> outputs;
  int xWidth = 0, xHeight = 0;  // that Xwayland's screen, in its pixels
};

// XwaylandAtScale: through Xwayland, placed by the compositor, which
// centres it by its true frame; kwin tells an X client that frame in its
// logical pixels, so a program centring itself by it is off by half the
// difference (docs/quirks.md: kwin-xwayland-frame-in-logical-pixels).
enum class DisplayPath { Native, Xwayland, XwaylandAtScale };

// Native, except:
// - a compositor that draws no title bars (mutter): through its Xwayland,
//   under the desktop's own title bar (docs/quirks.md: mutter-draws-no-title-bar);
// - one scaled monitor whose Xwayland screen has the monitor's own pixels
//   (kwin's "apply scaling themselves"): XwaylandAtScale, where the
//   program scales itself by Xft.dpi and draws 1:1, while natively its
//   1x drawing is enlarged by the compositor (docs/quirks.md:
//   kwin-enlarges-a-1x-surface).
// Without its own Xwayland, always native.
DisplayPath ChooseDisplayPath(const WaylandDesktop& desktop);

// Whether, by the compositor's answers alone (title bars and outputs),
// Xwayland may be chosen; where not, Xwayland isn't asked: connecting to
// it would start an Xwayland that is started on demand (sway's by default,
// mutter's) only to be left.
bool MayChooseXwayland(const WaylandDesktop& desktop);

}  // namespace forms
