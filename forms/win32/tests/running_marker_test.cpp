/*
 * Checks how a program name and a module path become a mutex name, and that the mutex of that name
 * exists once it is held. The naming tests compare strings and create no mutex; those on drive Q:
 * need no such folder, since a path that can't be looked up is used as given. The short-name test
 * needs a real directory, so it makes one under the temporary folder and removes it at the end.
 * The last test leaves its mutex open in the test process.
 */
#include "forms/win32/running_marker.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace forms::win32 {
namespace {

constexpr wchar_t kProgram[] = L"BpmCounter";

std::wstring TempFolder() {
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH, buffer);
  return std::wstring(buffer, length);  // ends in "\"
}

TEST(RunningMarkerName, IsTheFolderInUpperCaseWithSlashes) {
  struct Case {
    const wchar_t* path;
    const wchar_t* name;
  };
  // Folders that don't exist keep their spelling but for the case.
  const Case cases[] = {
      {L"Q:\\Users\\Ann\\Programs\\BPM Counter\\bpmcounter.exe",
       L"Local\\BpmCounter:Q:/USERS/ANN/PROGRAMS/BPM COUNTER"},
      {L"q:\\users\\ann\\programs\\bpm counter\\BPMCOUNTER.EXE",
       L"Local\\BpmCounter:Q:/USERS/ANN/PROGRAMS/BPM COUNTER"},
      // Another folder, another name: the name is per folder.
      {L"Q:\\portable\\bpmcounter.exe", L"Local\\BpmCounter:Q:/PORTABLE"},
      {L"Q:\\bpmcounter.exe", L"Local\\BpmCounter:Q:"},
      // Letters beyond ASCII are upper-cased too (Windows' own case rule).
      {L"Q:\\\u00e9t\u00e9\\bpmcounter.exe", L"Local\\BpmCounter:Q:/\u00c9T\u00c9"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunningMarkerName(kProgram, c.path), c.name) << c.path;
}

TEST(RunningMarkerName, OfALongFolderKeepsItsLastCharactersWithinMaxPath) {
  // 4 + 61 * 4 = 248 characters of folder.
  std::wstring folder = L"Q:\\a";
  for (int i = 0; i < 61; ++i) folder += L"\\bcd";
  // The prefix takes 17 characters, which leaves 259 - 17 = 242 for the folder: the first 6 of its
  // 248, "Q:/A/B", are cut and the name goes on with "CD/BCD".
  const std::wstring name = RunningMarkerName(kProgram, folder + L"\\bpmcounter.exe");
  EXPECT_EQ(name.size(), static_cast<size_t>(MAX_PATH - 1));
  std::wstring tail = L"/BCD";
  while (tail.size() < 242) tail = L"/BCD" + tail;
  EXPECT_EQ(name, L"Local\\BpmCounter:" + tail.substr(tail.size() - 242));
}

TEST(RunningMarkerName, IsThePrograms) {
  struct Case {
    const wchar_t* program;
    const wchar_t* name;
  };
  // The same folder, a name per program.
  const Case cases[] = {
      {L"BpmCounter", L"Local\\BpmCounter:Q:/PORTABLE"},
      {L"Other", L"Local\\Other:Q:/PORTABLE"},
      {L"", L"Local\\:Q:/PORTABLE"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunningMarkerName(c.program, L"Q:\\portable\\bpmcounter.exe"), c.name) << c.program;
}

TEST(RunningMarkerName, OfALongFolderKeepsWithinMaxPathWhateverTheProgramsName) {
  // 4 + 80 * 4 = 324 characters of folder, too many with any prefix.
  std::wstring folder = L"Q:\\a";
  for (int i = 0; i < 80; ++i) folder += L"\\bcd";
  // The room for the folder shrinks as the prefix grows: 251 characters after "B", 226 after the
  // longest name here.
  for (const wchar_t* program : {L"B", L"BpmCounter", L"A much longer program name"}) {
    const std::wstring name = RunningMarkerName(program, folder + L"\\bpmcounter.exe");
    EXPECT_EQ(name.size(), static_cast<size_t>(MAX_PATH - 1)) << program;
    EXPECT_EQ(name.substr(name.size() - 4), L"/BCD") << program;
  }
}

TEST(RunningMarkerName, ShortAndLongNamesOfAFolderAgree) {
  const std::wstring folder = TempFolder() + L"running marker long folder";
  // A run that stopped at an assertion leaves the directory behind, so one that already exists
  // will do.
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  wchar_t shorter[MAX_PATH];
  const DWORD length = GetShortPathNameW(folder.c_str(), shorter, MAX_PATH);
  ASSERT_GT(length, 0u);
  // With too small a buffer the call returns the size it needs, and the buffer could not be read
  // up to that length.
  ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
  const std::wstring short_form(shorter, length);
  // Were both spellings equal, the comparison below would hold without any short name being
  // expanded.
  EXPECT_NE(short_form, folder) << "no short name to try";
  EXPECT_EQ(RunningMarkerName(kProgram, short_form + L"\\bpmcounter.exe"),
            RunningMarkerName(kProgram, folder + L"\\bpmcounter.exe"));
  RemoveDirectoryW(folder.c_str());
}

TEST(HoldRunningMarker, MarksUntilTheProcessEnds) {
  const std::wstring path = TempFolder() + L"marked\\bpmcounter.exe";
  const std::wstring name = RunningMarkerName(kProgram, path);
  // Must come before the hold: it shows that the handle opened later comes from HoldRunningMarker
  // and not from a mutex already there.
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  HoldRunningMarker(kProgram, path);
  HANDLE marker = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
  EXPECT_NE(marker, nullptr) << "no marker after HoldRunningMarker";
  // Closes only the handle opened here; the marker lives on through the one that HoldRunningMarker
  // keeps.
  if (marker) CloseHandle(marker);
}

}  // namespace
}  // namespace forms::win32
