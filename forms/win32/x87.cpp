/*
 * Reads and writes the x87 control word through inline assembly, volatile so that the compiler
 * keeps each access.
 */
#include "forms/win32/x87.h"

namespace forms::win32 {

void SetControlWord(std::uint16_t word) {
  asm volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

void LoadControlWord() { SetControlWord(kControlWord); }

std::uint16_t ControlWord() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

}  // namespace forms::win32
