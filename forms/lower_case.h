#pragma once

namespace forms {

// The system's simple lower-case mapping of one Unicode character, whatever
// the user's locale: 'A' -> 'a', U+00C9 -> U+00E9; a character without a
// lower case maps to itself, as the system at hand says.
// Defined by each realisation.
char32_t LowerCase(char32_t code);

}  // namespace forms
