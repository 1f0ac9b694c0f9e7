/*
 * Checks that ReadDecimalSeparator picks a locale from the environment, takes its radix character
 * and stores it where the tempo text finds it. A table of environments drives one parameterised
 * test; the others cover a test locale itself, the process's locale state and the formatted text.
 * They share the process's environment and the global separator, so a test that changes the
 * separator sets it back to a point. LOCPATH, which points glibc at the compiled test locales,
 * stays set.
 */
#include "forms/qt/decimal_separator_posix.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tempo/decimal_separator.h"
#include "tempo/tempo_text.h"

namespace forms::posix {
namespace {

using tempo::DecimalSeparator;
using tempo::FormatTempo;
using tempo::SetDecimalSeparator;

// The environment of one reading: LC_ALL, LC_NUMERIC, LANG (null: unset).
struct EnvironmentRow {
  const char* name;
  const char* lc_all;
  const char* lc_numeric;
  const char* lang;
  const char* separator;
};
// gtest finds this by argument-dependent lookup and prints a failing row by its name instead of
// its bytes.
void PrintTo(const EnvironmentRow& row, std::ostream* out) { *out << row.name; }

class ReadFromLocale : public testing::TestWithParam<EnvironmentRow> {
 protected:
  static void SetUpTestSuite() {
    // Without the compiled locales the comma rows would fail with no hint as to why, so their
    // absence is reported first.
    ASSERT_TRUE(std::filesystem::exists(FORMS_TEST_LOCALE_DIR "/de_DE.UTF-8/LC_NUMERIC"))
        << "the test locales are missing; run through ctest, whose test "
           "forms.compile_test_locales builds them into " FORMS_TEST_LOCALE_DIR;
    setenv("LOCPATH", FORMS_TEST_LOCALE_DIR, 1);
  }

  void SetUp() override {
    for (const char* variable : kVariables) {
      const char* value = std::getenv(variable);
      // nullopt keeps an unset variable apart from an empty one, so that TearDown can restore
      // either.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }

  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) Put(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    SetDecimalSeparator(".");
  }

  static void Put(const char* variable, const char* value) {
    if (value == nullptr) {
      unsetenv(variable);
    } else {
      setenv(variable, value, 1);
    }
  }

  static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_P(ReadFromLocale, GivesTheSeparator) {
  const EnvironmentRow& row = GetParam();
  Put("LC_ALL", row.lc_all);
  Put("LC_NUMERIC", row.lc_numeric);
  Put("LANG", row.lang);
  SetDecimalSeparator("#");  // so that a reading that does nothing shows
  ReadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), row.separator);
}

// An empty value is passed over: with "", "" and de_DE.UTF-8 the comma comes from LANG. A locale
// that is named but cannot be loaded does not fall through to the next variable: zz_ZZ.UTF-8 in
// LC_ALL gives a point although LANG names a German locale.
INSTANTIATE_TEST_SUITE_P(
    Environments, ReadFromLocale,
    testing::Values(
        EnvironmentRow{"NothingSetIsTheCLocale", nullptr, nullptr, nullptr, "."},
        EnvironmentRow{"Lang", nullptr, nullptr, "de_DE.UTF-8", ","},
        EnvironmentRow{"LcNumericBeforeLang", nullptr, "de_DE.UTF-8", "C", ","},
        EnvironmentRow{"LcAllBeforeLcNumeric", "C", "de_DE.UTF-8", "de_DE.UTF-8", "."},
        EnvironmentRow{"LcAllBeforeEverything", "de_DE.UTF-8", "C", "C", ","},
        EnvironmentRow{"EmptyCountsAsUnset", "", "", "de_DE.UTF-8", ","},
        EnvironmentRow{"LegacyCharacterSet", "de_DE.ISO-8859-1", nullptr, nullptr, ","},
        EnvironmentRow{"OneNonAsciiCharacter", "ar_XX.UTF-8", nullptr, nullptr, "\u066B"},
        EnvironmentRow{"TwoCharactersGiveAPoint", "xx_XX.UTF-8", nullptr, nullptr, "."},
        EnvironmentRow{"MissingLocaleGivesAPoint", "zz_ZZ.UTF-8", nullptr, "de_DE.UTF-8", "."}),
    [](const testing::TestParamInfo<EnvironmentRow>& row) { return std::string(row.param.name); });

// The two-character row only means something if the locale really has two.
TEST(TestLocales, TwoCharacterLocaleReallyHasTwo) {
  // Set here too, since this test may run without the set-up of the ReadFromLocale suite.
  setenv("LOCPATH", FORMS_TEST_LOCALE_DIR, 1);
  locale_t locale = newlocale(LC_NUMERIC_MASK, "xx_XX.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(locale, static_cast<locale_t>(0));
  EXPECT_STREQ(nl_langinfo_l(RADIXCHAR, locale), ",'");
  freelocale(locale);
}

TEST(ReadDecimalSeparator, LeavesTheProcessAndThreadLocaleAlone) {
  setenv("LOCPATH", FORMS_TEST_LOCALE_DIR, 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  // Copied into a string, for a later setlocale call may overwrite the buffer it returned.
  const std::string before = setlocale(LC_ALL, nullptr);
  ReadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ",");
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
  // A null argument changes nothing and returns the thread's current locale; LC_GLOBAL_LOCALE
  // means that the thread has none of its own.
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
  unsetenv("LC_ALL");
  SetDecimalSeparator(".");
}

TEST(ReadDecimalSeparator, ShowsInTheNextTempoText) {
  setenv("LOCPATH", FORMS_TEST_LOCALE_DIR, 1);
  setenv("LC_ALL", "ar_XX.UTF-8", 1);
  ReadDecimalSeparator();
  // 120.0625 is exact in binary and lies halfway between 120.062 and 120.063; the tie goes up.
  EXPECT_EQ(FormatTempo(120.0625L), "120\u066B063 bpm");
  unsetenv("LC_ALL");
  SetDecimalSeparator(".");
}

}  // namespace
}  // namespace forms::posix
