/*
 * Runs FailWindow in a child process, because it exits, and matches the system's own error text
 * only as some non-empty text.
 */
#include "forms/win32/window_failure.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace forms::win32 {
namespace {

TEST(FailWindow, SaysWhatAndWhyThenEndsWithStatusOne) {
  EXPECT_EXIT(
      {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        FailWindow("the main window");
      },
      testing::ExitedWithCode(1),
      "^forms_win32_test.exe: cannot create the main window: error 1400, .+\n$");
}

}  // namespace
}  // namespace forms::win32
