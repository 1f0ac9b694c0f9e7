// The main window as the Windows program builds it, in-process under Wine's
// null display driver: what the windows say after the messages that the
// system would send them. The .exe on a real desktop is tested end to end.
#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "app/tests/taps.h"
#include "forms/application.h"
#include "forms/mul_div.h"
#include "forms/win32/application_win32.h"
#include "forms/win32/native_window.h"
#include "forms/win32/wide.h"
#include "forms/win32/x87.h"
#include <windows.h>

namespace {

std::uint16_t controlWordAtStart = 0;  // once the application object was made

HWND FormWindow() { return Form1->Window()->handle; }
HWND PanelWindow(forms::TPanel* panel) { return panel->Window()->handle; }

std::string Text(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return forms::win32::Utf8(text);
}

std::string Display() { return Text(PanelWindow(Form1->Panel1)); }

void Press(UINT message, WPARAM key) { SendMessageW(FormWindow(), message, key, 0); }

void Mouse(UINT message, int x, int y) {
  SendMessageW(PanelWindow(Form1->Panel3), message, 0, MAKELPARAM(x, y));
}

void ClickReset() {
  Mouse(WM_LBUTTONDOWN, 5, 5);
  Mouse(WM_LBUTTONUP, 5, 5);
}

class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    // Shown, as Run shows it before a key or click can reach it: the error
    // box disables only the windows that are shown.
    Form1->Show();
    ClickReset();
    ASSERT_EQ(Display(), "Push space key to Start!");
  }
};

TEST_F(MainWindow, WindowTextsAreTheCaptions) {
  EXPECT_EQ(Text(FormWindow()), "ZOQ's BPM Counter");
  EXPECT_EQ(Text(PanelWindow(Form1->Panel3)), "Reset");
  EXPECT_EQ(Text(PanelWindow(Form1->Panel2)), "");
  EXPECT_EQ(GetParent(PanelWindow(Form1->Panel3)), PanelWindow(Form1->Panel2));
}

TEST_F(MainWindow, IsAThinFixedFrameWithoutMaximise) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(FormWindow(), GWL_STYLE));
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  // Without WS_MAXIMIZEBOX the system greys Maximize as the menu opens (the
  // end-to-end tests see it); a maximise command changes nothing.
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);
  RECT before, after;
  GetWindowRect(FormWindow(), &before);
  SendMessageW(FormWindow(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  GetWindowRect(FormWindow(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_FALSE(IsZoomed(FormWindow()));
}

TEST_F(MainWindow, ClientAreaFollowsTheMeasuredHeightOfZero) {
  const HDC screen = GetDC(nullptr);
  LOGFONTW font{};
  font.lfHeight = forms::MulDiv(-12, GetDeviceCaps(screen, LOGPIXELSY), 96);
  font.lfCharSet = SHIFTJIS_CHARSET;
  wcscpy(font.lfFaceName, L"ＭＳ Ｐゴシック");
  const HFONT handle = CreateFontIndirectW(&font);
  const HGDIOBJ old = SelectObject(screen, handle);
  SIZE zero{};
  GetTextExtentPoint32W(screen, L"0", 1, &zero);
  SelectObject(screen, old);
  DeleteObject(handle);
  ReleaseDC(nullptr, screen);

  RECT client;
  GetClientRect(FormWindow(), &client);
  EXPECT_EQ(client.right, forms::MulDiv(187, zero.cy, 12));
  EXPECT_EQ(client.bottom, forms::MulDiv(19, zero.cy, 12));
  RECT key;
  GetWindowRect(PanelWindow(Form1->Panel3), &key);
  MapWindowPoints(nullptr, FormWindow(), reinterpret_cast<POINT*>(&key), 2);
  EXPECT_EQ(key.right, client.right - 1);  // inside Panel2's one-pixel ring
  EXPECT_EQ(key.bottom, client.bottom - 1);
}

// A key message of Space, at the tick the test's clock shows (taps.h).
void SpaceAt(UINT message, std::uint32_t tick) {
  unit1_test::SetTick(tick);
  Press(message, forms::kVkSpace);
}

TEST_F(MainWindow, KeyDownsAndSystemKeyDownsBothCount) {
  Press(WM_KEYDOWN, 'A');
  Press(WM_SYSKEYDOWN, VK_RETURN);
  EXPECT_EQ(Display(), "Push space key to Start!");
  // Rows: two taps, Space or Alt+Space, each at its own tick; the display
  // must read the tempo of exactly those ticks, so a key timed by any other
  // clock, or at another moment, shows another text.
  const struct {
    UINT first;
    std::uint32_t firstTick;
    UINT second;
    std::uint32_t secondTick;
    const char* text;
  } rows[] = {
      {WM_SYSKEYDOWN, 1000, WM_KEYDOWN, 1500, "120.000 bpm"},
      {WM_KEYDOWN, 0xFFFFFF00u, WM_SYSKEYDOWN, 0xFFFFFF00u + 480, "125.000 bpm"},  // the wrap
      {WM_SYSKEYDOWN, 7, WM_SYSKEYDOWN, 7 + 420, "142.857 bpm"},
      {WM_KEYDOWN, 300000, WM_KEYDOWN, 300001, "60000.000 bpm"},  // one tick apart
  };
  for (const auto& row : rows) {
    ClickReset();
    SpaceAt(row.first, row.firstTick);
    EXPECT_EQ(Display(), "Count Start!") << "the tap at " << row.firstTick;
    SpaceAt(row.second, row.secondTick);
    EXPECT_EQ(Display(), row.text) << "taps at " << row.firstTick << " and " << row.secondTick;
  }
}

TEST_F(MainWindow, ALeftPressReleasedInsideClicksOnce) {
  Press(WM_KEYDOWN, forms::kVkSpace);
  Mouse(WM_RBUTTONDOWN, 5, 5);
  Mouse(WM_RBUTTONUP, 5, 5);
  Mouse(WM_MBUTTONDOWN, 5, 5);
  Mouse(WM_MBUTTONUP, 5, 5);
  EXPECT_EQ(Display(), "Count Start!") << "right or middle button";
  Mouse(WM_LBUTTONDOWN, 5, 5);
  Mouse(WM_LBUTTONUP, -3, 5);
  EXPECT_EQ(Display(), "Count Start!") << "released outside";
  Mouse(WM_LBUTTONDOWN, 5, 5);
  Mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(Display(), "Push space key to Start!");
  // The second press of a double click, after a tap in between, clicks nothing.
  Press(WM_KEYDOWN, forms::kVkSpace);
  Mouse(WM_LBUTTONDBLCLK, 5, 5);
  Mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(Display(), "Count Start!") << "second press of a double click";
  // A press cancelled (as the error report does) clicks nothing on release.
  Mouse(WM_LBUTTONDOWN, 5, 5);
  SendMessageW(PanelWindow(Form1->Panel3), WM_CANCELMODE, 0, 0);
  Mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(Display(), "Count Start!") << "cancelled press";
}

TEST_F(MainWindow, PanelsTakeNoFocus) {
  SetFocus(FormWindow());
  Mouse(WM_LBUTTONDOWN, 5, 5);
  Mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(GetFocus(), FormWindow());
}

TEST_F(MainWindow, MinimisesTheApplicationAndRestoresInTheOldPlace) {
  RECT before;
  GetWindowRect(FormWindow(), &before);
  const HWND application = forms::win32::ApplicationWindow();
  EXPECT_EQ(GetWindow(FormWindow(), GW_OWNER), application);
  SendMessageW(FormWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsWindowVisible(FormWindow()));
  EXPECT_TRUE(IsIconic(application));
  SendMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(IsWindowVisible(FormWindow()));
  EXPECT_FALSE(IsIconic(application));
  RECT after;
  GetWindowRect(FormWindow(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(MainWindow, AnIconicStripStillShownTakesNoTaps) {
  // As Wine's deferred minimise leaves it for a moment: iconic, still
  // shown, and the key messages still reaching it.
  ShowWindow(FormWindow(), SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(IsIconic(FormWindow()));
  SpaceAt(WM_KEYDOWN, 5000);
  SpaceAt(WM_SYSKEYDOWN, 5300);
  EXPECT_EQ(Display(), "Push space key to Start!") << "a tap counted while minimised";
  ShowWindow(FormWindow(), SW_RESTORE);
  SpaceAt(WM_KEYDOWN, 6000);
  EXPECT_EQ(Display(), "Count Start!");
  SpaceAt(WM_KEYDOWN, 6500);
  EXPECT_EQ(Display(), "120.000 bpm");
}

TEST_F(MainWindow, ASettingsChangeGoesBackToTheUsersLocale) {
  const LCID user = GetUserDefaultLCID();
  const LANGID other = PRIMARYLANGID(LANGIDFROMLCID(user)) == LANG_GERMAN ? LANG_ENGLISH : LANG_GERMAN;
  ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(other, SUBLANG_DEFAULT), SORT_DEFAULT)));
  SendMessageW(forms::win32::ApplicationWindow(), WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(GetThreadLocale(), user);
}

// What a Windows tool sees of the error box while it is open, then OK.
struct BoxSeen {
  bool found = false;
  std::string caption;
  std::vector<std::string> texts;  // of the box's child windows
  bool mainEnabled = true;
};

BoxSeen AnswerTheBox() {
  BoxSeen seen;
  for (int i = 0; i < 500 && !seen.found; ++i) {
    EnumThreadWindows(
        GetWindowThreadProcessId(FormWindow(), nullptr),
        [](HWND window, LPARAM data) -> BOOL {
          wchar_t name[16] = {};
          GetClassNameW(window, name, 16);
          if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
          auto& seen = *reinterpret_cast<BoxSeen*>(data);
          seen.found = true;
          seen.caption = Text(window);
          EnumChildWindows(
              window,
              [](HWND child, LPARAM texts) -> BOOL {
                reinterpret_cast<std::vector<std::string>*>(texts)->push_back(Text(child));
                return TRUE;
              },
              reinterpret_cast<LPARAM>(&seen.texts));
          seen.mainEnabled = IsWindowEnabled(FormWindow()) != FALSE;
          PostMessageW(window, WM_COMMAND, IDOK, 0);
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&seen));
    if (!seen.found) Sleep(10);
  }
  return seen;
}

TEST_F(MainWindow, ATapInTheFirstTapsTickShowsTheErrorBoxAndGoesOn) {
  std::future<BoxSeen> box = std::async(std::launch::async, AnswerTheBox);
  // Two key-downs at one tick: with the test's clock (taps.h) they are so
  // every time, however slowly the machine runs the messages.
  constexpr std::uint32_t kFirst = 0xFFFFFE00u;
  SpaceAt(WM_KEYDOWN, kFirst);
  SpaceAt(WM_KEYDOWN, kFirst);
  const BoxSeen seen = box.get();
  ASSERT_TRUE(seen.found) << "no error box";
  EXPECT_EQ(seen.caption, "Unit1_win32_test");
  EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(),
                      "0 \xE3\x81\xAB\xE3\x82\x88\xE3\x82\x8B\xE6\xB5\xAE\xE5\x8B\x95\xE5\xB0\x8F"
                      "\xE6\x95\xB0\xE7\x82\xB9\xE6\x95\xB0\xE9\x99\xA4\xE7\xAE\x97."),
            seen.texts.end());
  EXPECT_FALSE(seen.mainEnabled) << "the main window took input while the box was open";
  // Afterwards: enabled again, the display as the first tap left it.
  EXPECT_TRUE(IsWindowEnabled(FormWindow()));
  EXPECT_EQ(Display(), "Count Start!");
  // In a later tick (past the clock's wrap) a tap counts, and the display
  // shows the tempo of its tick over every interval so far, the one that
  // raised the box too: two over 750 ms.
  SpaceAt(WM_KEYDOWN, kFirst + 750);
  EXPECT_EQ(Display(), "160.000 bpm");
  SpaceAt(WM_KEYDOWN, kFirst + 1500);
  EXPECT_EQ(Display(), "120.000 bpm");  // three over 1500 ms
}

TEST(StartUp, LoadsTheControlWord) {
  EXPECT_EQ(controlWordAtStart, forms::win32::kControlWord | forms::win32::kReservedBits);
}

TEST(StartUp, TitleIsTheModulesNameByTheSteps) {
  EXPECT_EQ(forms::Application->Title(), "Unit1_win32_test");
  EXPECT_EQ(Text(forms::win32::ApplicationWindow()), "Unit1_win32_test");
}

// Closing the main window ends the message loop with exit code 0. It ends
// the window the tests use too, so it is checked once they have all run,
// in whatever order (--gtest_shuffle) and however often (--gtest_repeat).
class Ending : public testing::Environment {
 public:
  void TearDown() override {
    SendMessageW(FormWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Form1->Window()->handle, nullptr) << "the main window outlived its close";
    MSG message;
    bool quit = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      if (message.message == WM_QUIT) {
        quit = true;
        EXPECT_EQ(message.wParam, 0u) << "the exit code that closing the main window posted";
      }
    EXPECT_TRUE(quit) << "closing the main window posted no quit";
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The x87 word of a DLL that set double precision, before the start-up.
  forms::win32::SetControlWord(0x027F);
  forms::TApplication application(argc, argv);
  controlWordAtStart = forms::win32::ControlWord();
  forms::Application->Initialize();
  forms::Application->CreateForm(Form1);
  testing::AddGlobalTestEnvironment(new Ending);
  return RUN_ALL_TESTS();
}
