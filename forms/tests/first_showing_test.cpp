// The first showing on X11, fed what each window manager was seen to send:
// one row a window manager, and rows for the rules between them.
#include "forms/first_showing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace forms {

void PrintTo(const FirstShowing::Action& action, std::ostream* out) {
  using Kind = FirstShowing::Action::Kind;
  if (action.kind == Kind::kDone) {
    *out << "Done";
    return;
  }
  *out << (action.kind == Kind::kShow ? "Show(" : "Move(") << action.client.X << ", "
       << action.client.Y;
  if (action.kind == Kind::kShow)
    *out << (action.gravity == FirstShowing::Gravity::kCentre ? ", centre" : ", static");
  *out << ")";
}

namespace {

using Action = FirstShowing::Action;
using Actions = FirstShowing::Actions;
constexpr auto kCentre = FirstShowing::Gravity::kCentre;
constexpr auto kStatic = FirstShowing::Gravity::kStatic;

const TRect kScreen{0, 0, 1024, 768};
constexpr int kClientWidth = 187, kClientHeight = 19;

// The client's rectangle on the screen, the strip's size unless told.
TRect Client(int x, int y, int height = kClientHeight) {
  return {x, y, x + kClientWidth, y + height};
}

struct Step {
  enum class Kind { kExtents, kRealConfigure, kSyntheticConfigure } kind;
  FrameMargins frame;  // kExtents
  TRect client;
  Actions answer;
};

Step Extents(FrameMargins frame, TRect client, Actions answer = {}) {
  return {Step::Kind::kExtents, frame, client, std::move(answer)};
}
Step Real(TRect client, Actions answer = {}) {
  return {Step::Kind::kRealConfigure, {}, client, std::move(answer)};
}
Step Synthetic(TRect client, Actions answer = {}) {
  return {Step::Kind::kSyntheticConfigure, {}, client, std::move(answer)};
}

Action Show(int x, int y, FirstShowing::Gravity gravity) { return Action::Show({x, y}, gravity); }
Action Move(int x, int y) { return Action::Move({x, y}); }
const Action kDone = Action::Done();

struct ShowingCase {
  const char* name;
  FrameAnswer answer;
  Actions shown;
  std::vector<Step> steps;
  bool designed = false;  // at kDesignedPlace, not centred
};

void PrintTo(const ShowingCase& row, std::ostream* out) { *out << row.name; }

constexpr TPoint kDesignedPlace{100, 50};

bool EndsIt(const Actions& actions) {
  return std::find(actions.begin(), actions.end(), kDone) != actions.end();
}

class FirstShowingRows : public testing::TestWithParam<ShowingCase> {};

TEST_P(FirstShowingRows, ShowOnceWhereTheFrameComesOutCentred) {
  const ShowingCase& row = GetParam();
  FirstShowing plan = row.designed ? FirstShowing::At(kDesignedPlace)
                                   : FirstShowing::Centred(kScreen, kClientWidth, kClientHeight);
  EXPECT_EQ(plan.Answered(row.answer), row.shown);
  bool done = EndsIt(row.shown);
  EXPECT_EQ(plan.Done(), done) << "after the answer";
  for (std::size_t i = 0; i < row.steps.size(); ++i) {
    const Step& s = row.steps[i];
    int reads = 0;
    const ClientReader client = [&] {
      ++reads;
      return std::optional<TRect>(s.client);
    };
    const Actions actions = s.kind == Step::Kind::kExtents
                                ? plan.ExtentsSet(s.frame, client)
                                : plan.Configured(s.kind == Step::Kind::kSyntheticConfigure,
                                                  client);
    EXPECT_EQ(actions, s.answer) << "step " << i;
    // Each reading is two round trips to the X server: only the step that
    // decides reads, and once.
    EXPECT_EQ(reads, s.answer.empty() ? 0 : 1) << "readings of the client, step " << i;
    done = done || EndsIt(s.answer);
    EXPECT_EQ(plan.Done(), done) << "step " << i;
  }
}

// On a 1024 x 768 screen; the centre-gravity place of the 187 x 19 client is
// (419, 375). Where a window manager frames the window after the map, the
// program's own move before it comes back as a real ConfigureNotify first.
const ShowingCase kShowingCases[] = {
    // Told before the map: shown where the frame is centred; the frame told
    // again, or extents of nothing, move nothing.
    {"Openbox36", FrameAnswer::Of({1, 1, 20, 1}), {Show(418, 384, kStatic)},
     {Synthetic(Client(418, 384))}},
    {"Xfwm4", FrameAnswer::Of({5, 5, 29, 5}), {Show(418, 386, kStatic)},
     {Extents({5, 5, 29, 5}, Client(418, 386)), Synthetic(Client(418, 386)),
      Extents({0, 0, 0, 0}, Client(418, 386))}},
    {"Mutter43ToldBeforeTheMap", FrameAnswer::Of({0, 0, 37, 0}), {Show(418, 393, kStatic)},
     {Real(Client(418, 393)), Extents({0, 0, 37, 0}, Client(418, 393))}},
    // mutter 43 at scale 2 with GNOME's settings daemon (title bar 74 px)
    // tells 88 before the map: the frame it sets at the map decides, once
    // (docs/quirks.md: mutter-43-frame-answer-scaled).
    {"Mutter43AtScale2ToldATallerTitleBar", FrameAnswer::Of({0, 0, 88, 0}),
     {Show(418, 418, kStatic)},
     {Real(Client(418, 418)), Extents({0, 0, 74, 0}, Client(418, 418), {Move(418, 411), kDone}),
      Extents({0, 0, 88, 0}, Client(418, 411))}},
    {"NoWindowManager", FrameAnswer::NoWindowManager(), {Show(418, 374, kStatic), kDone},
     {Real(Client(418, 374))}},

    // kwin frames the window round the 19-px client, sets the extents, then
    // makes the client as tall as its title bar, downwards
    // (docs/quirks.md: frame-extents-after-map, and for the height
    // docs/quirks.md: kwin-client-floor). 5.27 as traced with a 41-px title
    // bar: as the extents come, the client is not yet where kwin will put
    // it, but at (0, 0).
    {"Kwin527ASyntheticEventAfterTheExtents",
     FrameAnswer::NoAnswer(),
     {Show(419, 375, kCentre)},
     {Real(Client(0, 0)), Extents({0, 0, 41, 0}, Client(0, 0)),
      Synthetic(Client(419, 395, 41), {Move(418, 384), kDone}),
      Synthetic(Client(418, 384, 41))}},
    // 6.3 as traced on Debian 13 (kwin 6.3.6, Breeze 6.3.5; a 218 x 22
    // client there, here in the strip's size): the extents set twice, then
    // the client made 37 px tall with a real event, none synthetic; after
    // the move, which moves only the frame, two synthetic ones.
    {"Kwin63ARealEventAfterTheExtents",
     FrameAnswer::NoAnswer(),
     {Show(419, 375, kCentre)},
     {Real(Client(419, 375)), Extents({1, 1, 36, 1}, Client(419, 392)),
      Extents({1, 1, 36, 1}, Client(419, 392)),
      Real(Client(419, 392, 37), {Move(418, 383), kDone}), Synthetic(Client(418, 383, 37)),
      Synthetic(Client(418, 383, 37))}},

    // mutter 48 answers "no frame", frames the window after the map and
    // centres the frame round the client's centre: the extents decide, with
    // no ConfigureNotify awaited after them; its frame is half a pixel off
    // the centre (docs/quirks.md: mutter-answers-no-frame). As traced on
    // Debian 13 (mutter 48.7; a 218 x 22 client there): two real events
    // before the frame, the extents as it reparents the client, before its
    // MapNotify, then a real one for the client's place in the frame.
    {"Mutter48NoFrameThenTheExtentsAfterTheMap",
     FrameAnswer::Of({0, 0, 0, 0}),
     {Show(419, 375, kCentre)},
     {Real(Client(419, 375)), Real(Client(419, 375)),
      Extents({0, 0, 37, 0}, Client(419, 393), {kDone}), Real(Client(419, 393))}},

    // The rules between them.
    {"AfterNoFrameAFrameNotCentredIsMovedAtTheExtents",
     FrameAnswer::Of({0, 0, 0, 0}),
     {Show(419, 375, kCentre)},
     {Extents({0, 0, 37, 0}, Client(419, 375), {Move(418, 393), kDone})}},
    {"AfterNoFrameConfigureNotifiesDecideNothing",
     FrameAnswer::Of({0, 0, 0, 0}),
     {Show(419, 375, kCentre)},
     {Synthetic(Client(419, 375)), Real(Client(419, 375)),
      Extents({0, 0, 37, 0}, Client(419, 393), {kDone})}},
    {"ExtentsOfNothingAreNoWordYet",
     FrameAnswer::NoAnswer(),
     {Show(419, 375, kCentre)},
     {Extents({0, 0, 0, 0}, Client(419, 375)), Real(Client(419, 375)),
      Extents({0, 0, 37, 0}, Client(419, 393)), Extents({0, 0, 0, 0}, Client(419, 393)),
      Real(Client(419, 393)), Extents({0, 0, 37, 0}, Client(419, 393)),
      Real(Client(419, 393, 37), {Move(418, 384), kDone})}},
    {"ASyntheticEventBeforeTheExtentsPlacesAtThem",
     FrameAnswer::NoAnswer(),
     {Show(419, 375, kCentre)},
     {Synthetic(Client(419, 393, 37)),
      Extents({0, 0, 37, 0}, Client(419, 393, 37), {Move(418, 384), kDone})}},
    {"TwoPixelsOffIsMoved",
     FrameAnswer::NoAnswer(),
     {Show(419, 375, kCentre)},
     {Extents({0, 0, 37, 0}, Client(420, 391)), Real(Client(420, 391), {Move(418, 393), kDone})}},
    {"APixelOffBothWaysStays",
     FrameAnswer::NoAnswer(),
     {Show(419, 375, kCentre)},
     {Extents({0, 0, 37, 0}, Client(417, 394)), Real(Client(417, 394), {kDone})}},

    // Placed by its designer: the outer place, the border added where known.
    {"DesignedWithTheFrameToldFirst", FrameAnswer::Of({1, 1, 20, 1}),
     {Show(101, 70, kStatic), kDone}, {}, true},
    {"DesignedWithTheFrameToldLater", FrameAnswer::NoAnswer(),
     {Show(100, 50, kStatic), kDone}, {Extents({0, 0, 37, 0}, Client(100, 50)),
                                       Real(Client(100, 50, 37))}, true},
    {"DesignedAfterNoFrame", FrameAnswer::Of({0, 0, 0, 0}), {Show(100, 50, kStatic), kDone},
     {Extents({0, 0, 37, 0}, Client(100, 50))}, true},
    {"DesignedWithoutAWindowManager", FrameAnswer::NoWindowManager(),
     {Show(100, 50, kStatic), kDone}, {}, true},
};

INSTANTIATE_TEST_SUITE_P(, FirstShowingRows, testing::ValuesIn(kShowingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The window gone as the deciding event comes: nothing is moved, and the
// next event that can read the client decides.
TEST(FirstShowing, AClientThatCannotBeReadDecidesNothing) {
  const ClientReader gone = [] { return std::optional<TRect>(); };
  const ClientReader there = [] { return std::optional<TRect>(Client(419, 393, 37)); };
  FirstShowing kwin = FirstShowing::Centred(kScreen, kClientWidth, kClientHeight);
  kwin.Answered(FrameAnswer::NoAnswer());
  EXPECT_EQ(kwin.ExtentsSet({0, 0, 37, 0}, gone), Actions{});
  EXPECT_EQ(kwin.Configured(false, gone), Actions{});
  EXPECT_FALSE(kwin.Done());
  EXPECT_EQ(kwin.Configured(false, there), (Actions{Move(418, 384), kDone}));

  FirstShowing mutter = FirstShowing::Centred(kScreen, kClientWidth, kClientHeight);
  mutter.Answered(FrameAnswer::Of({0, 0, 0, 0}));
  EXPECT_EQ(mutter.ExtentsSet({0, 0, 37, 0}, gone), Actions{});
  EXPECT_FALSE(mutter.Done());
  EXPECT_EQ(mutter.ExtentsSet({0, 0, 37, 0}, there), (Actions{Move(418, 384), kDone}));
}

}  // namespace
}  // namespace forms
