#pragma once

#include <cstdint>
#include <exception>

namespace tempo {

// A floating-point division by zero. what() is the UTF-8 text
// "0 による浮動小数点数除算" (the program shows its run-time errors in Japanese).
class EZeroDivide : public std::exception {
 public:
  const char* what() const noexcept override;
};

// The tempo in beats per minute of `beat_count` intervals spanning
// `elapsed_ms`, as two extended-precision divisions in this order:
//   60000 / (elapsed_ms / beat_count)
// Each quotient is rounded to the 64-bit significand of long double
// (round to nearest, ties to even); the order decides the last bits.
//   BeatTempo(500, 1)  -> 120
//   BeatTempo(1100, 2) -> 109.0909...
//   BeatTempo(-500, 1) -> -120   (a measurement longer than 2^31 - 1 ms)
// Throws EZeroDivide when elapsed_ms is 0, or when beat_count is 0.
long double BeatTempo(std::int32_t elapsed_ms, std::int32_t beat_count);

}  // namespace tempo
