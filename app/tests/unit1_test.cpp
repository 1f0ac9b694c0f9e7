// The main window as the program builds it, on Qt's offscreen platform: what
// the display reads after each key-down and click that reaches the form.
#include "app/Unit1.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "app/tests/taps.h"
#include "forms/application.h"
#include "forms/tick.h"

namespace {

constexpr std::uint16_t VK_SPACE = 32;

std::string textAfterLoad;  // what the display read once CreateForm returned

void Key(std::uint16_t vk, forms::TShiftState shift = 0) { Form1->KeyDown(vk, shift, 0); }

void Click() { Form1->Panel3->Click(); }

std::string Display() { return Form1->Panel1->Caption(); }

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class MainWindow : public testing::Test {
 protected:
  void SetUp() override { Click(); }
};

TEST_F(MainWindow, ReadsTheStartTextBeforeTheFirstShowing) {
  // The description's "30bpm" never survives the load.
  EXPECT_EQ(textAfterLoad, "Push space key to Start!");
  EXPECT_EQ(Form1->Panel3->Caption(), "Reset");
  EXPECT_EQ(Form1->Caption, "ZOQ's BPM Counter");
}

TEST_F(MainWindow, SpaceCountsWhateverTheModifiers) {
  Key(VK_SPACE);
  EXPECT_EQ(Display(), "Count Start!");
  for (const forms::TShiftState shift : {forms::ssShift, forms::ssCtrl, forms::ssAlt}) {
    Click();
    Key(VK_SPACE, shift);
    EXPECT_EQ(Display(), "Count Start!") << shift;
  }
}

TEST_F(MainWindow, OtherKeysChangeNothing) {
  // A, 1, Enter, Esc, the arrows, Tab, F1, and a key with no code.
  for (std::uint16_t key : {65, 49, 13, 27, 37, 38, 39, 40, 9, 0x70, 0}) Key(key);
  EXPECT_EQ(Display(), "Push space key to Start!");
  Key(VK_SPACE);
  Key(66);
  EXPECT_EQ(Display(), "Count Start!");
}

// A key-down of Space, and the tick it read (see WithinOneTick).
std::optional<std::uint32_t> SpaceWithinOneTick() {
  return unit1_test::WithinOneTick([] { Key(VK_SPACE); });
}

TEST_F(MainWindow, TapsShowTheTempoOfTheTicksTheyRead) {
  // The display must read exactly what the counter makes of the two ticks
  // the key-downs read. A key-down that straddles a tick leaves its tick
  // unknown: the measurement then starts again.
  for (int attempt = 0; attempt < 20; ++attempt) {
    Click();
    const std::optional<std::uint32_t> first = SpaceWithinOneTick();
    Sleep(50);
    const std::optional<std::uint32_t> second = SpaceWithinOneTick();
    if (!first || !second) continue;
    EXPECT_EQ(Display(), unit1_test::TempoOfTaps(*first, *second))
        << "taps at ticks " << *first << " and " << *second;
    return;
  }
  FAIL() << "in 20 tries no two key-downs each kept within one tick";
}

TEST_F(MainWindow, TapsAreTimedWhenTheirKeysWentDown) {
  // Five presses 500 ms apart by their stamps, all handled only now: the
  // tempo is the presses', not the handling's.
  const std::uint32_t first = forms::GetTickCount() - 2500;
  for (std::uint32_t i = 0; i < 5; ++i) Form1->KeyDown(VK_SPACE, 0, first + 500 * i);
  EXPECT_EQ(Display(), "120.000 bpm");
}

TEST_F(MainWindow, ResetClickRestarts) {
  Key(VK_SPACE);
  Click();
  EXPECT_EQ(Display(), "Push space key to Start!");
  Key(VK_SPACE);
  EXPECT_EQ(Display(), "Count Start!");  // a new measurement, not a tempo
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  forms::TApplication application(argc, argv);
  forms::Application->Initialize();
  forms::Application->CreateForm(Form1);
  textAfterLoad = Form1->Panel1->Caption();
  return RUN_ALL_TESTS();
}
