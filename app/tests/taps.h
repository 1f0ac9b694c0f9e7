#pragma once

// The clock of the Windows main-window tests. This test program defines
// forms::GetTickCount() itself (taps.cpp), so the linker never takes the
// system's from the forms library: a key message then reads exactly the tick
// the test set, through the form's own path (message, KeyDownClock, form).
// With the system's tick count a test could only hope that no tick began
// during a message, which a loaded machine often breaks; the real clock is
// checked by forms_test under Wine and by the end-to-end tests.

#include <cstdint>

namespace unit1_test {

// What forms::GetTickCount() answers from now on.
void SetTick(std::uint32_t tick);

}  // namespace unit1_test
