#pragma once

#include <string>
#include <string_view>

namespace forms {

// The application's title, made from the executable's path: what follows the
// last "/", cut at the first ".", every character after the first
// lower-cased, the first keeping its case.
//   "/x/ABCDEF.EXE" -> "Abcdef", "/x/my.tool.exe" -> "my", "/a.b/c" -> "c"
// Characters are UTF-8 code points, lower-cased by Unicode's simple case
// mapping whatever the user's locale; bytes that are not UTF-8 stay as they are.
std::string TitleFromPath(std::string_view path);

}  // namespace forms
