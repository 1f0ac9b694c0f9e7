// The mark that a copy of the program runs from a folder, for the installer
// and the uninstaller, which must not replace or remove a running program.
//
// A named mutex in the session's namespace (Local\: a per-user install is
// seen from the user's own session), held until the process ends, whatever
// way it ends. Its name is the program's (forms::RunningMarkerPrefix), then
// the folder's, long form, upper case, with "/" for "\", which a mutex name
// can't hold past its namespace:
//   C:\Users\Ann\AppData\Local\Programs\BPM Counter\bpmcounter.exe
//   -> "Local\BpmCounter:C:/USERS/ANN/APPDATA/LOCAL/PROGRAMS/BPM COUNTER"
// A name holds at most MAX_PATH - 1 characters, so of a longer folder only
// its last ones count (two folders that differ only in their first ones
// would share a name). The installer builds the same name from its folder,
// with the same calls (packaging/windows/running_copy.nsh).
#pragma once

#include <string>
#include <string_view>

namespace forms::win32 {

// The marker's name for the program of that name at that path (the folder
// is the path up to its last "\").
std::wstring RunningMarkerName(std::wstring_view program, const std::wstring& program_path);

// Creates the marker for the program of that name at that path and keeps it
// for the process's life. Where it can't (the name taken by another kind of object),
// the program runs unmarked: the marker guards an install, not the program.
void HoldRunningMarker(std::wstring_view program, const std::wstring& program_path);

}  // namespace forms::win32
