#include "forms/win32/live_region.h"

#include <oleacc.h>

#include <map>
#include <string>

namespace forms::win32 {

namespace {

// Windows' documented values. mingw-w64's winuser.h defines
// EVENT_OBJECT_LIVEREGIONCHANGED only for _WIN32_WINNT >= 0x0602 (Windows 8),
// above the Windows 7 that this build targets; LiveSetting_Property_GUID is
// in none of its headers (docs/quirks.md: mingw-w64-live-region-names).
constexpr DWORD kEventObjectLiveRegionChanged = 0x8019;  // EVENT_OBJECT_LIVEREGIONCHANGED
constexpr GUID kLiveSettingProperty = {  // LiveSetting_Property_GUID
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;  // LiveSetting's Polite: spoken when the reader is idle
// Here rather than from uuid.lib, whose object holding them brings 40 KiB
// of other GUIDs along.
constexpr GUID kAccPropServicesClass = {  // CLSID_AccPropServices
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kAccPropServicesInterface = {  // IID_IAccPropServices
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};

using CoInitializeExFunction = HRESULT(WINAPI*)(void*, DWORD);
using CoUninitializeFunction = void(WINAPI*)();
using CoCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);

// COM comes from ole32, loaded by its system path on first use rather than
// imported: the program starts without it, and where it can't be loaded
// the display is simply no live region.
struct Com {
  HMODULE ole32 = nullptr;
  CoUninitializeFunction uninitialize = nullptr;
  bool initialised = false;  // this thread's CoInitializeEx, to be balanced
  IAccPropServices* services = nullptr;
  bool tried = false;
};

Com com;
// The windows told of a change, and whether the service annotated each.
std::map<HWND, bool> liveWindows;

template <class Function>
Function Entry(HMODULE module, const char* name) {
  // Through void (*)(): GetProcAddress's type fits no entry's own.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  wchar_t directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  return LoadLibraryW((std::wstring(directory, length) + L"\\" + name).c_str());
}

void Release() {
  if (com.services) com.services->Release();
  if (com.initialised) com.uninitialize();
  if (com.ole32) FreeLibrary(com.ole32);
  com = Com{};
}

// The accessibility property service, on this (the user-interface) thread's
// single-threaded apartment; nullptr when there is none.
IAccPropServices* Services() {
  if (com.tried) return com.services;
  com.tried = true;
  com.ole32 = LoadSystemLibrary(L"ole32.dll");
  if (!com.ole32) return nullptr;
  const auto initialize = Entry<CoInitializeExFunction>(com.ole32, "CoInitializeEx");
  com.uninitialize = Entry<CoUninitializeFunction>(com.ole32, "CoUninitialize");
  const auto create = Entry<CoCreateInstanceFunction>(com.ole32, "CoCreateInstance");
  if (!initialize || !com.uninitialize || !create) return nullptr;
  const HRESULT started = initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  com.initialised = SUCCEEDED(started);
  // RPC_E_CHANGED_MODE: COM is already running here in another apartment
  // model, which the service works in as well.
  if (!com.initialised && started != RPC_E_CHANGED_MODE) return nullptr;
  void* services = nullptr;
  if (FAILED(create(kAccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, kAccPropServicesInterface,
                    &services)))
    return nullptr;
  com.services = static_cast<IAccPropServices*>(services);
  return com.services;
}

bool Annotate(HWND window) {
  IAccPropServices* services = Services();
  if (!services) return false;
  VARIANT polite{};
  polite.vt = VT_I4;
  polite.lVal = kPolite;
  return SUCCEEDED(services->SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                         kLiveSettingProperty, polite));
}

}  // namespace

void TextChanged(HWND window) {
  if (!window) return;
  // Not while hidden, as at start-up: COM's 5 to 15 ms (under Wine) would
  // delay the first showing; a change while shown (the first tap) pays it.
  if (IsWindowVisible(window) && liveWindows.find(window) == liveWindows.end())
    liveWindows[window] = Annotate(window);
  NotifyWinEvent(kEventObjectLiveRegionChanged, window, OBJID_CLIENT, CHILDID_SELF);
}

void ForgetLiveRegion(HWND window) {
  const auto live = liveWindows.find(window);
  if (live == liveWindows.end()) return;
  if (live->second && com.services) {
    MSAAPROPID property = kLiveSettingProperty;
    com.services->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property,
                                 1);
  }
  liveWindows.erase(live);
  if (liveWindows.empty()) Release();
}

}  // namespace forms::win32
