// TForm realised as a top-level window owned by the application's window.

#include "forms/application.h"
#include "forms/panel.h"
#include "forms/placement.h"
#include "forms/tick.h"
#include "forms/win32/application_win32.h"
#include "forms/win32/graphics_win32.h"
#include "forms/win32/native_window.h"
#include "forms/win32/wide.h"
#include "forms/win32/window_failure.h"
#include <windows.h>

namespace forms {

namespace {

TShiftState ShiftState() {
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  return shift;
}

// When the key went down: the queued message's time, on the tick count's
// clock, each auto-repeat with its own. A key-down sent with SendMessage was
// never queued and has none; GetMessageTime() would tell of some earlier
// message.
std::uint32_t KeyDownTick(HWND window, UINT message, WPARAM key, LPARAM flags) {
  const MSG* queued = win32::DispatchedMessage();
  const bool own = queued && queued->hwnd == window && queued->message == message &&
                   queued->wParam == key && !InSendMessage();
  const KeyDownClock::Press press{
      window,
      {static_cast<int>(key), static_cast<std::uint32_t>(HIWORD(flags) & 0x1FF)},
      own ? static_cast<std::uint32_t>(queued->time) : 0};
  return Application->KeyDownTimes().TickOf(press, GetTickCount());
}

// The form's key codes are Windows' own.
static_assert(kVkSpace == VK_SPACE);

LRESULT OnKeyDown(TForm& form, HWND window, UINT message, WPARAM key, LPARAM flags) {
  // A minimised strip takes no taps. Windows hides it at once, but under
  // Wine it stays shown, iconic and with the keyboard, until the deferred
  // minimise hides it (docs/quirks.md: wine-task-bar-minimise).
  if (IsIconic(window)) return DefWindowProcW(window, message, key, flags);
  // Every key-down, auto-repeats too, whatever the modifiers; the key then
  // goes on as it would have (Alt+Space opens the system menu), unless the
  // form says it is to get no further processing.
  if (!form.KeyDown(static_cast<std::uint16_t>(key), ShiftState(),
                    KeyDownTick(window, message, key, flags)))
    return 0;
  return DefWindowProcW(window, message, key, flags);
}

LRESULT OnSysCommand(HWND window, WPARAM command, LPARAM position) {
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
      win32::MinimizeApplication();
      return 0;
    case SC_MAXIMIZE:
      return 0;  // a fixed strip; the menu shows the item greyed
  }
  return DefWindowProcW(window, WM_SYSCOMMAND, command, position);
}

LRESULT OnEraseBackground(const TForm& form, HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  const HBRUSH brush = CreateSolidBrush(win32::ToColorRef(form.Color));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  return 1;
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  native::Window* attached = native::Attached(window, message, lParam);
  if (!attached) return DefWindowProcW(window, message, wParam, lParam);
  TForm& form = static_cast<TForm&>(attached->Control());
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return OnKeyDown(form, window, message, wParam, lParam);
    case WM_SYSCOMMAND:
      return OnSysCommand(window, wParam, lParam);
    case WM_ERASEBKGND:
      return OnEraseBackground(form, window, reinterpret_cast<HDC>(wParam));
    case WM_DESTROY:
      if (Application && Application->MainForm() == &form) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      native::Detach(*attached);
      return DefWindowProcW(window, message, wParam, lParam);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

DWORD StyleOf(const TForm& form) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (form.BorderIcons & biSystemMenu) style |= WS_SYSMENU;
  if (form.BorderIcons & biMinimize) style |= WS_MINIMIZEBOX;
  if (form.BorderStyle == TFormBorderStyle::bsSizeable) style |= WS_THICKFRAME;
  if (form.HasMaximizeButton()) style |= WS_MAXIMIZEBOX;
  return style;
}

}  // namespace

TForm::~TForm() {
  if (window_ && window_->handle) DestroyWindow(window_->handle);
  delete window_;
}

int TForm::ScreenPixelsPerInch() const {
  // The system's, as the manifest declares the program DPI aware.
  const HDC screen = GetDC(nullptr);
  const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return ppi > 0 ? ppi : 96;
}

int TForm::MeasureTextHeight(const TFont& font) const {
  const HDC screen = GetDC(nullptr);
  const HFONT measured = win32::CreateFontFor(font);
  const HGDIOBJ old = SelectObject(screen, measured);
  const int height = win32::TextExtent(screen, L"0", 1).cy;
  SelectObject(screen, old);
  DeleteObject(measured);
  ReleaseDC(nullptr, screen);
  return height;
}

void TForm::CreateWindowHandle() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const std::wstring className = win32::Wide(ClassName());
  native::RegisterWindowClass(className.c_str(), FormProc, 0, LoadIconW(instance, win32::kMainIcon));

  const DWORD style = StyleOf(*this);
  RECT outer{0, 0, ClientWidth, ClientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  window_ = new native::Window(*this);
  if (!CreateWindowExW(0, className.c_str(), win32::Wide(Caption).c_str(), style, Left, Top,
                       outer.right - outer.left, outer.bottom - outer.top,
                       win32::ApplicationWindow(), nullptr, instance, window_))
    win32::FailWindow("the main window");
  CreateChildWindows(*this);
}

void TForm::Show() {
  if (!window_ || !window_->handle) return;
  const HWND window = window_->handle;
  if (!shown_) {
    shown_ = true;
    if (Position == TPosition::poScreenCenter) {
      RECT outer;
      GetWindowRect(window, &outer);
      const TPoint place =
          CentredPlace({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
                       outer.right - outer.left, outer.bottom - outer.top);
      SetWindowPos(window, nullptr, place.X, place.Y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Shown and activated through SetWindowPos rather than ShowWindow, which on
  // its first call may put the starter's show state in place of the one it is
  // given: that state is the application's to apply (to itself).
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  UpdateWindow(window);
}

void TForm::Close() {
  if (window_ && window_->handle) SendMessageW(window_->handle, WM_CLOSE, 0, 0);
}

}  // namespace forms
