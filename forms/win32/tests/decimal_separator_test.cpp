// The separator from the thread's locale, through GetLocaleInfoW.
#include "forms/win32/decimal_separator_win32.h"

#include <gtest/gtest.h>

#include "tempo/decimal_separator.h"
#include "tempo/tempo_text.h"
#include <windows.h>

namespace forms::win32 {
namespace {

// Puts back the thread's locale and the "." separator after each test, since both would otherwise
// carry over into the next one.
class ThreadLocale : public testing::Test {
 protected:
  void SetUp() override { saved_ = GetThreadLocale(); }
  void TearDown() override {
    SetThreadLocale(saved_);
    tempo::SetDecimalSeparator(".");
  }

 private:
  LCID saved_ = 0;
};

TEST_F(ThreadLocale, ReadsTheSeparatorOfTheThreadsLocale) {
  const struct {
    const char* name;
    LANGID language;
    const char* separator;
  } cases[] = {
      {"English (United States)", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), "."},
      {"German (Germany)", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), ","},
      {"French (France)", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), ","},
      {"Japanese", MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), "."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetThreadLocale(MAKELCID(c.language, SORT_DEFAULT))) << c.name;
    // A valid separator that no case expects, so a read that sets nothing fails instead of passing
    // on the previous case's value.
    tempo::SetDecimalSeparator("?");
    ReadDecimalSeparator();
    EXPECT_EQ(tempo::DecimalSeparator(), c.separator) << c.name;
    // 120.0625 is exact in binary and lies halfway between 120.062 and 120.063; the upper one is
    // expected.
    EXPECT_EQ(tempo::FormatTempo(120.0625L), std::string("120") + c.separator + "063 bpm") << c.name;
  }
}

TEST_F(ThreadLocale, ASettingsChangeGoesBackToTheUsersDefault) {
  wchar_t user[8] = {};
  ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, user, 8), 0);
  // A user with a comma gets English, anyone else German, so that the reread has a different
  // separator to find.
  const LCID other = MAKELCID(MAKELANGID(user[0] == L',' ? LANG_ENGLISH : LANG_GERMAN, SUBLANG_DEFAULT),
                              SORT_DEFAULT);
  ASSERT_TRUE(SetThreadLocale(other));
  ReadDecimalSeparator();
  // A copy: the returned reference would follow the reread, and the comparison below would see one
  // string twice.
  const std::string before = tempo::DecimalSeparator();
  RereadDecimalSeparator();
  EXPECT_NE(tempo::DecimalSeparator(), before);
  EXPECT_EQ(GetThreadLocale(), GetUserDefaultLCID());
}

}  // namespace
}  // namespace forms::win32
