#include "tempo/power_of_ten.h"

#include <bit>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace tempo {
namespace {

// A natural number as 32-bit limbs, least significant first, no leading zero
// limb. Just enough arithmetic for exact powers of five.
using Natural = std::vector<std::uint32_t>;

constexpr std::uint32_t kFiveToThe13 = 1220703125;  // the largest power of 5 below 2^32

void MultiplyBy(Natural& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : n) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

Natural PowerOfFive(int k) {
  Natural n{1};
  for (; k >= 13; k -= 13) MultiplyBy(n, kFiveToThe13);
  std::uint32_t rest = 1;
  for (; k > 0; --k) rest *= 5;
  MultiplyBy(n, rest);
  return n;
}

int BitLength(const Natural& n) {
  return 32 * static_cast<int>(n.size() - 1) + std::bit_width(n.back());
}

bool BitAt(const Natural& n, int i) {
  if (i < 0) return false;
  const auto limb = static_cast<std::size_t>(i / 32);
  return limb < n.size() && ((n[limb] >> (i % 32)) & 1) != 0;
}

bool AnyBitBelow(const Natural& n, int i) {
  for (int j = 0; j < i; ++j) {
    if (BitAt(n, j)) return true;
  }
  return false;
}

// The 64 bits of n from bit `low` upwards.
std::uint64_t BitsFrom(const Natural& n, int low) {
  std::uint64_t bits = 0;
  for (int j = 63; j >= 0; --j) bits = (bits << 1) | (BitAt(n, low + j) ? 1 : 0);
  return bits;
}

int Compare(const Natural& a, const Natural& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// a -= b; precondition a >= b.
void Subtract(Natural& a, const Natural& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::int64_t d = std::int64_t{a[i]} - borrow - (i < b.size() ? std::int64_t{b[i]} : 0);
    borrow = d < 0 ? 1 : 0;
    a[i] = static_cast<std::uint32_t>(d + (borrow << 32));
  }
  while (a.size() > 1 && a.back() == 0) a.pop_back();
}

void Double(Natural& n) { MultiplyBy(n, 2); }

Natural PowerOfTwo(int k) {
  Natural n(static_cast<std::size_t>(k / 32) + 1, 0);
  n.back() = std::uint32_t{1} << (k % 32);
  return n;
}

// Rounds significand * 2^exponent up by one unit, keeping 64 bits.
ExtendedPower RoundedUp(std::uint64_t significand, int exponent) {
  if (significand == ~std::uint64_t{0}) return {std::uint64_t{1} << 63, exponent + 1, Rounding::Up};
  return {significand + 1, exponent, Rounding::Up};
}

// 10^k = 5^k * 2^k: the top 64 bits of 5^k, rounded half to even.
ExtendedPower NonNegativePower(int k) {
  const Natural five = PowerOfFive(k);
  const int length = BitLength(five);
  if (length <= 64) {
    const int shift = 64 - length;
    return {BitsFrom(five, 0) << shift, k - shift, Rounding::Exact};
  }
  const int low = length - 64;
  const std::uint64_t top = BitsFrom(five, low);
  const bool half = BitAt(five, low - 1);
  const bool sticky = AnyBitBelow(five, low - 1);
  if (!half) return {top, k + low, sticky ? Rounding::Down : Rounding::Exact};
  // 5^k is odd, so a tie would need exactly 65 bits, which no power of 5 has;
  // the rule is spelled out all the same.
  if (sticky || (top & 1) != 0) return RoundedUp(top, k + low);
  return {top, k + low, Rounding::Down};
}

// 10^-m = 2^-m / 5^m: 64 quotient bits of 2^(length + 63) / 5^m by long
// division, rounded by the remainder. 5^m is odd and no power of two, so the
// quotient is never exact and never a tie.
ExtendedPower NegativePower(int m) {
  const Natural five = PowerOfFive(m);
  const int length = BitLength(five);
  // 2^(length-1) < 5^m < 2^length, so the first quotient bit is 1.
  Natural remainder = PowerOfTwo(length);
  Subtract(remainder, five);
  std::uint64_t quotient = 1;
  for (int i = 0; i < 63; ++i) {
    Double(remainder);
    quotient <<= 1;
    if (Compare(remainder, five) >= 0) {
      Subtract(remainder, five);
      quotient |= 1;
    }
  }
  Double(remainder);
  const int exponent = -(length + 63) - m;
  if (Compare(remainder, five) < 0) return {quotient, exponent, Rounding::Down};
  return RoundedUp(quotient, exponent);
}

}  // namespace

ExtendedPower PowerOfTen(int k) {
  if (k < -kMaxPowerOfTen || k > kMaxPowerOfTen) {
    throw std::out_of_range("PowerOfTen: exponent " + std::to_string(k) + " outside +-" +
                            std::to_string(kMaxPowerOfTen));
  }
  return k >= 0 ? NonNegativePower(k) : NegativePower(-k);
}

}  // namespace tempo
