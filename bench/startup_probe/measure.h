// One measurement as the options ask for it, and its report line.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "bench/startup_probe/options.h"

namespace bench {

// Runs the program once on `display`: its first complete paint (or, with
// --reference, the picture it settles on, written to the reference file),
// its rest with --idle, its memory, and its end. Returns the key=value line.
std::string Measure(Display* display, Options& options);

}  // namespace bench
