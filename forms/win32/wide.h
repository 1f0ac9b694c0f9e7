// UTF-8, which the shared code speaks, to and from the UTF-16 of the wide
// Windows calls.
#pragma once

#include <string>
#include <string_view>

namespace forms::win32 {

// Malformed input becomes U+FFFD, as MultiByteToWideChar does.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace forms::win32
