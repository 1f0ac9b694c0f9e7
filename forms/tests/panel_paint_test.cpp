// The panel's paint plan: which rectangles get which colour, and where the
// caption goes. The pixels of each realisation are judged elsewhere.
#include "forms/panel_paint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "forms/click_tracker.h"
#include "forms/placement.h"

namespace forms {

void PrintTo(const TRect& r, std::ostream* out) {
  *out << "{" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "}";
}
void PrintTo(const TPoint& p, std::ostream* out) { *out << "(" << p.X << "," << p.Y << ")"; }

namespace {

// The colour each pixel ends with when the fills are applied in order.
std::vector<std::string> Rasterise(const PanelPaintPlan& plan, int w, int h) {
  std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
  for (const PaintFill& fill : plan.fills) {
    const char c = fill.color == PaintColor::Shadow ? 'S' : fill.color == PaintColor::Highlight ? 'H' : 'f';
    for (int y = fill.rect.Top; y < fill.rect.Bottom; ++y)
      for (int x = fill.rect.Left; x < fill.rect.Right; ++x)
        rows.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(x)) = c;
  }
  return rows;
}

struct PlanCase {
  const char* name;
  TBevelCut bevel;
  int borderWidth;
  std::vector<std::string> pixels;
  TRect inside;
};
void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class PanelPlan : public testing::TestWithParam<PlanCase> {};

TEST_P(PanelPlan, ColoursEveryPixelAndLeavesTheInside) {
  const PlanCase& c = GetParam();
  const int w = static_cast<int>(c.pixels[0].size()), h = static_cast<int>(c.pixels.size());
  const PanelPaintPlan plan = PlanPanel({0, 0, w, h}, c.bevel, c.borderWidth);
  EXPECT_EQ(Rasterise(plan, w, h), c.pixels);
  EXPECT_EQ(plan.inside, c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    , PanelPlan,
    testing::Values(
        // The display: sunken; the corners top-right and bottom-left are highlight.
        PlanCase{"Lowered", TBevelCut::bvLowered, 0,
                 {"SSSSH", "SfffH", "SfffH", "HHHHH"}, {1, 1, 4, 3}},
        PlanCase{"Raised", TBevelCut::bvRaised, 0,
                 {"HHHHS", "HfffS", "SSSSS"}, {1, 1, 4, 2}},
        // The side panel: its ring is plain face, and so is its fill.
        PlanCase{"NoneWithRing", TBevelCut::bvNone, 1, {"fffff", "fffff", "fffff"}, {1, 1, 4, 2}},
        PlanCase{"LoweredWithRing", TBevelCut::bvLowered, 2,
                 {"SSSSSSH", "SfffffH", "SfffffH", "SfffffH", "SfffffH", "SfffffH", "HHHHHHH"},
                 {3, 3, 4, 4}},
        // Too small for a fill: only the bevel, and no inside to draw a caption in.
        PlanCase{"OnlyBevel", TBevelCut::bvRaised, 0, {"HS", "SS"}, {}},
        PlanCase{"OnePixel", TBevelCut::bvLowered, 0, {"H"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanelPlanOffset, StartsAtTheRectanglesCorner) {
  const PanelPaintPlan plan = PlanPanel({139, 1, 186, 18}, TBevelCut::bvRaised, 0);
  ASSERT_EQ(plan.fills.size(), 5u);
  EXPECT_EQ(plan.fills.front().rect, (TRect{139, 1, 140, 17}));
  EXPECT_EQ(plan.fills.back().rect, (TRect{140, 2, 185, 17}));
  EXPECT_EQ(plan.inside, (TRect{140, 2, 185, 17}));
}

TEST(CaptionPlace, CentresAcrossAndSitsInTheBand) {
  // The display at 96 pixels per inch: the text band 3..14 from the top.
  EXPECT_EQ(CaptionPlace({1, 1, 137, 18}, 100, 12), (TPoint{19, 3}));
  // The "Reset" key, 47 x 17 inside the side panel.
  EXPECT_EQ(CaptionPlace({1, 1, 46, 16}, 29, 12), (TPoint{9, 2}));
  // Odd sums round toward zero, also when the text is wider than the panel.
  EXPECT_EQ(CaptionPlace({0, 0, 10, 9}, 3, 4), (TPoint{3, 2}));
  EXPECT_EQ(CaptionPlace({0, 0, 10, 4}, 15, 13), (TPoint{-2, -4}));
}

TEST(CentredPlace, CentresTheOuterSizeOnTheWholeScreen) {
  EXPECT_EQ(CentredPlace({0, 0, 1024, 768}, 195, 47), (TPoint{414, 360}));
  EXPECT_EQ(CentredPlace({0, 0, 1001, 677}, 203, 44), (TPoint{399, 316}));
  // Larger than the screen: at its edge, never off it.
  EXPECT_EQ(CentredPlace({0, 0, 100, 100}, 300, 20), (TPoint{0, 40}));
  EXPECT_EQ(CentredPlace({0, 0, 100, 100}, 20, 300), (TPoint{40, 0}));
  // A primary screen that does not start at the origin.
  EXPECT_EQ(CentredPlace({-200, 50, 824, 818}, 195, 47), (TPoint{214, 410}));
}

TEST(CentreGravityPlace, PutsTheClientsCentreWhereAFrameOfAnySizeIsCentred) {
  // The strip at 96 DPI on 1024 x 768.
  EXPECT_EQ(CentreGravityPlace({0, 0, 1024, 768}, 187, 19), (TPoint{419, 375}));
  // The frame a window manager puts round it, by its centre gravity
  // (client + size div 2 - frame div 2), is centred to half a pixel for
  // frames of even and odd sizes alike, as CentredPlace centres it.
  struct Frame {
    int width, height;
  };
  for (const Frame frame : {Frame{187, 56}, Frame{189, 74}, Frame{188, 57}, Frame{374, 113}}) {
    const TPoint client = CentreGravityPlace({0, 0, 1024, 768}, 187, 19);
    const int left = client.X + 187 / 2 - frame.width / 2;
    const int top = client.Y + 19 / 2 - frame.height / 2;
    EXPECT_LE(std::abs(2 * left + frame.width - 1024), 1) << frame.width << " x " << frame.height;
    EXPECT_LE(std::abs(2 * top + frame.height - 768), 1) << frame.width << " x " << frame.height;
  }
  // A screen that does not start at the origin, and a client larger than it.
  EXPECT_EQ(CentreGravityPlace({-200, 50, 824, 818}, 195, 47), (TPoint{215, 411}));
  EXPECT_EQ(CentreGravityPlace({0, 0, 100, 100}, 300, 20), (TPoint{0, 40}));
}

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
