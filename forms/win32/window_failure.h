#pragma once

namespace forms::win32 {

// The program can't go on without a window it needs: says so on stderr, with
// the system's error text (where a starter from a console sees it; with no
// windows there is nothing to show a box on), and ends with status 1:
//   "bpmcounter.exe: cannot create the main window: error 1400, Invalid window handle."
[[noreturn]] void FailWindow(const char* what);

}  // namespace forms::win32
