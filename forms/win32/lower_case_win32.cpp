
#include "forms/lower_case.h"
#include <windows.h>

namespace forms {

char32_t LowerCase(char32_t code) {
  // CharLowerW takes one UTF-16 unit in the low word of its pointer; the
  // rest of Unicode keeps its case here.
  if (code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) return code;
  const auto lower = reinterpret_cast<UINT_PTR>(
      CharLowerW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(code))));
  return static_cast<char32_t>(lower & 0xFFFF);
}

}  // namespace forms
