// The window behind a control, for the Win32 realisation only.
#pragma once

#include "forms/click_tracker.h"
#include "forms/control.h"
#include <windows.h>

namespace forms::native {

class Window {
 public:
  explicit Window(TControl& control) : control_(control) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  TControl& Control() const { return control_; }

  HWND handle = nullptr;
  HFONT font = nullptr;  // the control's own, made at creation; deleted with it
  ClickTracker clicks;   // panels only

 private:
  TControl& control_;
};

// The Window passed to CreateWindowExW, stored with its handle at
// WM_NCCREATE; nullptr for the messages that come before it.
inline Window* Attached(HWND handle, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<Window*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    window->handle = handle;
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  return reinterpret_cast<Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

// At WM_NCDESTROY, the window's last message: the Window forgets its handle
// and the handle its Window, so that nothing after it reaches the control.
inline void Detach(Window& window) {
  SetWindowLongPtrW(window.handle, GWLP_USERDATA, 0);
  window.handle = nullptr;
}

// Registers a class of this program's windows; registering one again fails
// harmlessly.
inline void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, UINT style, HICON icon) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = icon;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

}  // namespace forms::native
