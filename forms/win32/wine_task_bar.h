// The two steps, one as the task-bar button minimises and one as it
// restores, that keep the strip active after one click on that button under
// Wine on an X desktop, where the window manager, not the program, moves the
// keyboard between windows. Elsewhere each does nothing and the application
// window minimises and restores as on Windows
// (docs/quirks.md: wine-task-bar-minimise, wine-task-bar-restore).
#pragma once

#include <windows.h>

namespace forms::win32 {

// The window manager has minimised the application window (its task-bar
// button) and left the main window, still shown, with the keyboard. Under
// Wine the main window is minimised now and hidden a moment later (the
// application window's timer), and the answer is true; elsewhere nothing is
// done and the answer is false: the caller minimises the application itself.
bool DeferMinimize(HWND application, HWND main);

// The application window's WM_TIMER: true when it was the deferred
// minimise's, which it then finishes by minimising the application.
bool FinishDeferredMinimize(HWND application, WPARAM timer);

// A restore drops a deferred minimise that has not finished.
void CancelDeferredMinimize(HWND application);

// After a restore has shown the main window again: under Wine the
// application window is withdrawn and mapped again, so the window manager
// offers it the keyboard once more and it passes it on.
void OfferKeyboardAgain(HWND application);

}  // namespace forms::win32
