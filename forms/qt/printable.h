#pragma once

#include <string>

namespace forms {

// Control characters shown as "?": a name that holds a newline must not
// split the program's one line on stderr.
inline std::string Printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

}  // namespace forms
