#include "forms/qt/decimal_separator_posix.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "tempo/decimal_separator.h"

namespace forms::posix {
namespace {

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

void ReadDecimalSeparator() { tempo::SetDecimalSeparator(SeparatorOfLocale(NumericLocaleName())); }

}  // namespace forms::posix
