// When a panel's mouse buttons make a click.
#include "forms/click_tracker.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

// Feeds button events to a ClickTracker and checks what Release returns: true for a left press
// that comes up inside, false for the other buttons or a release outside. The tracker carries
// state from Press to Release, so each table row gets a fresh one and the order of calls matters.
TEST(ClickTracker, ClicksOnALeftPressReleasedInside) {
  const struct {
    const char* name;
    MouseButton button;
    bool inside;
    bool clicks;
  } cases[] = {
      {"left inside", MouseButton::Left, true, true},
      {"left released outside", MouseButton::Left, false, false},
      {"right", MouseButton::Right, true, false},
      {"middle", MouseButton::Middle, true, false},
  };
  for (const auto& c : cases) {
    ClickTracker clicks;
    clicks.Press(c.button);
    EXPECT_EQ(clicks.Release(c.button, c.inside), c.clicks) << c.name;
  }
}

TEST(ClickTracker, ADoubleClickClicksOnce) {
  ClickTracker clicks;
  clicks.Press(MouseButton::Left);
  EXPECT_TRUE(clicks.Release(MouseButton::Left, true));
  // Takes the place of Press for the second press, and leaves nothing for the next release to
  // click on.
  clicks.DoublePress();
  EXPECT_FALSE(clicks.Release(MouseButton::Left, true));
}

TEST(ClickTracker, AReleaseWithoutItsPressOrAfterCancelIsNoClick) {
  ClickTracker clicks;
  EXPECT_FALSE(clicks.Release(MouseButton::Left, true));
  clicks.Press(MouseButton::Left);
  clicks.Cancel();
  EXPECT_FALSE(clicks.Release(MouseButton::Left, true));
  // A right press does not arm the left release.
  clicks.Press(MouseButton::Right);
  EXPECT_FALSE(clicks.Release(MouseButton::Left, true));
}

}  // namespace
}  // namespace forms
