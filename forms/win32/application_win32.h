// What the form's window needs of the application's, inside the Win32
// realisation.
#pragma once

#include <windows.h>

namespace forms::win32 {

inline constexpr wchar_t kMainIcon[] = L"MAINICON";

// The hidden window that owns the main window and holds the task-bar button.
HWND ApplicationWindow();

// Hides the main window and minimises the application to its button.
void MinimizeApplication();

// The queued message that the application's loop is dispatching, or null. A
// message sent (SendMessage) rather than queued never is one.
const MSG* DispatchedMessage();

}  // namespace forms::win32
