// Any finite bit pattern of the x87 extended type through FormatTempo: the
// same text as the exact model, for "." and for a two-byte separator.
#include <cstdint>
#include <cstring>
#include <string>

#include "tempo/decimal_separator.h"
#include "tempo/tempo_text.h"
#include "tempo/tests/exact_model.h"

namespace x87 = model::x87;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input's first bytes are the value in the x87 layout; the next one,
  // if any, chooses the separator.
  if (size < x87::kLayoutBytes) return 0;
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, data + x87::kSignificandOffset, sizeof significand);
  std::memcpy(&signAndExponent, data + x87::kSignAndExponentOffset, sizeof signAndExponent);
  if ((signAndExponent & x87::kExponentMask) == x87::kExponentMask) return 0;  // infinity and NaN
  // With a non-zero exponent the integer bit must be set: without it the
  // pattern is an unnormal, which the processor refuses as an operand.
  // Denormals and pseudo-denormals (exponent zero) are kept as they are.
  if ((signAndExponent & x87::kExponentMask) != 0) significand |= x87::kIntegerBit;
  long double value = 0;
  unsigned char bytes[sizeof value] = {};
  std::memcpy(bytes + x87::kSignificandOffset, &significand, sizeof significand);
  std::memcpy(bytes + x87::kSignAndExponentOffset, &signAndExponent, sizeof signAndExponent);
  std::memcpy(&value, bytes, sizeof value);

  const std::string separator =
      size > x87::kLayoutBytes && (data[x87::kLayoutBytes] & 1) ? "\xD9\xAB" : ".";
  tempo::SetDecimalSeparator(separator);
  if (tempo::FormatTempo(value) != model::TempoText(value, separator)) __builtin_trap();
  return 0;
}
