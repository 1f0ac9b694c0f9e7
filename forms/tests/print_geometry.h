// How the tests print the layer's rectangles and points when a check fails.
#pragma once

#include <ostream>

#include "forms/control.h"
#include "forms/point.h"

namespace forms {

inline void PrintTo(const TRect& r, std::ostream* out) {
  *out << "{" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "}";
}
inline void PrintTo(const TPoint& p, std::ostream* out) { *out << "(" << p.X << "," << p.Y << ")"; }

}  // namespace forms
