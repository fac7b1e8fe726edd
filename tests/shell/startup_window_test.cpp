// The start-up and About window: the start-up picture at its own size with the version line,
// the About window's Close button and keys (Enter closes, other keys beep), and the pixel
// address of packed bitmaps.
// KX_TEST_USES_DISPLAY
#include "core/core.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct BitsCase {
  int bits;
  DWORD used;
  size_t offset;
};

TEST(StartupWindow, PixelsFollowTheColourTable) {
  const BitsCase cases[] = {
      {1, 0, 40 + 8}, {4, 0, 40 + 64}, {8, 0, 40 + 1024}, {8, 17, 40 + 68},
      {24, 0, 40},    {32, 0, 40},     {24, 3, 40 + 12},
  };
  for (const BitsCase& c : cases) {
    BITMAPINFOHEADER h = {};
    h.biSize = 40;
    h.biBitCount = (WORD)c.bits;
    h.biClrUsed = c.used;
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&h) + c.offset, DibBitsPtr(&h)) << c.bits << " " << c.used;
  }
}

TEST(StartupWindow, TheStartUpPictureShowsAtItsOwnSize) {
  SetCurrentDirectoryA(KX_PROGRAM_DIR);  // the string file lies beside the program
  AppInstance = GetModuleHandleA(nullptr);
  EXPECT_EQ(0, DestroyStartupWindow()) << "none yet";
  ShowStartupWindow();
  HWND w = GetStartupWindow();
  ASSERT_NE(nullptr, w);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(288, client.right);
  EXPECT_EQ(300, client.bottom);
  EXPECT_NE(WS_CAPTION, GetWindowLongA(w, GWL_STYLE) & WS_CAPTION) << "no caption";
  ShowStartupWindow();
  EXPECT_EQ(w, GetStartupWindow()) << "at most one";
  // the dark band of the picture under the version line, and the sky at the top
  RedrawWindow(w, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(w);
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 5, 295));
  COLORREF sky = GetPixel(dc, 5, 3);
  EXPECT_EQ(RGB(20, 40, 110), sky);
  // the version line is written in white somewhere in its rectangle
  int white = 0;
  for (int y = 185; y < 260; ++y)
    for (int x = 0; x < 288; x += 1) white += GetPixel(dc, x, y) == RGB(255, 255, 255);
  EXPECT_GT(white, 20);
  ReleaseDC(w, dc);
  EXPECT_EQ(1, DestroyStartupWindow());
  EXPECT_EQ(nullptr, GetStartupWindow());
  EXPECT_FALSE(IsWindow(w));
}

HWND AboutSeen = nullptr;
std::string AboutCaption, ButtonText;

void CALLBACK PressKeys(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  AboutSeen = GetStartupWindow();
  char text[64] = "";
  GetWindowTextA(AboutSeen, text, sizeof text);
  AboutCaption = text;
  GetWindowTextA(GetDlgItem(AboutSeen, 1), text, sizeof text);
  ButtonText = text;
  SendMessageA(AboutSeen, WM_KEYDOWN, 'A', 0);
  SendMessageA(AboutSeen, WM_KEYDOWN, VK_RETURN, 0);
}

void CALLBACK PressClose(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  AboutSeen = GetStartupWindow();
  SendMessageA(AboutSeen, WM_COMMAND, 1, (LPARAM)GetDlgItem(AboutSeen, 1));
}

TEST(StartupWindow, TheAboutWindowBeepsAtKeysAndClosesWithEnterOrClose) {
  SetCurrentDirectoryA(KX_PROGRAM_DIR);  // the string file lies beside the program
  AppInstance = GetModuleHandleA(nullptr);
  BoxRecorder boxes;
  SetTimer(nullptr, 0, 50, PressKeys);
  ShowAboutWindow();
  EXPECT_NE(nullptr, AboutSeen);
  EXPECT_EQ("About Kormanexus", AboutCaption);
  EXPECT_EQ("Close", ButtonText);
  EXPECT_EQ(nullptr, GetStartupWindow()) << "Enter closed it";
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_TRUE(boxes.boxes[0].beep) << "the A key beeped";

  AboutSeen = nullptr;
  SetTimer(nullptr, 0, 50, PressClose);
  ShowAboutWindow();
  EXPECT_NE(nullptr, AboutSeen);
  EXPECT_EQ(nullptr, GetStartupWindow()) << "Close closed it";
}

// The system's close of the About window (Alt+F4, the close of its system menu) ends its loop
// as the Close button does; the rescue timer ends a loop that would otherwise wait for ever.
bool Rescued = false;
void CALLBACK Rescue(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  Rescued = true;
  PostQuitMessage(0);
}

void CALLBACK SystemClose(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  AboutSeen = GetStartupWindow();
  SendMessageA(AboutSeen, WM_SYSCOMMAND, SC_CLOSE, 0);
}

TEST(StartupWindow, TheSystemsCloseEndsTheAboutWindow) {
  SetCurrentDirectoryA(KX_PROGRAM_DIR);
  AppInstance = GetModuleHandleA(nullptr);
  BoxRecorder boxes;
  AboutSeen = nullptr;
  Rescued = false;
  SetTimer(nullptr, 0, 50, SystemClose);
  UINT_PTR rescue = SetTimer(nullptr, 0, 3000, Rescue);
  ShowAboutWindow();
  KillTimer(nullptr, rescue);
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  EXPECT_NE(nullptr, AboutSeen);
  EXPECT_FALSE(Rescued) << "the loop went on after the window was gone";
  EXPECT_EQ(nullptr, GetStartupWindow());
  if (GetStartupWindow()) DestroyStartupWindow();
}

}  // namespace
