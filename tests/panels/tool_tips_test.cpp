// KX_TEST_USES_DISPLAY
// Tool tips and help of the panels: the ticks before a tip shows, how long it stays and the
// quicker next tip; moving off the panels while waiting; the tip's picture and place beside its
// button; a tip with the real timer; help popups near the screen's edges, with a centred line and
// an emphasised word; a key that dismisses a popup and does not reach the program; help requests
// with the system's record (its size is the system's) and the item information they show; F1 over
// a panel; the help mode ended by Escape and by a click on a button.
#include "tests/panels/panel_input_test.h"

#include "shell/cursor_service.h"
#include "shell/panel_host_service.h"

#include <thread>

using namespace panel_test;

namespace {

// What a timer saw of the help window while its modal loop ran, before dismissing it.
struct HelpSeen {
  bool shown = false;
  RECT rect = {};
  Pixels pixels;
  bool grab = false;
};
HelpSeen Seen;
HWND KeyTarget = nullptr;

void CALLBACK DismissHelp(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND help = GetHelpWindow();
  Seen.shown = help != nullptr;
  if (help) {
    GetWindowRect(help, &Seen.rect);
    if (Seen.grab) Seen.pixels = GrabClient(help);
  }
  PostMessageA(KeyTarget, WM_KEYDOWN, 'A', 1);
}

class ToolTips : public PanelInput {
 protected:
  void SetUp() override {
    PanelInput::SetUp();
    PanelState.helpPeriod = 1000000;  // the ticks come from the test
    Seen = HelpSeen();
    KeyTarget = frame;
  }
  void Tick(int n) {
    for (int i = 0; i < n; ++i) SendMessageA(ToolTip.timerWindow, WM_TIMER, kToolTipTimer, 0);
  }
  void Over(PanelButton* b) { Send(b, WM_MOUSEMOVE); }
  void DismissSoon(bool grab = false) {
    Seen.grab = grab;
    SetTimer(nullptr, 0, 60, DismissHelp);
  }
};

TEST_F(ToolTips, TheFirstTipAfterTenTicksForTwentyFiveTheNextAfterOne) {
  PanelButton* zoom = Button("tools", 4100);
  PanelButton* grid = Button("tools", 4101);
  Over(zoom);
  EXPECT_EQ(1, ToolTip.state);
  EXPECT_EQ(zoom->panel->window, ToolTip.timerWindow);
  Tick(9);
  EXPECT_EQ(1, ToolTip.state);
  EXPECT_EQ(nullptr, ToolTip.tip);
  Tick(1);
  ASSERT_EQ(3, ToolTip.state);
  ASSERT_NE(nullptr, ToolTip.tip);
  EXPECT_TRUE(IsWindowVisible(ToolTip.tip));
  EXPECT_STREQ("Zoom", ToolTip.text);
  ExpectPicture(GrabClient(ToolTip.tip), "tip_zoom");
  // below the button of a panel docked at the top, at its middle
  RECT tip;
  GetWindowRect(ToolTip.tip, &tip);
  POINT below = {(zoom->left + zoom->right) / 2, zoom->bottom + 1};
  ClientToScreen(zoom->panel->window, &below);
  EXPECT_EQ(below.x, tip.left);
  EXPECT_EQ(below.y, tip.top);
  Tick(24);
  EXPECT_EQ(3, ToolTip.state);
  Tick(1);
  EXPECT_EQ(4, ToolTip.state);
  EXPECT_EQ(nullptr, ToolTip.tip);
  EXPECT_EQ(nullptr, ToolTip.timerWindow);
  // resting: the next button's tip comes after one tick
  Over(grid);
  EXPECT_EQ(2, ToolTip.state);
  Tick(1);
  EXPECT_EQ(3, ToolTip.state);
  EXPECT_STREQ("Grid", ToolTip.text);
  // while a tip shows, moving to another button starts its short wait
  Over(zoom);
  EXPECT_EQ(2, ToolTip.state);
  EXPECT_EQ(nullptr, ToolTip.tip);
  // a button press stops everything
  Send(zoom, WM_LBUTTONDOWN);
  EXPECT_EQ(0, ToolTip.state);
  Send(zoom, WM_LBUTTONUP);
}

TEST_F(ToolTips, MovingOffThePanelsWhileWaitingStartsTheFullWaitAgain) {
  PanelButton* zoom = Button("tools", 4100);
  Over(zoom);
  Tick(5);
  EXPECT_EQ(5, ToolTip.counter);
  HWND timerWindow = ToolTip.timerWindow;
  SetCursorPos(700, 500);  // over the view
  SendMessageA(timerWindow, WM_TIMER, kToolTipTimer, 0);
  EXPECT_EQ(0, ToolTip.state);
  EXPECT_EQ(nullptr, ToolTip.timerWindow);
  Over(zoom);
  EXPECT_EQ(1, ToolTip.state);
  EXPECT_EQ(PanelState.helpOn, ToolTip.counter);
  EXPECT_EQ(10, PanelState.helpOn);
  EXPECT_EQ(25, PanelState.helpOff);
  EXPECT_EQ(1, PanelState.nextHelpOn);
}

TEST_F(ToolTips, TheInfoLineShowsTheHelpOfTheItemUnderTheMouse) {
  Over(Button("tools", 4105));
  EXPECT_STREQ("The height of the wall.", InfoText);
  Over(Button("tools", 4101));
  EXPECT_STREQ("Shows the grid.", InfoText);
}

TEST_F(ToolTips, ATipWithTheRealTimer) {
  PanelState.helpPeriod = 10;
  PanelButton* zoom = Button("tools", 4100);
  DWORD start = GetTickCount();
  Over(zoom);
  while (ToolTip.state != 3 && GetTickCount() - start < 3000) {
    Pump();
    Sleep(2);
  }
  DWORD elapsed = GetTickCount() - start;
  EXPECT_EQ(3, ToolTip.state);
  EXPECT_GE(elapsed, 90u) << "ten ticks of 10 ms";
  StopToolTip();
}

TEST_F(ToolTips, HelpRequestsTakeTheSystemsRecord) {
  HELPINFO info = {};
  info.cbSize = sizeof(HELPINFO);
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = 9101;
  info.MousePos = {300, 300};
  DismissSoon();
  EXPECT_EQ(0, SendMessageA(Button("tools", 4100)->panel->window, kHelpRequestMessage, 0,
                            (LPARAM)&info)) << "the window procedure answers 0";
  EXPECT_TRUE(Seen.shown);
  Seen = HelpSeen();
  DismissSoon();
  EXPECT_EQ(1, PanelHelpRequest(Button("tools", 4100)->panel->window, &info));
  EXPECT_TRUE(Seen.shown);
  EXPECT_EQ(0, FrameKeys) << "the key that dismissed the popup did not reach the program";
  // a record of another size (the 28 bytes of a 32-bit build, in a 64-bit build) is refused
  Seen = HelpSeen();
  info.cbSize = sizeof(HELPINFO) == 28 ? 40 : 28;
  EXPECT_EQ(0, PanelHelpRequest(Button("tools", 4100)->panel->window, &info));
  EXPECT_FALSE(IsHelpWindowOpen());
  Pump();
}

TEST_F(ToolTips, WmHelpOverAButtonShowsItsItemInformation) {
  PanelButton* zoom = Button("tools", 4100);
  HELPINFO info = {};
  info.cbSize = sizeof(HELPINFO);
  info.iContextType = HELPINFO_WINDOW;
  POINT at = PointOf(zoom);
  ClientToScreen(zoom->panel->window, &at);
  info.MousePos = at;
  DismissSoon(true);
  SendMessageA(zoom->panel->window, WM_HELP, 0, (LPARAM)&info);
  ASSERT_TRUE(Seen.shown);
  ExpectPicture(Seen.pixels, "help_item_info");
  // beside the button: below it, a panel docked at the top
  POINT below = {(zoom->left + zoom->right) / 2, zoom->bottom + 1};
  ClientToScreen(zoom->panel->window, &below);
  EXPECT_EQ(below.x, Seen.rect.left);
  EXPECT_EQ(below.y, Seen.rect.top);
}

TEST_F(ToolTips, PopupsNearTheScreensEdges) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  POINT right = {sw - 5, 100};
  DismissSoon();
  EXPECT_EQ(1, ShowPopupHelp(frame, nullptr, 9101, &right, nullptr));
  ASSERT_TRUE(Seen.shown);
  int w = Seen.rect.right - Seen.rect.left - 26, h = Seen.rect.bottom - Seen.rect.top - 26;
  EXPECT_EQ(sw - 32 - w, Seen.rect.left) << "ends 32 pixels before the right edge";
  EXPECT_EQ(100 + 6, Seen.rect.top);
  POINT bottom = {400, sh - 5};
  Seen = HelpSeen();
  DismissSoon();
  EXPECT_EQ(1, ShowPopupHelp(frame, nullptr, 9101, &bottom, nullptr));
  EXPECT_EQ(sh - 5 + 6 - (h + 38), Seen.rect.top) << "opens above the point";
  EXPECT_EQ(400 - w / 2 - 10, Seen.rect.left);
  // a missing text: no popup
  EXPECT_EQ(0, ShowPopupHelp(frame, nullptr, 4242, &bottom, nullptr));
}

TEST_F(ToolTips, APopupWithACentredLineAndAnEmphasisedWord) {
  POINT at = {400, 250};
  DismissSoon(true);
  EXPECT_EQ(1, ShowPopupHelp(frame, nullptr, 9106, &at, nullptr));
  ASSERT_TRUE(Seen.shown);
  ExpectPicture(Seen.pixels, "help_popup_marks");
  // the text block is as wide as the wider second line; the first line is centred in it
  HDC dc = GetDC(nullptr);
  int w = 0, h = 0;
  LayoutHelpText(dc, "^Drawing methods\nChoose one of the {methods} of drawing.", 0, 0, 0, &w, &h);
  HGDIOBJ old = SelectObject(dc, HelpStyleFont(13));
  SIZE first, second, before, after, word;
  GetTextExtentPoint32A(dc, "Drawing methods", 15, &first);
  GetTextExtentPoint32A(dc, "Choose one of the ", 18, &before);
  GetTextExtentPoint32A(dc, " of drawing.", 12, &after);
  SelectObject(dc, HelpStyleFont(14));  // the emphasised word in the bold font
  GetTextExtentPoint32A(dc, "methods", 7, &word);
  SelectObject(dc, old);
  second.cx = before.cx + word.cx + after.cx;
  second.cy = before.cy > word.cy ? before.cy : word.cy;
  ASSERT_NE(HelpStyleFont(13), HelpStyleFont(14));
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(second.cx, w);
  EXPECT_EQ(first.cy + second.cy, h);
  EXPECT_EQ(w + 20 + 6, Seen.rect.right - Seen.rect.left);
  // the first ink of the centred line lies near (w - width) / 2 from the text block's left
  int firstInk = -1;
  for (int x = 0; x < Seen.pixels.width && firstInk < 0; ++x)
    for (int y = 10; y < 10 + first.cy; ++y)
      if (Seen.pixels.At(x, y) == 0 && x > 2) {
        firstInk = x;
        break;
      }
  EXPECT_NEAR(10 + (w - first.cx) / 2, firstInk, 3);
}

TEST_F(ToolTips, F1OverAPanelShowsItemInformationWhenClickedHelpIsOff) {
  PanelState.clickedHelp = 0;
  PanelButton* zoom = Button("tools", 4100);
  POINT at = PointOf(zoom);
  ClientToScreen(zoom->panel->window, &at);
  SetCursorPos(at.x, at.y);
  DismissSoon();
  EXPECT_EQ(1, PanelKey(0x2170));
  EXPECT_TRUE(Seen.shown);
  // over the view: no panel, nothing
  SetCursorPos(700, 500);
  EXPECT_EQ(0, PanelKey(0x2170));
}

TEST_F(ToolTips, TheHelpModeEndsWithEscapeOrAClick) {
  PostMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 1);
  EnterHelpMode();
  EXPECT_FALSE(IsHelpWindowOpen());
  EXPECT_EQ(0, FrameKeys);
  PanelButton* zoom = Button("tools", 4100);
  POINT p = PointOf(zoom);
  POINT screen = p;
  ClientToScreen(zoom->panel->window, &screen);
  SetCursorPos(screen.x, screen.y);
  PostMessageA(zoom->panel->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  DismissSoon();
  EnterHelpMode();
  EXPECT_TRUE(Seen.shown) << "the click asked for the button's information";
  EXPECT_TRUE(Heard.empty()) << "the click did not press the button";
}

// What the GUI thread's cursor was while the help mode ran (recorded on a sent message).
HCURSOR CursorDuringHelp = nullptr;
int ModeDuringHelp = -1;
LRESULT CALLBACK RecordCursor(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP) {
    CursorDuringHelp = GetCursor();
    ModeDuringHelp = SetHelpCursorMode(0);
    SetHelpCursorMode(ModeDuringHelp);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

TEST_F(ToolTips, TheHelpModeKeepsItsCursorOverThePanels) {
  InitCursors();  // the program's own cursors: the help arrow is not the arrow
  ASSERT_NE(GetNamedCursor("ArrowCursor"), GetNamedCursor("HelpArrowCursor"));
  PanelButton* zoom = Button("tools", 4100);
  Send(zoom, WM_MOUSEMOVE);
  ASSERT_STREQ("ArrowCursor", PanelPress.cursor);  // what the panel would choose itself
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordCursor;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "HelpCursorRecorder";
  RegisterClassA(&wc);
  HWND recorder = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
  ASSERT_TRUE(recorder);
  CursorDuringHelp = nullptr;
  ModeDuringHelp = -1;
  HWND panel = zoom->panel->window;
  HWND main = frame;
  // the system asks the panel for its cursor while the mode's loop waits (a sent message)
  std::thread mouse([panel, recorder, main] {
    Sleep(100);
    SendMessageA(panel, WM_SETCURSOR, (WPARAM)panel, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    SendMessageA(recorder, WM_APP, 0, 0);
    PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 1);
  });
  EnterHelpMode();
  mouse.join();
  DestroyWindow(recorder);
  EXPECT_EQ(GetNamedCursor("HelpArrowCursor"), CursorDuringHelp);
  EXPECT_EQ(1, ModeDuringHelp) << "the frame keeps the cursor too";
  EXPECT_EQ(0, SetHelpCursorMode(0)) << "and the mode ends with the help mode";
  EXPECT_EQ(nullptr, HelpCursorKept());
  FreeCursors();
}

}  // namespace
