#pragma once

#include <string>
#include <string_view>

namespace forms {

// The application's title, made from the executable's path: what follows the
// last separator, cut at the first ".", every character after the first
// lower-cased (LowerCase), the first keeping its case.
//   ("/x/ABCDEF.EXE", '/') -> "Abcdef", ("C:\\x\\my.tool.exe", '\\') -> "my",
//   ("/a.b/c", '/') -> "c"
// The path is UTF-8; bytes that are not UTF-8 stay as they are.
std::string TitleFromPath(std::string_view path, char separator);

}  // namespace forms
