#include "forms/display_choice.h"

namespace forms {

DisplayPath ChooseDisplayPath(const WaylandDesktop& desktop) {
  if (!desktop.ownXwayland) return DisplayPath::Native;
  if (!desktop.drawsTitleBars) return DisplayPath::Xwayland;
  // With several monitors the X screen's pixels are not one monitor's: the
  // strip may open where Xwayland is enlarged, so it stays native.
  if (desktop.outputs.size() != 1) return DisplayPath::Native;
  const WaylandOutput& output = desktop.outputs.front();
  const bool scaled = output.scale > 1;
  const bool xInOwnPixels = desktop.xWidth == output.width && desktop.xHeight == output.height;
  return scaled && xInOwnPixels ? DisplayPath::XwaylandAtScale : DisplayPath::Native;
}

}  // namespace forms
