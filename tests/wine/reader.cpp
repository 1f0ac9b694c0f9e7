// Reads the program's windows the way a Windows tool does, from inside the
// same Wine prefix, and prints what it finds as JSON lines for the tests.
//
//   reader window NAME      the top-level window by caption (or "class:NAME"): style,
//                           rects, owner (the task-bar window) and its text,
//                           the thread's focus, capture and active windows;
//                           then one line per child window (text, rect;
//                           a button's check state)
//   reader box NAME         the message boxes (#32770) of the process that
//                           owns that window: caption,
//                           static texts, buttons, which system icon it
//                           shows; and the foreground window
//   reader font FACE HEIGHT CHARSET   the metrics GDI gives that font
//   reader system           screen size, pixels per inch, locale separator
//   reader taskbar NAME minimize|restore|close
//                           what the task bar does on its button: sends
//                           WM_SYSCOMMAND to the window that owns NAME (the
//                           button's window), or to NAME when it has no owner
//   reader fpu NAME         the x87 control word of the window's thread
//   reader crash            dies of an access violation (a crash must end
//                           a program, not wait in a crash dialog)
//   reader events NAME SECONDS
//                           listens, out of context, to the live-region
//                           events of the process that owns that window:
//                           a "ready" line once listening, then one line per
//                           event (the window, its text and its accessible
//                           name and role as the event's object gives them),
//                           for SECONDS or until the window is gone
//   reader live NAME        per child window: its UI Automation LiveSetting,
//                           or why there is none, and its accessible name
//
// Exit status 0 when the window asked for was found, 1 when not, 2 on bad
// usage (or when it can't be DPI aware). Rects are in screen coordinates,
// in pixels: [left, top, right, bottom].
#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::string Quoted(const std::wstring& text) {
  std::string out = "\"";
  for (const char c : Utf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::wstring Text(HWND window) {
  // WM_GETTEXT across processes, bounded so a hung program can't stop us.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 2000, &copied);
  text.resize(copied);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

std::string Rect(const RECT& r) {
  return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

std::string ClientRect(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return Rect(r);
}

std::string Handle(HWND window) {
  return std::to_string(reinterpret_cast<ULONG_PTR>(window));
}

const char* Bool(bool value) { return value ? "true" : "false"; }

void Print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
}

std::string Common(HWND window) {
  RECT outer{};
  GetWindowRect(window, &outer);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  return "\"hwnd\":" + Handle(window) + ",\"class\":" + Quoted(ClassOf(window)) +
         ",\"text\":" + Quoted(Text(window)) + ",\"visible\":" + Bool(IsWindowVisible(window)) +
         ",\"enabled\":" + Bool(IsWindowEnabled(window)) + ",\"style\":" +
         std::to_string(static_cast<unsigned long>(style)) + ",\"rect\":" + Rect(outer) +
         ",\"client\":" + ClientRect(window);
}

// The pixels of a screen rect, or of an icon drawn on a background of one
// colour, as 32-bit BGRX rows.
std::vector<DWORD> Pixels(HDC source, int x, int y, int width, int height) {
  const HDC dc = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, width, height, source, x, y, SRCCOPY);
  GdiFlush();
  std::vector<DWORD> out(static_cast<const DWORD*>(bits),
                         static_cast<const DWORD*>(bits) + width * height);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return out;
}

std::vector<DWORD> IconOn(HICON icon, COLORREF background, int width, int height) {
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  const HBRUSH brush = CreateSolidBrush(background);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
  std::vector<DWORD> out = Pixels(dc, 0, 0, width, height);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return out;
}

// Which of the system's message-box icons a static icon control shows on the
// screen ("stop", "information", "warning", "question"), or "": each drawn
// here, its opaque pixels (the same on black and on white) compared with the
// control's. The handle can't be compared: each process has its own.
std::string SystemIcon(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return {};
  const HDC screen = GetDC(nullptr);
  const std::vector<DWORD> shown = Pixels(screen, r.left, r.top, width, height);
  ReleaseDC(nullptr, screen);
  const struct {
    LPCSTR id;
    const char* name;
  } icons[] = {{IDI_HAND, "stop"}, {IDI_ASTERISK, "information"},
               {IDI_EXCLAMATION, "warning"}, {IDI_QUESTION, "question"}};
  for (const auto& known : icons) {
    const HICON icon = LoadIconA(nullptr, known.id);
    const std::vector<DWORD> black = IconOn(icon, RGB(0, 0, 0), width, height);
    const std::vector<DWORD> white = IconOn(icon, RGB(255, 255, 255), width, height);
    size_t opaque = 0, same = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if ((black[i] & 0xFFFFFF) != (white[i] & 0xFFFFFF)) continue;
      ++opaque;
      if ((black[i] & 0xFFFFFF) == (shown[i] & 0xFFFFFF)) ++same;
    }
    if (opaque > 0 && same * 100 >= opaque * 95) return known.name;
  }
  return {};
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
  std::string line =
      "{\"kind\":\"child\"," + Common(child) + ",\"parent\":" + Handle(GetParent(child));
  if (ClassOf(child) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
    line += ",\"icon\":\"" + SystemIcon(child) + "\"";
  if (ClassOf(child) == L"Button") {
    // Whether a check box is ticked, as BM_GETCHECK tells any program.
    DWORD_PTR state = 0;
    SendMessageTimeoutW(child, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
    line += std::string(",\"checked\":") + Bool(state == BST_CHECKED);
  }
  Print(line + "}");
  return TRUE;
}

// "class:NAME" names the window by its class, anything else by its caption.
HWND FindMain(const std::wstring& name) {
  const std::wstring prefix = L"class:";
  if (name.rfind(prefix, 0) == 0) return FindWindowW(name.substr(prefix.size()).c_str(), nullptr);
  return FindWindowW(nullptr, name.c_str());
}

int ReadWindow(const std::wstring& caption) {
  const HWND window = FindMain(caption);
  if (!window) return 1;
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  const HWND owner = GetWindow(window, GW_OWNER);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  std::string line = "{\"kind\":\"window\"," + Common(window) +
                     ",\"pid\":" + std::to_string(pid) +
                     ",\"exstyle\":" + std::to_string(GetWindowLongW(window, GWL_EXSTYLE)) +
                     ",\"maximize_box\":" + Bool(style & WS_MAXIMIZEBOX) +
                     ",\"minimize_box\":" + Bool(style & WS_MINIMIZEBOX) +
                     ",\"sizing_frame\":" + Bool(style & WS_THICKFRAME) +
                     ",\"system_menu\":" + Bool(style & WS_SYSMENU) +
                     ",\"iconic\":" + Bool(IsIconic(window)) +
                     ",\"foreground\":" + Bool(GetForegroundWindow() == window);
  // Which of the program's windows hold the focus and the mouse capture.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui)) {
    line += ",\"focus\":" + Handle(gui.hwndFocus) + ",\"capture\":" + Handle(gui.hwndCapture) +
            ",\"active\":" + Handle(gui.hwndActive);
  }
  if (owner) {
    line += ",\"owner\":{" + Common(owner) +
            ",\"exstyle\":" + std::to_string(GetWindowLongW(owner, GWL_EXSTYLE)) +
            ",\"iconic\":" + Bool(IsIconic(owner)) + "}";
  } else {
    line += ",\"owner\":null";
  }
  Print(line + "}");
  EnumChildWindows(window, PrintChild, 0);
  return 0;
}

struct BoxSearch {
  DWORD pid;
  std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBox(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<BoxSearch*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->pid && ClassOf(window) == L"#32770") search->boxes.push_back(window);
  return TRUE;
}

int ReadBoxes(const std::wstring& caption) {
  const HWND main = FindMain(caption);
  if (!main) return 1;
  BoxSearch search{0, {}};
  GetWindowThreadProcessId(main, &search.pid);
  EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&search));
  for (const HWND box : search.boxes) {
    Print("{\"kind\":\"box\"," + Common(box) + ",\"owner\":" + Handle(GetWindow(box, GW_OWNER)) +
          ",\"main_enabled\":" + Bool(IsWindowEnabled(main)) + "}");
    EnumChildWindows(box, PrintChild, 0);
  }
  const HWND foreground = GetForegroundWindow();
  Print("{\"kind\":\"foreground\",\"hwnd\":" + Handle(foreground) + ",\"main\":" + Handle(main) +
        ",\"text\":" + Quoted(foreground ? Text(foreground) : L"") + "}");
  return search.boxes.empty() ? 1 : 0;
}

int ReadFont(const std::wstring& face, int height, int charset) {
  const HDC dc = GetDC(nullptr);
  const HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 static_cast<DWORD>(charset), OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                 face.c_str());
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  wchar_t chosen[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, chosen);
  SIZE zero{}, w{}, reset{};
  GetTextExtentPoint32W(dc, L"0", 1, &zero);
  GetTextExtentPoint32W(dc, L"W", 1, &w);
  GetTextExtentPoint32W(dc, L"Reset", 5, &reset);
  // Whether the face draws the error text's kanji, or an empty box.
  WORD glyph = 0;
  GetGlyphIndicesW(dc, L"\x6D6E", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
  Print("{\"kind\":\"font\",\"face\":" + Quoted(chosen) + ",\"tm_height\":" +
        std::to_string(metrics.tmHeight) + ",\"zero\":[" + std::to_string(zero.cx) + "," +
        std::to_string(zero.cy) + "],\"w\":[" + std::to_string(w.cx) + "," +
        std::to_string(w.cy) + "],\"reset\":[" + std::to_string(reset.cx) + "," +
        std::to_string(reset.cy) + "],\"kanji\":" + Bool(glyph != 0xFFFF) + "}");
  DeleteObject(SelectObject(dc, old));
  ReleaseDC(nullptr, dc);
  return 0;
}

int ReadSystem() {
  const HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  wchar_t separator[8] = {};
  GetLocaleInfoW(GetThreadLocale(), LOCALE_SDECIMAL, separator, 8);
  std::string colours;
  for (const int index : {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_WINDOWTEXT}) {
    const COLORREF c = GetSysColor(index);
    colours += (colours.empty() ? "[" : ",") + std::string("[") + std::to_string(GetRValue(c)) +
               "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c)) + "]";
  }
  Print("{\"kind\":\"system\",\"screen\":[" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "," +
        std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "],\"dpi\":" + std::to_string(dpi) +
        ",\"separator\":" + Quoted(separator) + ",\"thread_locale\":" +
        std::to_string(GetThreadLocale()) + ",\"user_locale\":" +
        std::to_string(GetUserDefaultLCID()) + ",\"ansi_code_page\":" +
        std::to_string(GetACP()) + ",\"colours\":" + colours + "]}");
  return 0;
}

// Each monitor as Windows has it: its rect, whether it is the primary, and
// its own DPI as a per-monitor aware thread reads it (null where this
// Windows or Wine has no GetDpiForMonitor).
int ReadMonitors() {
  using ContextSetter = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
  using DpiReader = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  const auto set_context = reinterpret_cast<ContextSetter>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
  const HMODULE shcore = LoadLibraryW(L"shcore.dll");
  const auto dpi_of = shcore ? reinterpret_cast<DpiReader>(reinterpret_cast<void*>(
                                   GetProcAddress(shcore, "GetDpiForMonitor")))
                             : nullptr;
  std::vector<HMONITOR> monitors;
  EnumDisplayMonitors(nullptr, nullptr, [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
    reinterpret_cast<std::vector<HMONITOR>*>(list)->push_back(monitor);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&monitors));
  for (const HMONITOR monitor : monitors) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    std::string dpi = "null";
    if (set_context && dpi_of) {
      const DPI_AWARENESS_CONTEXT before = set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
      UINT x = 0, y = 0;
      if (SUCCEEDED(dpi_of(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y))) dpi = std::to_string(y);
      set_context(before);
    }
    Print("{\"kind\":\"monitor\",\"rect\":" + Rect(info.rcMonitor) + ",\"primary\":" +
          ((info.dwFlags & MONITORINFOF_PRIMARY) ? "true" : "false") + ",\"dpi\":" + dpi + "}");
  }
  if (shcore) FreeLibrary(shcore);
  return 0;
}

int TaskBar(const std::wstring& name, const std::wstring& action) {
  const HWND window = FindMain(name);
  if (!window) return 1;
  WPARAM command = 0;
  if (action == L"minimize") command = SC_MINIMIZE;
  else if (action == L"restore") command = SC_RESTORE;
  else if (action == L"close") command = SC_CLOSE;
  else return 2;
  const HWND owner = GetWindow(window, GW_OWNER);
  PostMessageW(owner ? owner : window, WM_SYSCOMMAND, command, 0);
  return 0;
}

// The x87 control word of the thread that owns the window, as a debugger
// reads it: the thread stopped for a moment, its floating-point context read.
int ReadFpu(const std::wstring& name) {
  const HWND window = FindMain(name);
  if (!window) return 1;
  const DWORD id = GetWindowThreadProcessId(window, nullptr);
  const HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SUSPEND_RESUME, FALSE, id);
  if (!thread) return 1;
  CONTEXT context{};
  context.ContextFlags = CONTEXT_FLOATING_POINT;
  bool read = false;
  if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
    read = GetThreadContext(thread, &context);
    ResumeThread(thread);
  }
  CloseHandle(thread);
  if (!read) return 1;
  Print("{\"kind\":\"fpu\",\"control_word\":" + std::to_string(context.FltSave.ControlWord) +
        ",\"mxcsr\":" + std::to_string(context.MxCsr) + "}");
  return 0;
}

// The event's number from winuser.h (the reader is built for the headers'
// default Windows, 10), not the program's own copy, so the two are checked
// against each other. The property's, UIA_LiveSettingPropertyId, is Windows'
// documented value: its header declares the whole UI Automation client.
constexpr DWORD kEventObjectLiveRegionChanged = EVENT_OBJECT_LIVEREGIONCHANGED;
constexpr LONG kLiveSettingPropertyId = 30135;

std::wstring TakeString(BSTR text) {
  std::wstring out = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return out;
}

// The accessible name and role of an accessible object's child, as JSON
// fields; null where the object gives none.
std::string Accessible(IAccessible* accessible, VARIANT child) {
  BSTR name = nullptr;
  const bool named = SUCCEEDED(accessible->get_accName(child, &name)) && name;
  VARIANT role{};
  const bool hasRole = SUCCEEDED(accessible->get_accRole(child, &role)) && role.vt == VT_I4;
  return ",\"name\":" + (named ? Quoted(TakeString(name)) : std::string("null")) +
         ",\"role\":" + (hasRole ? std::to_string(role.lVal) : std::string("null"));
}

std::string AccessibleOfEvent(HWND window, LONG object, LONG child) {
  IAccessible* accessible = nullptr;
  VARIANT which{};
  if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                       static_cast<DWORD>(child), &accessible, &which)) ||
      !accessible)
    return ",\"name\":null,\"role\":null";
  const std::string out = Accessible(accessible, which);
  accessible->Release();
  VariantClear(&which);
  return out;
}

void CALLBACK OnLiveRegionChanged(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                                  DWORD, DWORD time) {
  Print("{\"kind\":\"event\",\"event\":" + std::to_string(event) + ",\"hwnd\":" +
        Handle(window) + ",\"object\":" + std::to_string(object) + ",\"child\":" +
        std::to_string(child) + ",\"time\":" + std::to_string(time) + ",\"text\":" +
        Quoted(Text(window)) + AccessibleOfEvent(window, object, child) + "}");
  std::fflush(stdout);
}

int ListenToEvents(const std::wstring& name, int seconds) {
  const HWND main = FindMain(name);
  if (!main) return 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Out of context: the events come to this thread as messages, so it
  // pumps them; the program is not touched.
  const HWINEVENTHOOK hook =
      SetWinEventHook(kEventObjectLiveRegionChanged, kEventObjectLiveRegionChanged, nullptr,
                      OnLiveRegionChanged, pid, 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) return 1;
  Print("{\"kind\":\"ready\",\"pid\":" + std::to_string(pid) + "}");
  std::fflush(stdout);
  const ULONGLONG end = GetTickCount64() + 1000ull * static_cast<ULONGLONG>(seconds);
  while (IsWindow(main)) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end) break;
    const auto wait = static_cast<DWORD>(std::min<ULONGLONG>(end - now, 100));
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  UnhookWinEvent(hook);
  CoUninitialize();
  return 0;
}

using UiaNodeFromHandleFunction = HRESULT(WINAPI*)(HWND, void**);
using UiaGetPropertyValueFunction = HRESULT(WINAPI*)(void*, LONG, VARIANT*);
using UiaNodeReleaseFunction = BOOL(WINAPI*)(void*);
using UiaGetReservedNotSupportedValueFunction = HRESULT(WINAPI*)(IUnknown**);

template <class Function>
Function Entry(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

struct Uia {
  UiaNodeFromHandleFunction nodeFromHandle = nullptr;
  UiaGetPropertyValueFunction propertyValue = nullptr;
  UiaNodeReleaseFunction release = nullptr;
  IUnknown* notSupported = nullptr;
};

// What UI Automation says of a window's LiveSetting, as JSON fields.
std::string LiveSetting(const Uia& uia, HWND window) {
  if (!uia.nodeFromHandle || !uia.propertyValue || !uia.release)
    return ",\"live_setting\":null,\"uia\":\"no UI Automation\"";
  void* node = nullptr;
  HRESULT result = uia.nodeFromHandle(window, &node);
  if (FAILED(result) || !node)
    return ",\"live_setting\":null,\"uia\":\"no node: " + std::to_string(result) + "\"";
  VARIANT value{};
  result = uia.propertyValue(node, kLiveSettingPropertyId, &value);
  std::string out;
  if (FAILED(result))
    out = ",\"live_setting\":null,\"uia\":\"failed: " + std::to_string(result) + "\"";
  else if (value.vt == VT_I4)
    out = ",\"live_setting\":" + std::to_string(value.lVal) + ",\"uia\":\"value\"";
  else if (value.vt == VT_UNKNOWN && value.punkVal == uia.notSupported)
    out = ",\"live_setting\":null,\"uia\":\"not supported\"";
  else
    out = ",\"live_setting\":null,\"uia\":\"type " + std::to_string(value.vt) + "\"";
  VariantClear(&value);
  uia.release(node);
  return out;
}

int ReadLive(const std::wstring& name) {
  const HWND main = FindMain(name);
  if (!main) return 1;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Loaded here, not imported: mingw-w64 has no import library for it.
  const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
  Uia uia;
  if (core) {
    uia.nodeFromHandle = Entry<UiaNodeFromHandleFunction>(core, "UiaNodeFromHandle");
    uia.propertyValue = Entry<UiaGetPropertyValueFunction>(core, "UiaGetPropertyValue");
    uia.release = Entry<UiaNodeReleaseFunction>(core, "UiaNodeRelease");
    const auto reserved = Entry<UiaGetReservedNotSupportedValueFunction>(
        core, "UiaGetReservedNotSupportedValue");
    if (reserved) reserved(&uia.notSupported);
  }
  std::vector<HWND> children;
  EnumChildWindows(
      main,
      [](HWND child, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  for (const HWND child : children) {
    std::string line = "{\"kind\":\"live\",\"hwnd\":" + Handle(child) +
                       ",\"text\":" + Quoted(Text(child)) + LiveSetting(uia, child);
    IAccessible* accessible = nullptr;
    const HRESULT hr = AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible,
                                             reinterpret_cast<void**>(&accessible));
    line += ",\"msaa_hr\":" + std::to_string(hr);
    if (SUCCEEDED(hr) && accessible) {
      VARIANT self{};
      self.vt = VT_I4;
      self.lVal = CHILDID_SELF;
      line += Accessible(accessible, self);
      accessible->Release();
    }
    Print(line + "}");
  }
  CoUninitialize();
  return 0;
}

int Usage() {
  std::fputs("usage: reader window NAME | box NAME | font FACE HEIGHT CHARSET | system |\n"
      "       monitors |\n"
      "       taskbar NAME minimize|restore|close | fpu NAME | crash |\n"
      "       events NAME SECONDS | live NAME\n",
             stderr);
  return 2;
}

}  // namespace

int main() {
  // System DPI aware, as the program's manifest makes the program: else a
  // Wine that scales as Windows does (10 does, 8 doesn't) shows the reader
  // a 96 dpi screen and rects that are not the X windows' pixels.
  if (!SetProcessDPIAware()) {
    std::fprintf(stderr, "reader: SetProcessDPIAware failed\n");
    return 2;
  }
  // Arguments as wide characters: captions and faces are not ANSI text.
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args || count < 2) return Usage();
  const std::wstring command = args[1];
  int status = 2;
  if (command == L"window" && count == 3) status = ReadWindow(args[2]);
  else if (command == L"box" && count == 3) status = ReadBoxes(args[2]);
  else if (command == L"font" && count == 5)
    status = ReadFont(args[2], _wtoi(args[3]), _wtoi(args[4]));
  else if (command == L"system" && count == 2) status = ReadSystem();
  else if (command == L"monitors" && count == 2) status = ReadMonitors();
  else if (command == L"taskbar" && count == 4) status = TaskBar(args[2], args[3]);
  else if (command == L"fpu" && count == 3) status = ReadFpu(args[2]);
  else if (command == L"events" && count == 4) status = ListenToEvents(args[2], _wtoi(args[3]));
  else if (command == L"live" && count == 3) status = ReadLive(args[2]);
  else if (command == L"crash" && count == 2)
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  else return Usage();
  std::fflush(stdout);
  LocalFree(args);
  return status;
}
