
#include "forms/tick.h"
#include <windows.h>

namespace forms {

// The system's tick, in its 10-16 ms steps on Windows (1 ms under Wine).
std::uint32_t GetTickCount() { return ::GetTickCount(); }

}  // namespace forms
