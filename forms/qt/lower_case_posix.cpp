#include <locale.h>
#include <wctype.h>

#include "forms/lower_case.h"

namespace forms {

namespace {

// The fixed C.UTF-8 locale knows every letter's case and does not change with
// the user's settings.
locale_t CaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

char32_t LowerCase(char32_t code) {
  if (CaseLocale() == static_cast<locale_t>(0)) return code;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(code), CaseLocale()));
}

}  // namespace forms
