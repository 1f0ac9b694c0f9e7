// The control word that the start-up loads, and that it gives the extended
// precision the tempo arithmetic is defined in.
#include "forms/win32/x87.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace forms::win32 {
namespace {

// The 64-bit significand of an x87 extended value (its low eight bytes).
std::uint64_t Significand(long double value) {
  std::uint64_t significand;
  std::memcpy(&significand, &value, sizeof significand);
  return significand;
}

// Computed at run time, in whatever precision the x87 is set to.
long double OneThird() {
  volatile long double one = 1, three = 3;
  return one / three;
}

constexpr std::uint16_t kDoublePrecision = 0x027F;  // Windows' default: 53-bit significand

class X87 : public testing::Test {
 protected:
  void SetUp() override { saved_ = ControlWord(); }
  void TearDown() override { SetControlWord(saved_); }

 private:
  std::uint16_t saved_ = 0;
};

TEST_F(X87, LoadsItsWordOverWindowsDefault) {
  SetControlWord(kDoublePrecision);
  LoadControlWord();
  EXPECT_EQ(ControlWord(), kControlWord | kReservedBits);
}

TEST_F(X87, DividesWithA64BitSignificandAfterTheLoad) {
  // 1/3 = 0.010101...b: 64 bits round up to ...AB, 53 bits to ...A800.
  // It is inexact: with PM masked it is rounded and goes on, no trap.
  SetControlWord(kDoublePrecision);
  EXPECT_EQ(Significand(OneThird()), 0xAAAAAAAAAAAAA800u);
  LoadControlWord();
  EXPECT_EQ(Significand(OneThird()), 0xAAAAAAAAAAAAAAABu);
}

TEST_F(X87, MasksOnlyDenormalUnderflowAndInexact) {
  LoadControlWord();
  const std::uint16_t word = ControlWord();
  EXPECT_EQ(word & 0x3F, 0x32);      // IM, ZM, OM clear: raise; DM, UM, PM set: pass
  EXPECT_EQ(word & 0x0300, 0x0300);  // precision control: 64-bit significand
  EXPECT_EQ(word & 0x0C00, 0x0000);  // rounding: to nearest even
}

TEST_F(X87, APendingFlagDoesNotTrapOnceUnmasked) {
  // A zero-divide while masked leaves its flag set; unmasking it must not
  // turn the flag into a trap at the next x87 instruction.
  SetControlWord(0x037F);
  volatile long double zero = 0, one = 1;
  volatile long double infinite = one / zero;
  static_cast<void>(infinite);
  LoadControlWord();
  EXPECT_EQ(Significand(OneThird()), 0xAAAAAAAAAAAAAAABu);
}

}  // namespace
}  // namespace forms::win32
