// The main window as the program builds it, on Qt's offscreen platform: what
// the display reads after each key-down and click that reaches the form.
#include "app/Unit1.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>

#include "forms/application.h"

namespace {

using forms::kVkSpace;

std::string textAfterLoad;  // what the display read once CreateForm returned

// The key goes down at tick; by default a tick later than any before, so
// that no two taps share one.
std::uint32_t lastTick = 1000;
void Key(std::uint16_t vk, forms::TShiftState shift = 0, std::uint32_t tick = lastTick + 100) {
  lastTick = tick;
  Form1->KeyDown(vk, shift, tick);
}

void Click() { Form1->Panel3->Click(); }

std::string Display() { return Form1->Panel1->Caption(); }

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
  Key(kVkSpace);
  EXPECT_EQ(Display(), "Count Start!");
  for (const forms::TShiftState shift : {forms::ssShift, forms::ssCtrl, forms::ssAlt}) {
    Click();
    Key(kVkSpace, shift);
    EXPECT_EQ(Display(), "Count Start!") << shift;
  }
}

TEST_F(MainWindow, OtherKeysChangeNothing) {
  // A, 1, Enter, Esc, the arrows, Tab, F1, and a key with no code.
  for (std::uint16_t key : {65, 49, 13, 27, 37, 38, 39, 40, 9, 0x70, 0}) Key(key);
  EXPECT_EQ(Display(), "Push space key to Start!");
  Key(kVkSpace);
  Key(66);
  EXPECT_EQ(Display(), "Count Start!");
}

TEST_F(MainWindow, TapsShowTheTempoOfTheTicksTheirKeysWentDownAt) {
  const struct {
    std::uint32_t tick;
    const char* text;
  } taps[] = {
      {0xFFFFFF00u, "Count Start!"},
      {0xFFFFFF00u + 500, "120.000 bpm"},  // across the clock's wrap
      {0xFFFFFF00u + 1250, "96.000 bpm"},  // two intervals over 1250 ms
      {0xFFFFFF00u + 1260, "142.857 bpm"},  // three over 1260 ms: 142.857142...
  };
  for (const auto& tap : taps) {
    Key(kVkSpace, 0, tap.tick);
    EXPECT_EQ(Display(), tap.text) << "the tap at " << tap.tick;
  }
}

TEST_F(MainWindow, ResetClickRestarts) {
  Key(kVkSpace);
  Click();
  EXPECT_EQ(Display(), "Push space key to Start!");
  Key(kVkSpace);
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
