// When a panel's mouse buttons make a click: the left button pressed on the
// panel and released inside it. The right and middle buttons never click;
// the second press of a double click, and its release, are no click either.
#pragma once

namespace forms {

enum class MouseButton { Left, Right, Middle };

class ClickTracker {
 public:
  void Press(MouseButton button) {
    if (button == MouseButton::Left) pressed_ = true;
  }
  void DoublePress() { pressed_ = false; }
  // Forgets a press in progress, so that its release clicks nothing.
  void Cancel() { pressed_ = false; }
  // True when this release completes a click.
  bool Release(MouseButton button, bool inside) {
    if (button != MouseButton::Left || !pressed_) return false;
    pressed_ = false;
    return inside;
  }

 private:
  bool pressed_ = false;
};

}  // namespace forms
