#include "forms/win32/running_marker.h"

#include <windows.h>

namespace forms::win32 {

std::wstring RunningMarkerName(std::wstring_view program, const std::wstring& program_path) {
  const std::wstring prefix = L"Local\\" + std::wstring(program) + L":";
  // The longest name CreateMutexW takes: MAX_PATH characters with the NUL.
  const size_t folder_length = MAX_PATH - 1 - prefix.size();
  std::wstring folder = program_path.substr(0, program_path.rfind(L'\\') + 1);
  // The same folder by any of its names: 8.3 short names and case are
  // Windows' spellings of one path.
  std::wstring long_form(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetLongPathNameW(folder.c_str(), long_form.data(), static_cast<DWORD>(long_form.size()));
    if (length == 0) break;  // gone or unreadable: the name as given
    if (length < long_form.size()) {
      folder.assign(long_form.data(), length);
      break;
    }
    long_form.resize(length);
  }
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  if (!folder.empty()) CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
  for (wchar_t& c : folder)
    if (c == L'\\') c = L'/';
  if (folder.size() > folder_length) folder.erase(0, folder.size() - folder_length);
  return prefix + folder;
}

void HoldRunningMarker(std::wstring_view program, const std::wstring& program_path) {
  // Never closed: Windows closes it when the process ends.
  CreateMutexW(nullptr, FALSE, RunningMarkerName(program, program_path).c_str());
}

}  // namespace forms::win32
