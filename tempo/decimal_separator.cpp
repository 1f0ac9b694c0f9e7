/*
 * Keeps one process-wide string that the setter replaces and the getter returns by reference, so a
 * reference taken earlier shows a later change.
 */
#include "tempo/decimal_separator.h"

#include <string>

#include "tempo/utf8.h"

namespace tempo {
namespace {

constexpr std::string_view kDefaultSeparator = ".";

std::string& SeparatorInForce() {
  static std::string separator{kDefaultSeparator};
  return separator;
}

}  // namespace

const std::string& DecimalSeparator() { return SeparatorInForce(); }

void SetDecimalSeparator(std::string_view separator) {
  SeparatorInForce() = IsOneUtf8Character(separator) ? separator : kDefaultSeparator;
}

}  // namespace tempo
