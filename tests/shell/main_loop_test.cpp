// The main loop's filters: characters that did not come from their key are dropped, Alt with
// a digit or sign drops the character, the periodic tick runs at most once per animation
// period (a wrapped clock counts the message's own time), and the view's palette timer never
// reaches the view window procedure; a key or mouse button pressed ends a tool tip; the demo
// keys reach the demo recorder, keys fetched while a demo runs carry the extended mark instead
// of the scan code's high bit, and the system's journal cancel ends a demo.
#include "core/core.h"
#include "demo/demo.h"
#include "core/options.h"
#include "display/display.h"
#include "panels/panels.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string>

namespace {

LPARAM KeyData(UINT scan, bool alt = false) {
  return (LPARAM)((scan << 16) | 1 | (alt ? (1u << 29) : 0));
}

UINT Scan(UINT vk) { return MapVirtualKeyA(vk, MAPVK_VK_TO_VSC); }

struct CharCase {
  UINT message;
  UINT code;
  LPARAM data;
  int dropped;
  const char* what;
};

TEST(MainLoop, CharacterFilter) {
  const CharCase cases[] = {
      {WM_CHAR, 13, KeyData(Scan(VK_RETURN)), 0, "Enter"},
      {WM_CHAR, 13, KeyData(Scan('M')), 0, "Ctrl+M from the M key"},
      {WM_CHAR, 13, KeyData(Scan('Q')), 1, "13 from the Q key"},
      {WM_CHAR, 8, KeyData(Scan(VK_BACK)), 0, "Backspace"},
      {WM_CHAR, 27, KeyData(Scan('X')), 1, "Escape from X"},
      {WM_CHAR, '5', KeyData(Scan('5'), true), 1, "Alt+5"},
      {WM_SYSCHAR, '5', KeyData(Scan('5'), true), 1, "Alt+5 as a system character"},
      {WM_CHAR, '5', KeyData(Scan('5')), 0, "5"},
      {WM_CHAR, 'a', KeyData(Scan('A'), true), 0, "Alt+a passes"},
      {WM_KEYDOWN, 13, KeyData(Scan('Q')), 0, "key messages are not filtered"},
      {WM_SYSKEYDOWN, '5', KeyData(Scan('5'), true), 0, "system keys are not filtered"},
  };
  for (const CharCase& c : cases) {
    MSG m = {};
    m.message = c.message;
    m.wParam = c.code;
    m.lParam = c.data;
    EXPECT_EQ(c.dropped, DropCharMessage(&m)) << c.what;
  }
}

TEST(MainLoop, TheTickRunsAtMostOncePerPeriod) {
  AnimTime.Set(100);
  PaletteAnimActive = 0;
  LastTickTime = 0;
  int before = PeriodicTickCount;
  EXPECT_EQ(0, StepPaletteTick(5000)) << "no animation active: no tick";
  PaletteAnimActive = 1;
  EXPECT_EQ(1, StepPaletteTick(5000));
  EXPECT_EQ(0, StepPaletteTick(5050));
  EXPECT_EQ(0, StepPaletteTick(5100)) << "exactly the period is not more than it";
  EXPECT_EQ(1, StepPaletteTick(5101));
  EXPECT_EQ(0, StepPaletteTick(50)) << "a wrapped clock counts its own 50 ms";
  EXPECT_EQ(1, StepPaletteTick(150));
  EXPECT_EQ(3, PeriodicTickCount - before);
  PaletteAnimActive = 0;
  AnimTime.Set(0);
}

int ViewTimerCalls = 0;
LRESULT CALLBACK CountingView(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_TIMER) ++ViewTimerCalls;
  return DefWindowProcA(w, m, wp, lp);
}

TEST(MainLoop, ThePaletteTimerNeverReachesTheView) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = CountingView;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "kxLoopTestView";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND view = CreateWindowA("kxLoopTestView", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            wc.hInstance, nullptr);
  ASSERT_NE(nullptr, view);
  HWND savedView = ViewWindow;
  ViewWindow = view;
  AnimTime.Set(10);
  PaletteAnimActive = 1;
  LastTickTime = 0;
  int before = PeriodicTickCount;
  MSG m = {view, WM_TIMER, kTimerPalette, 0, 1000, {0, 0}};
  HandleLoopMessage(&m);
  EXPECT_EQ(0, ViewTimerCalls) << "timer 1 is dropped";
  EXPECT_EQ(1, PeriodicTickCount - before) << "the loop ran the tick itself";
  MSG other = {view, WM_TIMER, kTimerPlaneBlocking, 0, 1005, {0, 0}};
  HandleLoopMessage(&other);
  EXPECT_EQ(1, ViewTimerCalls) << "other timers go through";
  EXPECT_EQ(1, PeriodicTickCount - before) << "5 ms later: no second tick";
  PaletteAnimActive = 0;
  AnimTime.Set(0);
  ViewWindow = savedView;
  DestroyWindow(view);
  UnregisterClassA("kxLoopTestView", wc.hInstance);
}

TEST(MainLoop, EnterInAPanelFieldAlsoReachesThePanel) {
  static int panelChars = 0;
  struct Local {
    static LRESULT CALLBACK Panel(HWND w, UINT m, WPARAM wp, LPARAM lp) {
      if (m == WM_CHAR && wp == 13) ++panelChars;
      return DefWindowProcA(w, m, wp, lp);
    }
  };
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Local::Panel;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "kxLoopTestPanel";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND panel = CreateWindowA("kxLoopTestPanel", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
  HWND field = CreateWindowA("EDIT", "", WS_CHILD, 0, 0, 10, 10, panel, nullptr, wc.hInstance,
                             nullptr);
  ASSERT_NE(nullptr, field);
  PanelEditField = field;
  PanelEditOwner = panel;
  MSG m = {field, WM_CHAR, 13, KeyData(Scan(VK_RETURN)), 0, {0, 0}};
  HandleLoopMessage(&m);
  EXPECT_EQ(1, panelChars);
  MSG letter = {field, WM_CHAR, 'a', KeyData(Scan('A')), 0, {0, 0}};
  HandleLoopMessage(&letter);
  EXPECT_EQ(1, panelChars) << "other characters stay with the field";

  // the trace line names the panel with its whole handle, high bits included
  ScratchFolder folder;
  InitTrace(GetModuleHandleA(nullptr), folder.path.c_str());
  SetFileTrace(1);
  PanelEditOwner = (HWND)(uintptr_t)0x7654321F;
#ifdef _WIN64
  PanelEditOwner = (HWND)(uintptr_t)0x123456789AULL;
#endif
  HandleLoopMessage(&m);
  std::string trace = ReadWholeFile(GetTraceFileName());
  ExitTrace();
  char want[64];
  snprintf(want, sizeof want, "to %p", (void*)PanelEditOwner);
  EXPECT_NE(std::string::npos, trace.find(want)) << trace;
#ifdef _WIN64
  EXPECT_NE(std::string::npos, trace.find("000000123456789a")) << trace;
#endif
  EXPECT_NE(std::string::npos, trace.find("Redirect WM_CHAR 000d (")) << trace;
  PanelEditField = PanelEditOwner = nullptr;
  DestroyWindow(panel);
  UnregisterClassA("kxLoopTestPanel", wc.hInstance);
}

TEST(MainLoop, KeysAndMouseButtonsEndAToolTip) {
  HWND target = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, target);
  struct {
    UINT message;
    int ends;
  } cases[] = {{WM_KEYDOWN, 1},     {WM_SYSKEYDOWN, 1},   {WM_LBUTTONDOWN, 1},
               {WM_RBUTTONDOWN, 1}, {WM_NCLBUTTONDOWN, 1}, {WM_MOUSEMOVE, 0},
               {WM_KEYUP, 0},       {WM_LBUTTONUP, 0}};
  for (auto& c : cases) {
    ToolTip.state = 1;  // waiting for a tip
    MSG m = {target, c.message, 0, 0, 0, {0, 0}};
    HandleLoopMessage(&m);
    EXPECT_EQ(c.ends ? 0 : 1, ToolTip.state) << std::hex << c.message;
  }
  ToolTip.state = 0;
  DestroyWindow(target);
}

// The keys fetched through the loop: F11 and [ start a recording, { one with the model (no
// record item is chosen here: each says so), F12, ] and } end one (none runs: nothing is said).
TEST(MainLoop, TheDemoKeysReachTheRecorder) {
  HWND target = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, target);
  const struct {
    UINT message;
    WPARAM code;
    size_t boxes;
  } cases[] = {{WM_KEYDOWN, VK_F11, 1}, {WM_CHAR, '[', 1}, {WM_CHAR, '{', 1},
               {WM_KEYDOWN, VK_F12, 0}, {WM_CHAR, ']', 0}, {WM_CHAR, '}', 0},
               {WM_CHAR, 'a', 0},       {WM_KEYUP, VK_F11, 0}};
  for (const auto& c : cases) {
    BoxRecorder boxes;
    PostMessageA(target, c.message, c.code, 1);
    MSG m;
    ASSERT_TRUE(GetMainMessage(&m, target, 0, 0));
    EXPECT_EQ(c.boxes, boxes.boxes.size()) << c.message << " " << c.code;
    EXPECT_EQ(0, GetDemoState());
  }
  // while a demo runs, a scan code's high bit becomes the extended-key mark
  const LPARAM kHigh = (LPARAM)1 << 23, kExtended = (LPARAM)1 << 24;
  for (bool running : {false, true}) {
    DemoPlaying = running;
    PostMessageA(target, WM_KEYUP, 'A', KeyData(0x1E) | kHigh);
    MSG m;
    ASSERT_TRUE(GetMainMessage(&m, target, 0, 0));
    EXPECT_EQ(running ? (KeyData(0x1E) | kExtended) : (KeyData(0x1E) | kHigh), m.lParam);
  }
  DemoPlaying = false;
  DestroyWindow(target);
}

// The system's journal cancel ends a running demo: playback stops and says so.
TEST(MainLoop, TheJournalCancelEndsADemo) {
  BoxRecorder boxes;
  DemoPlaying = true;
  MSG m = {nullptr, WM_CANCELJOURNAL, 0, 0, 0, {0, 0}};
  HandleLoopMessage(&m);
  EXPECT_FALSE(DemoPlaying);
  EXPECT_EQ(1u, boxes.boxes.size());
}

}  // namespace
