#pragma once

#include <string>

// The tempo text as it was computed before the software extended type: the
// 18-digit product taken in the x87's own long double. Kept only to measure
// the software type against it; x87 builds only.
std::string X87FormatTempo(long double value);
