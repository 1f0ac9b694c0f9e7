/*
 * Centres a box on a screen rectangle in whole pixels, pinning it to the left or top edge when it
 * is too large.
 */
#include "forms/placement.h"

#include <algorithm>

namespace forms {

TPoint CentredPlace(const TRect& screen, int outerWidth, int outerHeight) {
  return {screen.Left + std::max(0, (screen.Width() - outerWidth) / 2),
          screen.Top + std::max(0, (screen.Height() - outerHeight) / 2)};
}

TPoint CentreGravityPlace(const TRect& screen, int clientWidth, int clientHeight) {
  // Halved separately: widths 1024 and 187 give 512 - 93 = 419, where (1024 - 187) / 2 would give
  // 418.
  return {screen.Left + std::max(0, screen.Width() / 2 - clientWidth / 2),
          screen.Top + std::max(0, screen.Height() / 2 - clientHeight / 2)};
}

}  // namespace forms
