#include "forms/application_title.h"

#include <locale.h>
#include <wctype.h>

#include "tempo/utf8.h"

namespace forms {

namespace {

// The fixed C.UTF-8 locale knows every letter's case and does not change with
// the user's settings.
locale_t CaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::string TitleFromPath(std::string_view path) {
  if (const auto slash = path.rfind('/'); slash != std::string_view::npos)
    path.remove_prefix(slash + 1);
  if (const auto dot = path.find('.'); dot != std::string_view::npos)
    path = path.substr(0, dot);

  std::string title;
  std::size_t pos = 0;
  bool first = true;
  while (pos < path.size()) {
    const std::size_t start = pos;
    const auto code = tempo::DecodeUtf8(path, pos);
    if (!code || first || CaseLocale() == static_cast<locale_t>(0)) {
      title.append(path.substr(start, pos - start));
    } else {
      const auto lower = towlower_l(static_cast<wint_t>(*code), CaseLocale());
      tempo::AppendUtf8(title, static_cast<char32_t>(lower));
    }
    first = false;
  }
  return title;
}

}  // namespace forms
