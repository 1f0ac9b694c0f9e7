#pragma once

#include <string_view>

namespace tempo {

// True when `text` is exactly one Unicode scalar value in well-formed UTF-8
// (no overlong form, no surrogate, nothing above U+10FFFF). One character of
// the separator means one code point: "," and "٫" (U+066B, two bytes) are one
// character each, ",'" is two.
bool IsOneUtf8Character(std::string_view text);

}  // namespace tempo
