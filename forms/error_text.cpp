/*
 * Chooses whether to add a full stop from the last code point, or the last byte when none decodes.
 */
#include "forms/error_text.h"

#include "tempo/utf8.h"

namespace forms {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (message.empty()) return text;
  const auto last = tempo::LastCodePoint(message);
  const char32_t code = last ? *last : static_cast<unsigned char>(message.back());
  if (code > 0x2E) text += '.';
  return text;
}

}  // namespace forms
