// The small rules: MulDiv, the title steps, the error box text, the tick.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "forms/application_title.h"
#include "forms/error_text.h"
#include "forms/mul_div.h"
#include "forms/tick.h"

namespace forms {
namespace {

struct MulDivCase {
  int number, numerator, denominator, result;
};

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  const MulDivCase cases[] = {
      {-12, 120, 96, -15},  // the font at 120 pixels per inch
      {-12, 96, 96, -12},
      {187, 13, 12, 203},   // 202.58
      {138, 15, 12, 173},   // 172.5: a half, away from zero
      {-138, 15, 12, -173},
      {3, 1, 2, 2},
      {-3, 1, 2, -2},
      {5, 1, 4, 1},         // 1.25
      {-5, 1, 4, -1},
      {7, 1, -2, -4},       // a negative divisor: -3.5
      {-7, 1, -2, 4},
      {0, 5, 3, 0},
      {2000000000, 3, 3, 2000000000},  // the product needs 64 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MulDiv, ZeroDivisorGivesMinusOne) {
  EXPECT_EQ(MulDiv(5, 3, 0), -1);
  EXPECT_EQ(MulDiv(0, 3, 0), -1);
}

TEST(MulDiv, ResultBeyondIntIsHeldAtItsLimit) {
  const MulDivCase cases[] = {
      {2000000000, 2, 1, 2147483647},
      {-2000000000, 2, 1, -2147483647 - 1},
      {2000000000, -2, 1, -2147483647 - 1},
      {2000000000, 2, -1, -2147483647 - 1},
      {2147483647, 2147483647, 1, 2147483647},
      {-2147483647 - 1, -2147483647 - 1, 1, 2147483647},  // the largest product
      {2147483647, 3, 2, 2147483647},                      // 3221225470.5
      {-2147483647 - 1, 1, 1, -2147483647 - 1},            // the smallest int itself fits
      {-2147483647 - 1, -1, 1, 2147483647},                // its negation does not
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(TitleFromPath, FollowsTheSteps) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/x/ABCDEF.EXE", "Abcdef"},
      {"/x/my.tool.exe", "my"},
      {"/a.b/c", "c"},              // only the file name is cut
      {"/usr/bin/bpmcounter", "bpmcounter"},  // the first keeps its case
      {"/opt/BpmCounter", "Bpmcounter"},
      {"relative/Tool", "Tool"},
      {"Alone.sh", "Alone"},
      {"/x/.hidden", ""},
      {"/x/ÉCOLE.EXE", "École"},    // not only ASCII letters
      {"/x/ÄÖÜ", "Äöü"},
      {"/x/Ab\xff" "CD", "Ab\xff" "cd"},  // a stray byte stays, the rest goes on
  };
  for (const auto& c : cases) EXPECT_EQ(TitleFromPath(c.path, '/'), c.title) << c.path;
}

TEST(TitleFromPath, CutsAtTheSeparatorItIsGiven) {
  EXPECT_EQ(TitleFromPath("C:\\Program Files\\BPM.Counter\\BPMCOUNTER.EXE", '\\'), "Bpmcounter");
  EXPECT_EQ(TitleFromPath("C:\\x\\my.tool.exe", '\\'), "my");
  // A backslash is an ordinary character in a POSIX file name.
  EXPECT_EQ(TitleFromPath("/x/A\\B", '/'), "A\\b");
}

TEST(ErrorBoxText, AppendsAFullStopUnlessTheLastCharacterIsAtMost0x2E) {
  const struct {
    const char* message;
    const char* text;
  } cases[] = {
      {"0 による浮動小数点数除算", "0 による浮動小数点数除算."},
      {"", ""},
      {"Done.", "Done."},        // 0x2E itself
      {"Oops!", "Oops!"},        // 0x21
      {"Trailing space ", "Trailing space "},
      {"(see above)", "(see above)"},  // 0x29
      {"List-", "List-"},        // 0x2D
      {"Path/", "Path/."},       // 0x2F is above
      {"Count 1", "Count 1."},
      {"Ends in a byte \xe3", "Ends in a byte \xe3."},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.text) << c.message;
}

TEST(GetTickCount, CountsMillisecondsForward) {
  // The tick may move in steps (Windows' are 15.6 ms): over 30 ms it keeps
  // within one step of the time that passed, either way.
  constexpr std::int32_t kStep = 16;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const std::uint32_t before = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::uint32_t after = GetTickCount();
  const auto passed = static_cast<std::int32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  const auto elapsed = static_cast<std::int32_t>(after - before);
  EXPECT_GE(elapsed, passed - kStep) << passed << " ms passed";
  EXPECT_LE(elapsed, passed + kStep) << passed << " ms passed";
}

}  // namespace
}  // namespace forms
