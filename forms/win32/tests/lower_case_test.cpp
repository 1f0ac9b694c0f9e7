// The title's case mapping through CharLowerW, and the title of a Windows
// path.
#include "forms/lower_case.h"

#include <gtest/gtest.h>

#include "forms/application_title.h"

namespace forms {
namespace {

TEST(LowerCase, MapsOneCharacterWhateverTheCodePage) {
  EXPECT_EQ(LowerCase(U'A'), U'a');
  EXPECT_EQ(LowerCase(U'z'), U'z');
  EXPECT_EQ(LowerCase(U'0'), U'0');
  EXPECT_EQ(LowerCase(U'\u00C9'), U'\u00E9');  // É, in code page 1252
  EXPECT_EQ(LowerCase(U'\u0416'), U'\u0436');  // Ж, in none of the Latin ones
  EXPECT_EQ(LowerCase(U'\u30C6'), U'\u30C6');  // katakana has no case
  EXPECT_EQ(LowerCase(U'\U0001D400'), U'\U0001D400');  // beyond UTF-16's one unit: kept
}

TEST(TitleFromPath, OfAWindowsModulePath) {
  EXPECT_EQ(TitleFromPath("C:\\Program Files\\BPM Counter\\BPMCOUNTER.EXE", '\\'), "Bpmcounter");
  EXPECT_EQ(TitleFromPath("C:\\x\\\xC3\x89" "COLE.exe", '\\'), "\xC3\x89" "cole");
  EXPECT_EQ(TitleFromPath("C:\\x\\\xD0\x96\xD0\x96.exe", '\\'), "\xD0\x96\xD0\xB6");
}

}  // namespace
}  // namespace forms
