// TApplication realised on Win32: a hidden application window that owns the
// main window and holds the task-bar button, the message loop, the title and
// the general error report.

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/application_title.h"
#include "forms/form_description.h"
#include "forms/win32/application_win32.h"
#include "forms/win32/decimal_separator_win32.h"
#include "forms/win32/native_window.h"
#include "forms/win32/running_marker.h"
#include "forms/win32/wide.h"
#include "forms/win32/window_failure.h"
#include "forms/win32/wine_task_bar.h"
#include "forms/win32/x87.h"
#include <windows.h>

namespace forms {

TApplication* Application = nullptr;

namespace {

// The installer finds a running copy's window by this class to close it
// (packaging/windows/running_copy.nsh): the two change together.
constexpr wchar_t kClassName[] = L"TApplication";
// Posted to itself: hand the activation on to the main window.
constexpr UINT kActivateMainForm = WM_APP + 1;

HWND applicationWindow = nullptr;
const MSG* dispatched = nullptr;  // by Run's loop

// The module's full path, whatever its length.
std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

HWND MainFormWindow() {
  const TForm* form = Application ? Application->MainForm() : nullptr;
  return form && form->Window() ? form->Window()->handle : nullptr;
}

// The show state the starter asked for.
int StartupShowState() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
}

bool IsMinimizedState(int show) {
  return show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE ||
         show == SW_FORCEMINIMIZE;
}

void RestoreApplication() {
  win32::CancelDeferredMinimize(applicationWindow);
  HWND main = MainFormWindow();
  if (main && IsIconic(main)) ShowWindow(main, SW_RESTORE);  // see DeferMinimize
  if (Application && Application->MainForm()) Application->MainForm()->Show();
  if (main) SetForegroundWindow(main);
  win32::OfferKeyboardAgain(applicationWindow);
}

LRESULT OnSysCommand(HWND window, WPARAM command, LPARAM position) {
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
      if (!win32::DeferMinimize(window, MainFormWindow())) win32::MinimizeApplication();
      return 0;
    case SC_RESTORE: {
      const LRESULT result = DefWindowProcW(window, WM_SYSCOMMAND, command, position);
      RestoreApplication();
      return result;
    }
    case SC_CLOSE:
      if (Application && Application->MainForm()) Application->MainForm()->Close();
      return 0;
  }
  return DefWindowProcW(window, WM_SYSCOMMAND, command, position);
}

LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      return OnSysCommand(window, wParam, lParam);
    case WM_CLOSE:
      if (Application && Application->MainForm()) Application->MainForm()->Close();
      return 0;
    case WM_SETFOCUS:
      // The button was clicked while the application was not minimised.
      PostMessageW(window, kActivateMainForm, 0, 0);
      return 0;
    case kActivateMainForm:
      // Foreground, not only active: the desktop's focus follows too.
      if (HWND main = MainFormWindow(); main && IsWindowVisible(main) && IsWindowEnabled(main))
        SetForegroundWindow(main);
      return 0;
    case WM_TIMER:
      if (win32::FinishDeferredMinimize(window, wParam)) return 0;
      break;
    case WM_SETTINGCHANGE:  // the same message as WM_WININICHANGE
      win32::RereadDecimalSeparator();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;  // nothing to save, so never refused
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The program's visible, enabled windows, now disabled: none takes input
// while the error box is open. The box's owner is left to the box.
std::vector<HWND> DisableOtherWindows(HWND owner) {
  struct Collect {
    HWND owner;
    std::vector<HWND> windows;
  } collect{owner, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto& c = *reinterpret_cast<Collect*>(data);
        if (window != c.owner && IsWindowVisible(window) && IsWindowEnabled(window))
          c.windows.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&collect));
  for (HWND window : collect.windows) EnableWindow(window, FALSE);
  return collect.windows;
}

}  // namespace

namespace win32 {

HWND ApplicationWindow() { return applicationWindow; }

void MinimizeApplication() {
  // The main window is hidden first, so the minimising window is the
  // application's, which has no size: nothing animates.
  if (HWND main = MainFormWindow()) ShowWindow(main, SW_HIDE);
  ShowWindow(applicationWindow, SW_MINIMIZE);
}

const MSG* DispatchedMessage() { return dispatched; }

}  // namespace win32

struct TApplication::Native {
  int show = SW_SHOWNORMAL;
};

TApplication::TApplication(int&, char**) : native_(std::make_unique<Native>()) {
  win32::LoadControlWord();
  Application = this;
  // The wide path, not the ANSI one: an OEM-to-ANSI conversion would corrupt
  // a path that is not OEM text, and ANSI loses what its code page lacks.
  title_ = TitleFromPath(win32::Utf8(ModulePath()), '\\');
  win32::HoldRunningMarker(win32::Wide(RunningMarkerPrefix), ModulePath());
  win32::ReadDecimalSeparator();
  native_->show = StartupShowState();

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  native::RegisterWindowClass(kClassName, ApplicationProc, 0, LoadIconW(instance, win32::kMainIcon));
  // No size, in the middle of the screen: it is only ever seen as its
  // task-bar button.
  applicationWindow = CreateWindowExW(
      0, kClassName, win32::Wide(title_).c_str(),
      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
      instance, nullptr);
  if (!applicationWindow) win32::FailWindow("the application window");
}

TApplication::~TApplication() {
  // Windows destroyed from here on are not the end of a running loop.
  Application = nullptr;
  forms_.clear();
  if (applicationWindow) DestroyWindow(applicationWindow);
  applicationWindow = nullptr;
}

void TApplication::Initialize() {}

void TApplication::ReportDescriptionError(const std::string& text) {
  // A window program has no console to say it on.
  MessageBoxW(applicationWindow, win32::Wide(text).c_str(), win32::Wide(title_).c_str(),
              MB_OK | MB_ICONSTOP);
}

void TApplication::Run() {
  // The main window first: its first picture does not wait for the button.
  const bool minimized = IsMinimizedState(native_->show);
  TForm* form = MainForm();
  if (!minimized && form) form->Show();
  // Its button appears; SetWindowPos, as ShowWindow's first call might
  // apply the starter's show state to this window of no size.
  SetWindowPos(applicationWindow, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (minimized)
    ShowWindow(applicationWindow, SW_SHOWMINNOACTIVE);  // the main window waits for the restore
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    dispatched = &message;
    DispatchMessageW(&message);
    dispatched = nullptr;
  }
}

void TApplication::ShowErrorBox(const std::string& text) {
  // Loaded again before the error is handled: the handler may have run code
  // (a DLL's) that changed it. HandleException opens one box at a time; while
  // it is open the box's owner chain is disabled, so no message of the
  // program's raises another.
  win32::LoadControlWord();
  if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  const HWND previous = GetActiveWindow();
  // MessageBoxW disables only its owner, the application window; the main
  // window is disabled here, so no input reaches a handler meanwhile.
  const std::vector<HWND> disabled = DisableOtherWindows(applicationWindow);
  // The wide box: the Japanese text shows whatever the ANSI code page is.
  MessageBoxW(applicationWindow, win32::Wide(text).c_str(), win32::Wide(title_).c_str(),
              MB_OK | MB_ICONSTOP);
  for (HWND window : disabled) EnableWindow(window, TRUE);
  if (previous && IsWindow(previous)) SetActiveWindow(previous);
}

}  // namespace forms
