/*
 * Builds a title in two steps: cut the path down to a bare name, then copy it character by
 * character, lower-casing after the first.
 */
#include "forms/application_title.h"

#include "forms/lower_case.h"
#include "tempo/utf8.h"

namespace forms {

std::string TitleFromPath(std::string_view path, char separator) {
  if (const auto last = path.rfind(separator); last != std::string_view::npos)
    path.remove_prefix(last + 1);
  // Searched after the directories are gone, so a dot in their names cuts nothing.
  if (const auto dot = path.find('.'); dot != std::string_view::npos)
    path = path.substr(0, dot);

  std::string title;
  std::size_t pos = 0;
  bool first = true;
  while (pos < path.size()) {
    const std::size_t start = pos;
    const auto code = tempo::DecodeUtf8(path, pos);
    if (!code || first)
      title.append(path.substr(start, pos - start));
    else
      tempo::AppendUtf8(title, LowerCase(*code));
    first = false;
  }
  return title;
}

}  // namespace forms
