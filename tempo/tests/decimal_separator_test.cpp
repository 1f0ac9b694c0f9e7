#include "tempo/decimal_separator.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tempo/tempo_text.h"

namespace tempo {
namespace {

struct Utf8Row {
  const char* name;
  std::string_view text;
  bool one_character;
};
void PrintTo(const Utf8Row& row, std::ostream* out) { *out << row.name; }

class OneCharacter : public testing::TestWithParam<Utf8Row> {};

TEST_P(OneCharacter, IsDecided) { EXPECT_EQ(IsOneUtf8Character(GetParam().text), GetParam().one_character); }

INSTANTIATE_TEST_SUITE_P(
    Utf8, OneCharacter,
    testing::Values(Utf8Row{"Point", ".", true}, Utf8Row{"Comma", ",", true},
                    Utf8Row{"TwoBytes", "\u066B", true},       // ARABIC DECIMAL SEPARATOR
                    Utf8Row{"ThreeBytes", "\u2396", true},     // DECIMAL SEPARATOR KEY SYMBOL
                    Utf8Row{"FourBytes", "\U0001D7CE", true},  // MATHEMATICAL BOLD DIGIT ZERO
                    Utf8Row{"Empty", "", false}, Utf8Row{"TwoAscii", ",'", false},
                    // two code points, though it looks like one letter
                    Utf8Row{"CombiningSequence", "e\u0301", false},
                    Utf8Row{"OverlongPoint", "\xC0\xAE", false},
                    Utf8Row{"Surrogate", "\xED\xA0\x80", false},
                    Utf8Row{"AboveUnicode", "\xF4\x90\x80\x80", false},
                    Utf8Row{"Truncated", "\xE2\x8E", false},
                    Utf8Row{"LoneContinuation", "\x80", false},
                    Utf8Row{"Latin1Byte", "\xB7", false}),
    [](const testing::TestParamInfo<Utf8Row>& row) { return std::string(row.param.name); });

TEST(SetDecimalSeparator, KeepsOneCharacterAndRefusesTheRest) {
  SetDecimalSeparator(",");
  EXPECT_EQ(DecimalSeparator(), ",");
  SetDecimalSeparator("\u066B");
  EXPECT_EQ(DecimalSeparator(), "\u066B");
  SetDecimalSeparator(",'");
  EXPECT_EQ(DecimalSeparator(), ".");
  SetDecimalSeparator(",");
  SetDecimalSeparator("");
  EXPECT_EQ(DecimalSeparator(), ".");
}

// The environment of one reading: LC_ALL, LC_NUMERIC, LANG (null: unset).
struct EnvironmentRow {
  const char* name;
  const char* lc_all;
  const char* lc_numeric;
  const char* lang;
  const char* separator;
};
void PrintTo(const EnvironmentRow& row, std::ostream* out) { *out << row.name; }

class ReadFromLocale : public testing::TestWithParam<EnvironmentRow> {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(std::filesystem::exists(TEMPO_TEST_LOCALE_DIR "/de_DE.UTF-8/LC_NUMERIC"))
        << "the test locales are missing; run through ctest, whose test "
           "tempo.compile_test_locales builds them into " TEMPO_TEST_LOCALE_DIR;
    setenv("LOCPATH", TEMPO_TEST_LOCALE_DIR, 1);
  }

  void SetUp() override {
    for (const char* variable : kVariables) {
      const char* value = std::getenv(variable);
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
  setenv("LOCPATH", TEMPO_TEST_LOCALE_DIR, 1);
  locale_t locale = newlocale(LC_NUMERIC_MASK, "xx_XX.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(locale, static_cast<locale_t>(0));
  EXPECT_STREQ(nl_langinfo_l(RADIXCHAR, locale), ",'");
  freelocale(locale);
}

TEST(ReadDecimalSeparator, LeavesTheProcessAndThreadLocaleAlone) {
  setenv("LOCPATH", TEMPO_TEST_LOCALE_DIR, 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const std::string before = setlocale(LC_ALL, nullptr);
  ReadDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ",");
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
  EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
  unsetenv("LC_ALL");
  SetDecimalSeparator(".");
}

TEST(ReadDecimalSeparator, ShowsInTheNextTempoText) {
  setenv("LOCPATH", TEMPO_TEST_LOCALE_DIR, 1);
  setenv("LC_ALL", "ar_XX.UTF-8", 1);
  ReadDecimalSeparator();
  EXPECT_EQ(FormatTempo(120.0625L), "120\u066B063 bpm");
  unsetenv("LC_ALL");
  SetDecimalSeparator(".");
}

}  // namespace
}  // namespace tempo
