// Alignment and start-up scaling of a control tree, and the frame a form
// asks for, without any window.
#include <gtest/gtest.h>

#include <string>

#include "forms/form.h"
#include "forms/mul_div.h"
#include "forms/panel.h"

namespace forms {
namespace {

struct Strip {
  TPanel root;
  TPanel* display;
  TPanel* side;
  TPanel* key;

  Strip() {
    root.BevelOuter = TBevelCut::bvNone;
    root.Width = 187, root.Height = 19;
    display = Add(root, TAlign::alClient, 0, 0, 138, 19);
    display->BevelOuter = TBevelCut::bvLowered;
    display->ParentFont = false;
    display->Font.Height = -12;
    side = Add(root, TAlign::alRight, 138, 0, 49, 19);
    side->BevelOuter = TBevelCut::bvNone;
    side->BorderWidth = 1;
    key = Add(*side, TAlign::alClient, 1, 1, 47, 17);
  }

  static TPanel* Add(TControl& parent, TAlign align, int left, int top, int width, int height) {
    auto* panel = static_cast<TPanel*>(parent.Add(std::make_unique<TPanel>()));
    panel->Align = align;
    panel->Left = left, panel->Top = top, panel->Width = width, panel->Height = height;
    return panel;
  }
};

TEST(AlignControls, FitsTheStripAsDesigned) {
  Strip strip;
  strip.display->Width = 5;  // alignment, not the stored size, decides
  strip.root.AlignControls();
  EXPECT_EQ(strip.display->BoundsRect(), (TRect{0, 0, 138, 19}));
  EXPECT_EQ(strip.side->BoundsRect(), (TRect{138, 0, 187, 19}));
  // Inside the side panel's one-pixel border ring.
  EXPECT_EQ(strip.key->BoundsRect(), (TRect{1, 1, 48, 18}));
}

TEST(AlignControls, PlacesTopBottomLeftRightThenClient) {
  TPanel root;
  root.BevelOuter = TBevelCut::bvRaised;  // children go inside the bevel
  root.BorderWidth = 2;
  root.Width = 100, root.Height = 60;
  // Added in an order that differs from the order of placement.
  TPanel* client = Strip::Add(root, TAlign::alClient, 0, 0, 1, 1);
  TPanel* right = Strip::Add(root, TAlign::alRight, 0, 0, 10, 1);
  TPanel* left = Strip::Add(root, TAlign::alLeft, 0, 0, 7, 1);
  TPanel* bottom = Strip::Add(root, TAlign::alBottom, 0, 0, 1, 5);
  TPanel* top = Strip::Add(root, TAlign::alTop, 0, 0, 1, 4);
  TPanel* none = Strip::Add(root, TAlign::alNone, 9, 8, 7, 6);
  root.AlignControls();
  EXPECT_EQ(top->BoundsRect(), (TRect{3, 3, 97, 7}));
  EXPECT_EQ(bottom->BoundsRect(), (TRect{3, 52, 97, 57}));
  EXPECT_EQ(left->BoundsRect(), (TRect{3, 7, 10, 52}));
  EXPECT_EQ(right->BoundsRect(), (TRect{87, 7, 97, 52}));
  EXPECT_EQ(client->BoundsRect(), (TRect{10, 7, 87, 52}));
  EXPECT_EQ(none->BoundsRect(), (TRect{9, 8, 16, 14}));
}

struct ScaleCase {
  const char* name;
  int measured;  // the font's line height, over the designed 12
  TRect side, key;  // scaled, before alignment: each edge rounded by itself
  int width, height;  // the client size, scaled
  TRect display, alignedSide, alignedKey;  // after alignment
  int displayFont;  // the display's own font follows the factor
};

class ScaleControls : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleControls, RoundsEachEdgeByItselfThenRealigns) {
  const ScaleCase& c = GetParam();
  Strip strip;
  strip.root.ScaleControls(c.measured, 12);
  strip.root.Width = MulDiv(187, c.measured, 12);
  strip.root.Height = MulDiv(19, c.measured, 12);
  EXPECT_EQ(strip.side->BoundsRect(), c.side);
  EXPECT_EQ(strip.key->BoundsRect(), c.key);
  EXPECT_EQ(strip.display->Font.Height, c.displayFont);
  EXPECT_EQ(strip.key->EffectiveFont().Height, strip.root.Font.Height);  // inherited, untouched

  strip.root.AlignControls();
  EXPECT_EQ(strip.root.Width, c.width);
  EXPECT_EQ(strip.root.Height, c.height);
  EXPECT_EQ(strip.display->BoundsRect(), c.display);
  EXPECT_EQ(strip.side->BoundsRect(), c.alignedSide);
  EXPECT_EQ(strip.key->BoundsRect(), c.alignedKey);
}

const ScaleCase kScales[] = {
    // A 15 px line at 120 pixels per inch: 138 * 1.25 = 172.5 rounds up,
    // 187 * 1.25 = 233.75; 48 * 1.25 = 60, 18 * 1.25 = 22.5 rounds up.
    {"ByFiveQuarters", 15, {173, 0, 234, 24}, {1, 1, 60, 23}, 234, 24, {0, 0, 173, 24},
     {173, 0, 234, 24}, {1, 1, 60, 23}, -15},
    // The side panel keeps its scaled width: 203 - 150 (138 * 13 / 12 =
    // 149.5); 18 * 13 / 12 = 19.5 rounds up.
    {"ByThirteenTwelfths", 13, {150, 0, 203, 21}, {1, 1, 52, 20}, 203, 21, {0, 0, 150, 21},
     {150, 0, 203, 21}, {1, 1, 52, 20}, -13},
};

INSTANTIATE_TEST_SUITE_P(, ScaleControls, testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

// The loader bounds what it reads, not the factor: edges beyond int are held
// at its limits, so the check after the scaling sees them too large.
TEST(ScaleControlsLimits, HoldsEdgesBeyondIntAtItsLimits) {
  TPanel root;
  TControl& wide = *root.Add(std::make_unique<TPanel>());
  wide.Left = -20000, wide.Top = 10, wide.Width = 40000, wide.Height = 20000;
  wide.ParentFont = false;
  wide.Font.Height = -30000;
  root.ScaleControls(200000, 1);
  EXPECT_EQ(wide.Left, -2147483647 - 1);
  EXPECT_EQ(wide.Width, 2147483647);  // from the smallest int to the largest
  EXPECT_EQ(wide.Top, 2000000);
  EXPECT_EQ(wide.Height, 2147483647 - 2000000);
  EXPECT_EQ(wide.Font.Height, -2147483647 - 1);
}

TEST(TForm, HasAMaximiseButtonOnlyWhenAskedAndSizeable) {
  const struct {
    TFormBorderStyle style;
    unsigned icons;
    bool maximise;
  } cases[] = {
      {TFormBorderStyle::bsSizeable, biSystemMenu | biMinimize | biMaximize, true},
      {TFormBorderStyle::bsSizeable, biSystemMenu | biMinimize, false},
      {TFormBorderStyle::bsSingle, biSystemMenu | biMinimize | biMaximize, false},  // the strip
      {TFormBorderStyle::bsSingle, biSystemMenu, false},
  };
  for (const auto& c : cases) {
    TForm form("TTestForm", {});
    form.BorderStyle = c.style;
    form.BorderIcons = c.icons;
    EXPECT_EQ(form.HasMaximizeButton(), c.maximise)
        << "style " << static_cast<int>(c.style) << ", icons " << c.icons;
  }
}

// kwin makes no framed client smaller than its title bar and bottom border:
// the strip then fills the taller client instead of leaving a bare band.
TEST(TForm, RealignsIntoTheClientAreaTheWindowManagerGave) {
  TForm form("TTestForm", {});
  form.ClientWidth = 187, form.ClientHeight = 19;
  TPanel* display = Strip::Add(form, TAlign::alClient, 0, 0, 138, 19);
  TPanel* side = Strip::Add(form, TAlign::alRight, 138, 0, 49, 19);
  side->BorderWidth = 1;
  side->BevelOuter = TBevelCut::bvNone;
  TPanel* key = Strip::Add(*side, TAlign::alClient, 1, 1, 47, 17);
  form.AlignControls();

  EXPECT_FALSE(form.ClientResized(187, 19));  // as asked: nothing moves
  EXPECT_EQ(display->Height, 19);

  EXPECT_TRUE(form.ClientResized(187, 37));
  EXPECT_EQ(form.ClientHeight, 37);
  EXPECT_EQ(display->Width, 138);
  EXPECT_EQ(display->Height, 37);
  EXPECT_EQ(side->Left, 138);
  EXPECT_EQ(side->Height, 37);
  EXPECT_EQ(key->Top, 1);
  EXPECT_EQ(key->Height, 35);  // inside the side panel's one-pixel border

  EXPECT_FALSE(form.ClientResized(0, 37));  // no client area: kept as it was
  EXPECT_FALSE(form.ClientResized(187, -1));
  EXPECT_EQ(form.ClientWidth, 187);
  EXPECT_EQ(display->Width, 138);
}

}  // namespace
}  // namespace forms
