#include "tempo/decimal_separator.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "tempo/tempo_text.h"

namespace tempo {
namespace {

constexpr std::string_view kDefaultSeparator = ".";

std::string& SeparatorInForce() {
  static std::string separator{kDefaultSeparator};
  return separator;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The locale that the environment names for numbers, as POSIX orders it.
const char* NumericLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name != nullptr && name[0] != '\0') return name;
  }
  return "C";
}

// The separator of the named locale in UTF-8, or "" when it can't be had.
// The character set comes from the same locale, so its bytes are read right.
std::string SeparatorOfLocale(const char* name) {
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return "";
  // Copies: the strings belong to the locale object.
  std::string separator = nl_langinfo_l(RADIXCHAR, locale);
  const std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  // Only ASCII means the same in a legacy 8-bit character set and in UTF-8.
  const bool ascii = separator.size() == 1 && static_cast<unsigned char>(separator[0]) < 0x80;
  if (codeset != "UTF-8" && !ascii) return "";
  return separator;
}

}  // namespace

bool IsOneUtf8Character(std::string_view text) {
  if (text.empty()) return false;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    return false;
  }
  if (text.size() != length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsContinuation(byte)) return false;
    code = (code << 6) | (byte & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length]) return false;  // overlong
  if (code >= 0xD800 && code <= 0xDFFF) return false;
  return code <= 0x10FFFF;
}

const std::string& DecimalSeparator() { return SeparatorInForce(); }

void SetDecimalSeparator(std::string_view separator) {
  SeparatorInForce() = IsOneUtf8Character(separator) ? separator : kDefaultSeparator;
}

void ReadDecimalSeparator() { SetDecimalSeparator(SeparatorOfLocale(NumericLocaleName())); }

}  // namespace tempo
