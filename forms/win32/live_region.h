// A window whose text changes while nobody moves the focus to it, such as
// the tempo display, is a live region: Narrator and NVDA speak its new text
// when told that it changed, which they don't for a plain name change.
#pragma once

#include <windows.h>

namespace forms::win32 {

// The window's text has just changed. The first time while it is shown, the
// window is made a polite live region (its LiveSetting annotated through
// the accessibility property service); every time,
// EVENT_OBJECT_LIVEREGIONCHANGED is raised for it. Where COM or the
// service is missing or refuses, the window is not annotated and nothing
// else changes: the event is still raised, and its text stays readable as
// the window text.
void TextChanged(HWND window);

// Before the window is destroyed: takes its annotation off. The service is
// let go when no annotated window is left.
void ForgetLiveRegion(HWND window);

}  // namespace forms::win32
