// The panel's pixels against an expectation worked out pixel by pixel.
#include "forms/qt/panel_painter.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <ostream>
#include <string>

namespace forms {
namespace {

const QColor kFace(0x20, 0x40, 0x60);
const QColor kShadow(0x80, 0x00, 0x00);
const QColor kHighlight(0x00, 0xC0, 0x00);
const QColor kText(0xF0, 0xF0, 0xF0);
const QColor kGround(0x12, 0x34, 0x56);  // what was there before the panel

PanelLook Look(TBevelCut bevel, int borderWidth, const QString& caption = {}) {
  PanelLook look;
  look.bevel = bevel;
  look.borderWidth = borderWidth;
  look.face = kFace, look.shadow = kShadow, look.highlight = kHighlight, look.text = kText;
  look.font = QFont("IPAPGothic");
  look.font.setPixelSize(12);
  look.caption = caption;
  return look;
}

QImage Paint(const PanelLook& look, QSize size, QRect rect) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(kGround);
  QPainter painter(&image);
  PaintPanel(painter, rect, look);
  return image;
}

// The frame of a panel covering (0,0)-(w,h): the right column and bottom row
// win over the left column and top row, so the top-right and bottom-left
// corners are in the bottom-right colour.
QColor ExpectedFrame(TBevelCut bevel, int x, int y, int w, int h) {
  if (bevel == TBevelCut::bvNone) return kFace;
  const bool lowered = bevel == TBevelCut::bvLowered;
  if (x == w - 1 || y == h - 1) return lowered ? kHighlight : kShadow;
  if (x == 0 || y == 0) return lowered ? kShadow : kHighlight;
  return kFace;
}

struct BevelCase {
  const char* name;
  TBevelCut bevel;
  int borderWidth;
};

class PanelFrame : public testing::TestWithParam<BevelCase> {};

TEST_P(PanelFrame, MatchesPixelByPixel) {
  const int w = 9, h = 6;
  // Offset inside a larger image: nothing outside the rectangle is touched.
  const QImage image = Paint(Look(GetParam().bevel, GetParam().borderWidth), {w + 4, h + 4},
                             QRect(2, 2, w, h));
  for (int y = 0; y < h + 4; ++y)
    for (int x = 0; x < w + 4; ++x) {
      const bool inside = x >= 2 && x < w + 2 && y >= 2 && y < h + 2;
      const QColor want = inside ? ExpectedFrame(GetParam().bevel, x - 2, y - 2, w, h) : kGround;
      ASSERT_EQ(image.pixelColor(x, y), want) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(, PanelFrame,
                         testing::Values(BevelCase{"Lowered", TBevelCut::bvLowered, 0},
                                         BevelCase{"Raised", TBevelCut::bvRaised, 0},
                                         BevelCase{"NoneWithRing", TBevelCut::bvNone, 1},
                                         BevelCase{"LoweredWithRing", TBevelCut::bvLowered, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PanelCaption, SitsInItsBandCentredWithNoBackground) {
  ASSERT_TRUE(QFontDatabase::families().contains("IPAPGothic")) << "fonts-ipafont-gothic missing";
  const int w = 60, h = 19;
  const PanelLook look = Look(TBevelCut::bvLowered, 0, "W");
  const QImage image = Paint(look, {w, h}, QRect(0, 0, w, h));
  const int lineHeight = QFontMetrics(look.font).height();
  const int bandTop = (1 + (h - 1) - lineHeight) / 2;

  int inkTop = h, inkBottom = -1, inkLeft = w, inkRight = -1;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c == kFace) continue;
      // Letters are drawn straight onto the fill: every pixel lies between
      // the fill and the text colour, channel by channel.
      for (auto [from, to, got] : {std::tuple{kFace.red(), kText.red(), c.red()},
                                   std::tuple{kFace.green(), kText.green(), c.green()},
                                   std::tuple{kFace.blue(), kText.blue(), c.blue()}})
        ASSERT_TRUE(got >= std::min(from, to) && got <= std::max(from, to))
            << "background behind the letters at " << x << "," << y;
      inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
      inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
    }
  ASSERT_GE(inkBottom, 0) << "no caption drawn";
  EXPECT_GE(inkTop, bandTop);
  EXPECT_LT(inkBottom, bandTop + lineHeight);
  // "W" has almost no side bearings: its ink is centred within a pixel or two.
  EXPECT_LE(std::abs(inkLeft - 1 - (w - 2 - inkRight)), 2) << inkLeft << ".." << inkRight;
}

// The caption against the same letters drawn where the rule puts them: top
// at (inner top + inner bottom - line height) div 2, centred horizontally.
struct PlaceCase {
  const char* name;
  TBevelCut bevel;
  int borderWidth;
  QSize size;
  const char* caption;
};
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class CaptionPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(CaptionPlace, IsExactToThePixel) {
  const PlaceCase& c = GetParam();
  const PanelLook look = Look(c.bevel, c.borderWidth, c.caption);
  const QImage image = Paint(look, c.size, QRect(QPoint(0, 0), c.size));

  const int inset = (c.bevel == TBevelCut::bvNone ? 0 : 1) + c.borderWidth;
  const QRect inside(inset, inset, c.size.width() - 2 * inset, c.size.height() - 2 * inset);
  QImage expected(c.size, QImage::Format_RGB32);
  expected.fill(kFace);
  {
    QPainter painter(&expected);
    painter.setClipRect(inside);
    painter.setFont(look.font);
    painter.setPen(kText);
    const QFontMetrics metrics(look.font);
    const int top = (inside.top() + inside.top() + inside.height() - metrics.height()) / 2;
    const int left =
        (inside.left() + inside.left() + inside.width() - metrics.horizontalAdvance(c.caption)) / 2;
    painter.drawText(QPoint(left, top + metrics.ascent()), c.caption);
  }
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      ASSERT_EQ(image.pixelColor(x, y), expected.pixelColor(x, y)) << "at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    , CaptionPlace,
    testing::Values(PlaceCase{"Display", TBevelCut::bvLowered, 0, {150, 21}, "Push space key to Start!"},
                    PlaceCase{"ResetKey", TBevelCut::bvRaised, 0, {51, 19}, "Reset"},
                    PlaceCase{"OddInsideWithRing", TBevelCut::bvRaised, 2, {40, 24}, "Wy"},
                    PlaceCase{"NoBevel", TBevelCut::bvNone, 0, {33, 14}, "gW"},
                    // shorter than a line: the band starts above the inside and is cut
                    PlaceCase{"ShorterThanALine", TBevelCut::bvLowered, 0, {60, 9}, "Wyg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanelCaption, IsClippedToTheInside) {
  const int w = 20, h = 12;
  const QImage image = Paint(Look(TBevelCut::bvRaised, 1, "WWWWWWWWWWWW"), {w + 2, h + 2},
                             QRect(1, 1, w, h));
  bool inked = false;
  for (int y = 0; y < h + 2; ++y)
    for (int x = 0; x < w + 2; ++x) {
      const bool inside = x >= 1 && x < w + 1 && y >= 1 && y < h + 1;
      const bool interior = x >= 3 && x < w - 1 && y >= 3 && y < h - 1;  // bevel and ring off
      if (interior) {
        inked = inked || image.pixelColor(x, y) != kFace;
        continue;
      }
      const QColor want = inside ? ExpectedFrame(TBevelCut::bvRaised, x - 1, y - 1, w, h) : kGround;
      ASSERT_EQ(image.pixelColor(x, y), want) << "at " << x << "," << y;
    }
  EXPECT_TRUE(inked);
}

}  // namespace
}  // namespace forms
