#pragma once

#include <exception>

namespace tempo {

// The errors of the extended arithmetic. what() is UTF-8 and Japanese, as the
// program shows its run-time errors.

// A floating-point division by zero: "0 による浮動小数点数除算".
class EZeroDivide : public std::exception {
 public:
  const char* what() const noexcept override;
};

// A result beyond the largest finite extended value: "浮動小数点数オーバーフロー".
// No tempo comes near it; it stands where the hardware would give infinity.
class EOverflow : public std::exception {
 public:
  const char* what() const noexcept override;
};

}  // namespace tempo
