#include "forms/win32/decimal_separator_win32.h"

#include "forms/win32/wide.h"
#include "tempo/decimal_separator.h"
#include <windows.h>

namespace forms::win32 {

void ReadDecimalSeparator() {
  wchar_t buffer[2] = {};
  const int length = GetLocaleInfoW(GetThreadLocale(), LOCALE_SDECIMAL, buffer, 2);
  // A lone surrogate becomes U+FFFD in UTF-8: not the separator, so ".".
  const bool usable = length == 2 && (buffer[0] < 0xD800 || buffer[0] > 0xDFFF);
  tempo::SetDecimalSeparator(usable ? Utf8(std::wstring_view(buffer, 1)) : "");
}

void RereadDecimalSeparator() {
  SetThreadLocale(LOCALE_USER_DEFAULT);
  ReadDecimalSeparator();
}

}  // namespace forms::win32
