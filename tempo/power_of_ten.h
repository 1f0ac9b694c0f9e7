#pragma once

#include <cstdint>

namespace tempo {

// How a stored power relates to the exact power of ten it stands for.
enum class Rounding { Exact, Down, Up };

// 10^k rounded to a 64-bit significand, round half to even, with an exponent
// range wide enough for every k below: significand * 2^exponent, top bit of
// the significand set.
//   PowerOfTen(0)   -> 2^63 * 2^-63, Exact
//   PowerOfTen(27)  -> 0xCECB8F27F4200F3A * 2^26, Exact (5^27 < 2^64)
//   PowerOfTen(28)  -> 0x813F3978F8940984 * 2^30, Down (the first inexact one)
//   PowerOfTen(-1)  -> 0xCCCCCCCCCCCCCCCD * 2^-67, Up
struct ExtendedPower {
  std::uint64_t significand = 0;
  int exponent = 0;
  Rounding rounding = Rounding::Exact;
};

inline constexpr int kMaxPowerOfTen = 5000;

// Precondition: -kMaxPowerOfTen <= k <= kMaxPowerOfTen, which covers every
// power that the 18-digit reduction of a finite long double needs.
ExtendedPower PowerOfTen(int k);

}  // namespace tempo
