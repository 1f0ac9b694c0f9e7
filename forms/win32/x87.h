// The x87 control word, where mingw-w64's long double arithmetic runs.
#pragma once

#include <cstdint>

namespace forms::win32 {

// The program's floating-point convention: extended precision (64-bit
// significand), round to nearest even; invalid operation, division by zero
// and overflow raise, denormal operands, underflow and inexact results pass.
// The tempo does not depend on it: it is computed in software
// (tempo/extended.h), which finds its own divisions by zero. The word holds
// the convention for whatever x87 arithmetic does run in the process: the
// run-time's long double code (its printf, ldexpl) and a DLL's. Double and
// float run in SSE, which this word does not govern.
inline constexpr std::uint16_t kControlWord = 0x1332;
// Bit 6 is reserved and reads back as one.
inline constexpr std::uint16_t kReservedBits = 0x0040;

// Clears pending exception flags (which the unmasking would otherwise turn
// into a trap at the next x87 instruction) and loads kControlWord with fldcw:
// _control87 takes the run-time's abstract flags and, on x86-64, leaves the
// x87 alone. A DLL loaded into the process may have changed the word.
void LoadControlWord();

// The word in force (fnstcw).
std::uint16_t ControlWord();

// Loads any word, as a DLL might; for tests.
void SetControlWord(std::uint16_t word);

}  // namespace forms::win32
