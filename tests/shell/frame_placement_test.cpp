// The frame's placement: without window keys in the ini file the frame opens maximised with a
// restore rectangle of 800 by 600 at the top left; with Window/Frame and FullScreen set it takes
// them; at exit the placement goes back into the ini file. Each case runs in a child process
// so that it reads its own ini file.
// KX_TEST_USES_DISPLAY: the program's frame is shown and takes the foreground; beside the
// tests of the screen it would take their activation and the pointer's moves.
#include "core/core.h"
#include "core/options.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

namespace {

void UseIni(const std::string& path, const std::string& text) {
  WriteWholeFile(path, text);
  SetIniFile(path.c_str());
}

std::string RectText(const RECT& r) {
  char t[64];
  snprintf(t, sizeof t, "%ld %ld %ld %ld", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
  return t;
}

// Makes the frame as start-up does and reports its state.
void MakeFrameAndReport() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  AppInstance = instance;
  ASSERT_TRUE(RegisterFrameClass(instance));
  HWND frame = CreateFrameWindow(instance, "Placement");
  ASSERT_NE(nullptr, frame);
  ShowWindow(frame, GetFrameShowState() == kShowMaximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  GetWindowPlacement(frame, &wp);
  ChildReport("zoomed " + std::to_string(IsZoomed(frame) ? 1 : 0));
  ChildReport("restore " + RectText(wp.rcNormalPosition));
  ChildReport("menu " + std::to_string(GetMenuItemCount(GetMenu(frame))));
}

CHILD_SCENARIO(NoWindowKeys) {
  ScratchFolder folder;
  UseIni(folder.File("Kormanex.ini"), "[Config]\r\nSavingTime=0\r\n");
  MakeFrameAndReport();
  DestroyWindow(MainFrameWindow);
}

CHILD_SCENARIO(WindowKeysSetAndWrittenBack) {
  ScratchFolder folder;
  std::string ini = folder.File("Kormanex.ini");
  UseIni(ini, "[Window]\r\nFrame=40, 30, 640, 510\r\nFullScreen=no\r\n");
  MakeFrameAndReport();
  // the user moves the frame; closing writes the new place back
  MoveWindow(MainFrameWindow, 60, 50, 500, 400, TRUE);
  SendMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
  char text[128];
  GetPrivateProfileStringA("Window", "Frame", "", text, sizeof text, ini.c_str());
  ChildReport(std::string("written ") + text);
  GetPrivateProfileStringA("Window", "FullScreen", "", text, sizeof text, ini.c_str());
  ChildReport(std::string("full ") + text);
}

TEST(FramePlacement, ShowStatesAcrossMinimising) {
  ForgetFramePlacement();
  const struct {
    int size;
    int answer;
    int state;
  } steps[] = {
      {kShowNormal, 1, kShowNormal},         // a border dragged in the normal state
      {kShowMaximised, 1, kShowMaximised},
      {kShowMinimised, 0, kShowMinimised},
      {kShowMaximised, 0, kShowMaximised},   // back to the state before: nothing to lay out
      {kShowMinimised, 0, kShowMinimised},
      {kShowNormal, 1, kShowNormal},         // restored to another state
      {kShowNormal, 1, kShowNormal},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(s.answer, SetFrameShowState(s.size)) << s.size;
    EXPECT_EQ(s.state, GetFrameShowState()) << s.size;
  }
  ForgetFramePlacement();
}

TEST(FramePlacement, WithoutWindowKeysTheFrameOpensMaximised) {
  ChildResult r = RunChild("NoWindowKeys");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("zoomed 1\nrestore 0 0 800 600\nmenu 10\n", r.report);
}

TEST(FramePlacement, WindowKeysPlaceTheFrameAndGetItsNewPlace) {
  ChildResult r = RunChild("WindowKeysSetAndWrittenBack");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("zoomed 0\nrestore 40 30 640 510\nmenu 10\nwritten 60, 50, 560, 450\nfull no\n",
            r.report);
}

}  // namespace
