// The panel's paint plan: which rectangles get which colour, and where the
// caption goes. The pixels of each realisation are judged elsewhere.
#include "forms/panel_paint.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "forms/tests/print_geometry.h"

namespace forms {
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

}  // namespace
}  // namespace forms
