// The program's first start, as a new user meets it: an ini file that names nothing but the
// texture library (the display timing runs), the allocator's checking mode on. The start-up
// picture shows on the screen while the program starts (a watcher reads its pixels back), and
// the display timing's speed check keeps to its second. The frame, the view, the panels with the status
// line and the info line appear; the frame's close box ends the program, which leaves no block
// in the allocator's chain and has written its layout.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

namespace {

bool Shown(HWND w) { return w && IsWindowVisible(w); }

void LookAndClose() {
  HWND frame = FindOwnWindow(kFrameClassName);
  ChildReport("frame shown " + std::to_string(Shown(frame)) + " is the main frame " +
              std::to_string(frame == MainFrameWindow));
  ChildReport("view shown " + std::to_string(Shown(FindWindowExA(frame, nullptr, kViewClassName, nullptr))));
  ChildReport("info line shown " + std::to_string(Shown(FindWindowExA(frame, nullptr, kInfoClassName, nullptr))));
  PanelWindow* status = FindPanel("statusline");
  ChildReport("status line shown " + std::to_string(status && Shown(status->window)));
  PanelWindow* tools = FindPanel("maintools");
  ChildReport("main tools shown " + std::to_string(tools && Shown(tools->window)));
  HWND window = nullptr;
  POINT at = {0, 0};
  ChildReport("wall button shown " + std::to_string(e2e::FindButton(4392, &window, &at)));
  // the user closes the frame: its system command, as the close box gives it
  PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The watcher of the start: how long the start-up window was on the screen, and the most
// pixels of it that were not black (an unpainted window shows black) in one look.
struct StartWatch {
  volatile LONG done;
  volatile LONG looks, paintedLooks, mostPainted;
};
StartWatch Watch = {};

DWORD WINAPI WatchStartupWindow(LPVOID) {
  while (!Watch.done) {
    HWND w = FindOwnWindow("kxStartupClass");
    RECT r;
    if (w && IsWindowVisible(w) && GetWindowRect(w, &r) && r.right > r.left && r.bottom > r.top) {
      HDC screen = GetDC(nullptr);
      LONG painted = 0, all = 0;
      for (int y = r.top + 4; y < r.bottom - 4; y += 7)
        for (int x = r.left + 4; x < r.right - 4; x += 7, ++all)
          if ((GetPixel(screen, x, y) & 0xFFFFFF) != 0) ++painted;
      ReleaseDC(nullptr, screen);
      ++Watch.looks;
      if (all > 0 && painted * 2 > all) ++Watch.paintedLooks;
      if (painted > Watch.mostPainted) Watch.mostPainted = painted;
    }
    Sleep(50);
  }
  return 0;
}

DWORD StartTicks = 0, IdleTicks = 0;

// The seconds the display timing's speed check took, from the line it writes to the trace
// file ("Speed-check time: seconds/frames -> per frame"); -1 when there is none.
double SpeedCheckSeconds = -1;
void NoteSpeedCheck() {
  std::string trace = ReadWholeFile(GetTraceFileName());
  size_t at = trace.rfind("Speed-check time:");
  if (at == std::string::npos) return;
  sscanf(trace.c_str() + at, "Speed-check time: %lf", &SpeedCheckSeconds);
}

void NoteIdleThenLook() {
  IdleTicks = GetTickCount();
  NoteSpeedCheck();
  Watch.done = 1;
  LookAndClose();
}

int BlocksSince(BlockHeader* before) {
  int n = 0;
  for (BlockHeader* b = AllocChainHead; b && b != before; b = b->link) ++n;
  return n;
}

CHILD_SCENARIO(FirstStart) {
  e2e::StartWatchdog(100);
  std::string folder = e2e::FolderOfRun();
  std::string textures = std::string(KX_PROGRAM_DIR) + "\\Texture";
  for (char& c : textures)
    if (c == '/') c = '\\';
  SetCurrentDirectoryA(KX_PROGRAM_DIR);
  SetLayoutFolder(folder.c_str());
  std::string ini = folder + "Kormanex.ini";
  WriteWholeFile(ini, "[textures]\r\nTexturePath=" + textures + "\r\n[test]\r\nMemChecking=on\r\n");
  BlockHeader* before = AllocChainHead;
  HANDLE watcher = CreateThread(nullptr, 0, WatchStartupWindow, nullptr, 0, nullptr);
  StartTicks = GetTickCount();
  int code = e2e::RunProgramWith(ini, NoteIdleThenLook);
  Watch.done = 1;
  WaitForSingleObject(watcher, 5000);
  CloseHandle(watcher);
  DWORD seconds = (IdleTicks - StartTicks + 999) / 1000;
  char speed[32];
  snprintf(speed, sizeof speed, "%.2f", SpeedCheckSeconds);
  ChildReport("start-up picture shown while starting " + std::to_string(Watch.paintedLooks > 0) +
              " speed check within 2 s " + std::to_string(SpeedCheckSeconds >= 0 && SpeedCheckSeconds < 2) +
              " (" + speed + " s; ready after " + std::to_string(seconds) + " s, " +
              std::to_string(Watch.paintedLooks) + " of " + std::to_string(Watch.looks) + " looks painted)");
  ChildReport("exit " + std::to_string(code) + " checking " + std::to_string(AllocChecking != 0) +
              " blocks left " + std::to_string(BlocksSince(before)) + " chain sound " +
              std::to_string(e2e::SoundChainLength() >= 0));
  ChildReport("frame left " + std::to_string(FindOwnWindow(kFrameClassName) != nullptr));
  ChildReport("layout written " +
              std::to_string(GetFileAttributesA((folder + "Current.cfg").c_str()) != INVALID_FILE_ATTRIBUTES));
  ChildReport("boxes " + e2e::TakeBoxNotes());
}

TEST(FirstStart, TheWindowsAppearAndAnExitLeavesNoBlockAndWritesTheLayout) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "FirstStart");
  EXPECT_EQ(0u, r.exitCode);
  size_t start = r.report.find("start-up picture");
  ASSERT_NE(std::string::npos, start) << r.report;
  EXPECT_EQ("start-up picture shown while starting 1 speed check within 2 s 1",
            r.report.substr(start, r.report.find(" (", start) - start))
      << r.report;
  r.report.erase(start, r.report.find('\n', start) + 1 - start);
  EXPECT_EQ(
      "frame shown 1 is the main frame 1\n"
      "view shown 1\n"
      "info line shown 1\n"
      "status line shown 1\n"
      "main tools shown 1\n"
      "wall button shown 1\n"
      "exit 0 checking 1 blocks left 0 chain sound 1\n"
      "frame left 0\n"
      "layout written 1\n"
      "boxes \n",
      r.report);
}

}  // namespace
