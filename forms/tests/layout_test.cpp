// Alignment and start-up scaling of a control tree, and the frame a form
// asks for, without any window.
#include <gtest/gtest.h>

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

  static TPanel* Add(TPanel& parent, TAlign align, int left, int top, int width, int height) {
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

TEST(ScaleControls, RoundsEachEdgeByItselfThenRealigns) {
  Strip strip;
  strip.root.ScaleControls(15, 12);  // a 15 px line height at 120 pixels per inch
  strip.root.Width = MulDiv(187, 15, 12);
  strip.root.Height = MulDiv(19, 15, 12);
  // Before alignment: 138 * 1.25 = 172.5 rounds up, 187 * 1.25 = 233.75.
  EXPECT_EQ(strip.side->BoundsRect(), (TRect{173, 0, 234, 24}));
  // 48 * 1.25 = 60, 18 * 1.25 = 22.5 rounds up.
  EXPECT_EQ(strip.key->BoundsRect(), (TRect{1, 1, 60, 23}));
  EXPECT_EQ(strip.display->Font.Height, -15);  // its own font follows
  EXPECT_EQ(strip.key->EffectiveFont().Height, strip.root.Font.Height);  // inherited, untouched

  strip.root.AlignControls();
  EXPECT_EQ(strip.root.Width, 234);
  EXPECT_EQ(strip.root.Height, 24);
  EXPECT_EQ(strip.display->BoundsRect(), (TRect{0, 0, 173, 24}));
  EXPECT_EQ(strip.side->BoundsRect(), (TRect{173, 0, 234, 24}));
  EXPECT_EQ(strip.key->BoundsRect(), (TRect{1, 1, 60, 23}));
}

// The loader bounds what it reads, not the factor: edges beyond int are held
// at its limits, so the check after the scaling sees them too large.
TEST(ScaleControls, HoldsEdgesBeyondIntAtItsLimits) {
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

TEST(ScaleControls, ByThirteenTwelfths) {
  Strip strip;
  strip.root.ScaleControls(13, 12);
  strip.root.Width = MulDiv(187, 13, 12);
  strip.root.Height = MulDiv(19, 13, 12);
  strip.root.AlignControls();
  EXPECT_EQ(strip.root.Width, 203);
  EXPECT_EQ(strip.root.Height, 21);
  // The side panel keeps its scaled width: 203 - 150 (138 * 13 / 12 = 149.5).
  EXPECT_EQ(strip.side->BoundsRect(), (TRect{150, 0, 203, 21}));
  EXPECT_EQ(strip.display->BoundsRect(), (TRect{0, 0, 150, 21}));
  EXPECT_EQ(strip.key->BoundsRect(), (TRect{1, 1, 52, 20}));
  EXPECT_EQ(strip.display->Font.Height, -13);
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

}  // namespace
}  // namespace forms
