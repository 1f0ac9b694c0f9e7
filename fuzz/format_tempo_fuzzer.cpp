// Any finite bit pattern of the x87 extended type through FormatTempo: the
// same text as the exact model, for "." and for a two-byte separator.
#include <cstdint>
#include <cstring>
#include <string>

#include "tempo/decimal_separator.h"
#include "tempo/tempo_text.h"
#include "tempo/tests/exact_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The 80-bit layout: 64-bit significand with its explicit integer bit,
  // then 15 bits of exponent and the sign.
  if (size < 10) return 0;
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, data, 8);
  std::memcpy(&signAndExponent, data + 8, 2);
  if ((signAndExponent & 0x7FFF) == 0x7FFF) return 0;  // infinity and NaN
  // With a non-zero exponent the integer bit must be set: without it the
  // pattern is an unnormal, which the processor refuses as an operand.
  // Denormals and pseudo-denormals (exponent zero) are kept as they are.
  if ((signAndExponent & 0x7FFF) != 0) significand |= std::uint64_t{1} << 63;
  long double value = 0;
  unsigned char bytes[sizeof value] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &signAndExponent, 2);
  std::memcpy(&value, bytes, sizeof value);

  const std::string separator = size > 10 && (data[10] & 1) ? "\xD9\xAB" : ".";
  tempo::SetDecimalSeparator(separator);
  if (tempo::FormatTempo(value) != model::TempoText(value, separator)) __builtin_trap();
  return 0;
}
