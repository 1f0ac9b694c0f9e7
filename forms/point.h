// A point in pixels, as the layer's placements give them.
#pragma once

namespace forms {

struct TPoint {
  int X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

}  // namespace forms
