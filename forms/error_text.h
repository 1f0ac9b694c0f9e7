#pragma once

#include <string>
#include <string_view>

namespace forms {

// The text of the error box for an error's message: the message with a "."
// appended, unless it is empty or its last character has a code of 0x2E or
// less (a full stop, a space, "!", ")", ...).
//   "0 による浮動小数点数除算" -> "0 による浮動小数点数除算."
//   "Done." -> "Done.", "Oops!" -> "Oops!", "" -> ""
// The last character is the last UTF-8 code point; a stray byte counts by its
// own value, which is above 0x2E.
std::string ErrorBoxText(std::string_view message);

}  // namespace forms
