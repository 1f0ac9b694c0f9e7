#pragma once

namespace forms::posix {

// Reads the separator from the environment's numeric locale (LC_ALL, then
// LC_NUMERIC, then LANG; the first one set and not empty, else "C") without
// touching the process's or the thread's locale, and sets it for the tempo
// text. A locale that can't be loaded, or whose separator isn't exactly one
// character, gives ".". Called at start-up and again when the user's settings
// change.
void ReadDecimalSeparator();

}  // namespace forms::posix
