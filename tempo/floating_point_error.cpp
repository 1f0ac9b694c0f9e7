/*
 * Supplies the error messages as string literals, so what() allocates nothing.
 */
#include "tempo/floating_point_error.h"

namespace tempo {

const char* EZeroDivide::what() const noexcept { return "0 による浮動小数点数除算"; }

const char* EOverflow::what() const noexcept { return "浮動小数点数オーバーフロー"; }

}  // namespace tempo
