#include "forms/display_choice.h"

namespace forms {

bool MayChooseXwayland(const WaylandDesktop& desktop) {
  if (!desktop.drawsTitleBars) return true;
  // With several monitors the X screen's pixels are not one monitor's: the
  // strip may open where Xwayland is enlarged, so it stays native.
  return desktop.outputs.size() == 1 && desktop.outputs.front().scale > 1;
}

DisplayPath ChooseDisplayPath(const WaylandDesktop& desktop) {
  if (!desktop.ownXwayland || !MayChooseXwayland(desktop)) return DisplayPath::Native;
  if (!desktop.drawsTitleBars) return DisplayPath::Xwayland;
  const WaylandOutput& output = desktop.outputs.front();
  const bool xInOwnPixels = desktop.xWidth == output.width && desktop.xHeight == output.height;
  return xInOwnPixels ? DisplayPath::XwaylandAtScale : DisplayPath::Native;
}

}  // namespace forms
