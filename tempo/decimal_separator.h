#pragma once

#include <string>
#include <string_view>

namespace tempo {

// The decimal separator in force for the whole process, which every tempo
// text uses: one character (one Unicode code point) in UTF-8. "." until set.
// Each realisation of the window reads it from the user's settings and sets
// it, at start-up and again when the settings change.
const std::string& DecimalSeparator();

// Sets the separator. Anything but exactly one UTF-8 encoded code point
// (empty, two characters, malformed UTF-8) sets ".".
void SetDecimalSeparator(std::string_view separator);

}  // namespace tempo
