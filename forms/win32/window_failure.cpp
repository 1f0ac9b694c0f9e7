/*
 * Turns the calling thread's last error into one line on stderr, headed by the executable's file
 * name, and ends the process.
 */
#include "forms/win32/window_failure.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "forms/win32/wide.h"

namespace forms::win32 {

void FailWindow(const char* what) {
  // Read first, because the Windows calls below can overwrite the thread's last error.
  const DWORD error = GetLastError();
  wchar_t* message = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  // The pointer stays null when the system has no text for the code; the line then ends after the
  // number.
  std::string text = message ? Utf8(message) : "";
  if (message) LocalFree(message);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring_view name(path);
  name.remove_prefix(name.rfind(L'\\') + 1);  // npos + 1 is 0: the whole path
  std::fprintf(stderr, "%s: cannot create %s: error %lu%s%s\n", Utf8(name).c_str(), what,
               static_cast<unsigned long>(error), text.empty() ? "" : ", ", text.c_str());
  std::exit(1);
}

}  // namespace forms::win32
