// Native or through Xwayland, by the compositor's title bars and by whether
// Xwayland draws in a scaled monitor's own pixels; Xwayland asked only where
// the compositor's answers leave the choice open.
#include "forms/display_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace forms {
namespace {

struct Row {
  std::string situation;
  WaylandDesktop desktop;
  DisplayPath path;
  bool asksXwayland;
};

TEST(ChooseDisplayPath, ByTitleBarsAndXwaylandsPixels) {
  using enum DisplayPath;
  const WaylandOutput at1{1, 1024, 768}, at150{2, 1536, 1152}, at200{2, 2048, 1536},
      at125{2, 1280, 960};
  const Row rows[] = {
      {"mutter, no title bars, its Xwayland", {false, true, {at1}, 1024, 768}, Xwayland, true},
      {"mutter at 2, Xwayland enlarged", {false, true, {at200}, 1024, 768}, Xwayland, true},
      // GNOME: mutter's title bar and the program's own centring outweigh a
      // sharpness that no path reaches at a fractional scale (mutter 43
      // enlarges X clients, mutter 48 shrinks their 2x drawing; natively Qt
      // draws at the scale without the form's font or 1-px lines).
      {"mutter 43 at 1.5 (fractional), Xwayland enlarged", {false, true, {at150}, 1024, 768},
       Xwayland, true},
      {"mutter 48 at 1.5, Xwayland at the scale rounded up", {false, true, {at150}, 2048, 1536},
       Xwayland, true},
      {"mutter at 2, Xwayland in the monitor's pixels", {false, true, {at200}, 2048, 1536},
       Xwayland, true},
      {"mutter on two monitors", {false, true, {at1, at150}, 2560, 1152}, Xwayland, true},
      {"no title bars, no Xwayland of its own", {false, false, {at1}, 0, 0}, Native, true},
      // sway, kwin at 1: Xwayland is not even asked (sway starts its own on
      // the first connection).
      {"kwin at 1", {true, true, {at1}, 1024, 768}, Native, false},
      {"kwin at 1.5, X apps scale themselves", {true, true, {at150}, 1536, 1152},
       XwaylandAtScale, true},
      {"kwin at 1.25, X apps scale themselves", {true, true, {at125}, 1280, 960},
       XwaylandAtScale, true},
      {"kwin at 2, X apps scale themselves", {true, true, {at200}, 2048, 1536}, XwaylandAtScale,
       true},
      {"kwin at 1.5, Xwayland scaled by the system", {true, true, {at150}, 1024, 768}, Native,
       true},
      {"kwin at 1.5, no Xwayland", {true, false, {at150}, 0, 0}, Native, true},
      {"kwin at 1.5, its Xwayland unreachable", {true, false, {at150}, 1536, 1152}, Native, true},
      {"two monitors, one scaled", {true, true, {at1, at150}, 2560, 1152}, Native, false},
      {"no output announced", {true, true, {}, 1024, 768}, Native, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ChooseDisplayPath(row.desktop), row.path) << row.situation;
    EXPECT_EQ(MayChooseXwayland(row.desktop), row.asksXwayland) << row.situation;
  }
}

}  // namespace
}  // namespace forms
