#include "forms/win32/wine_task_bar.h"

#include "forms/win32/application_win32.h"

namespace forms::win32 {

namespace {

// Once, after a minimise that the window manager began under Wine.
constexpr UINT_PTR kHideMainFormTimer = 1;
constexpr UINT kHideMainFormDelay = 300;  // ms

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace

bool DeferMinimize(HWND application, HWND main) {
  // Withdrawn at once, the main window would leave the window manager naming
  // it the active window, and the next click on the button would not
  // restore. Minimised first, it gives the keyboard back; hidden a moment
  // later (docs/quirks.md: wine-task-bar-minimise).
  if (!UnderWine() || !main || !IsWindowVisible(main)) return false;
  ShowWindow(main, SW_SHOWMINNOACTIVE);
  SetTimer(application, kHideMainFormTimer, kHideMainFormDelay, nullptr);
  return true;
}

bool FinishDeferredMinimize(HWND application, WPARAM timer) {
  if (timer != kHideMainFormTimer) return false;
  KillTimer(application, kHideMainFormTimer);
  MinimizeApplication();
  return true;
}

void CancelDeferredMinimize(HWND application) { KillTimer(application, kHideMainFormTimer); }

void OfferKeyboardAgain(HWND application) {
  // The window manager offered the keyboard to this window as it restored
  // it, before it had mapped the main window again, so the main window could
  // not take it, and nothing asks again. Withdrawn and mapped again after the
  // main window, this window is offered it once more, as at the start, and
  // passes it on (docs/quirks.md: wine-task-bar-restore).
  if (!UnderWine()) return;
  constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(application, nullptr, 0, 0, 0, 0, flags | SWP_HIDEWINDOW);
  SetWindowPos(application, nullptr, 0, 0, 0, 0, flags | SWP_SHOWWINDOW);
}

}  // namespace forms::win32
