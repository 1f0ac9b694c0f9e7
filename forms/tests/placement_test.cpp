// Where a window goes on the screen: centred, before and after a window
// manager frames it.
#include "forms/placement.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "forms/tests/print_geometry.h"

namespace forms {
namespace {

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

}  // namespace
}  // namespace forms
