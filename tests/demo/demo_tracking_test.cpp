// KX_TEST_USES_DISPLAY
// Menu and dialog tracking through the real hooks: dialogs opened and closed in their modal
// loops add to the counts as the recorder and player compare them, a menu opened from the menu
// bar with the mouse is chained with its rectangles, menu selections by mouse and by keyboard,
// the recorded records completed by the hooks, the matching of counts, and a played click moved
// to the same relative place of a live control of another size.
#include "tests/demo/demo_test_env.h"

#include <string.h>

using namespace demo_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(ProgramTexts()));

// The tests move the pointer over their menus; it goes back where it was, so that programs run
// after them do not find it over an item of theirs.
class PointerKept : public ::testing::Environment {
 public:
  void SetUp() override { GetCursorPos(&at); }
  void TearDown() override { SetCursorPos(at.x, at.y); }

 private:
  POINT at = {};
};
::testing::Environment* const kPointer = ::testing::AddGlobalTestEnvironment(new PointerKept);

// The demo's two hooks on the test's thread for as long as it lives.
class DemoHooks {
 public:
  DemoHooks() {
    ResetDemoTracking();
    callWnd = SetWindowsHookExA(WH_CALLWNDPROC, DemoCallWndHook, nullptr, GetCurrentThreadId());
    filter = AddDemoMsgFilterHook(DemoMsgFilter);
  }
  ~DemoHooks() {
    if (callWnd) UnhookWindowsHookEx(callWnd);
    RemoveMsgFilterHook(filter);
    ResetDemoTracking();
    DemoRecording = DemoPlaying = false;
  }
  HHOOK callWnd;
  MsgFilterNode* filter;
};

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// ---- dialogs ----------------------------------------------------------------------------------

const UINT kOpenInner = WM_APP + 1;
int NestedLeft = 0;        // dialogs still to open inside the current one
bool MenuWhileClosing = false;
std::vector<HWND> StackSeen;  // the top of the dialog stack as each dialog opened

INT_PTR CALLBACK NestingDialog(HWND dialog, UINT message, WPARAM, LPARAM);

INT_PTR RunDialog() {
  alignas(4) WORD tmpl[16] = {};
  DLGTEMPLATE* t = (DLGTEMPLATE*)tmpl;
  t->style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t->cx = 100;
  t->cy = 50;
  return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t, nullptr, NestingDialog, 0);
}

INT_PTR CALLBACK NestingDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    StackSeen.push_back(DialogStack ? DialogStack->dialog : nullptr);
    PostMessageA(dialog, kOpenInner, 0, 0);
    return TRUE;
  }
  if (message == kOpenInner) {
    if (NestedLeft-- > 0) RunDialog();
    if (MenuWhileClosing) PushMenu(nullptr, nullptr, nullptr, false);
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

// ---- the test's windows -----------------------------------------------------------------------

// A plain top-level window of the test's own class, with the style, place and menu given.
HWND TestWindow(DWORD style, int x, int y, int width, int height, HMENU menu = nullptr) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "DemoTrackingWindow";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&wc);  // fails harmlessly once registered
  return CreateWindowA("DemoTrackingWindow", "Tracking", style | WS_VISIBLE, x, y, width, height,
                       nullptr, menu, GetModuleHandleA(nullptr), nullptr);
}

HWND MakeMenuWindow() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 101, "&New");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, 102, "&Open");
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING, 201, "&Undo");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)edit, "&Edit");
  AppendMenuA(bar, MF_STRING, 301, "&Help");
  HWND w = TestWindow(WS_OVERLAPPEDWINDOW, 40, 40, 400, 300, bar);
  // other test programs share the display: ask again until the window is in front
  for (DWORD start = GetTickCount(); GetTickCount() - start < 2000; Sleep(20)) {
    SetForegroundWindow(w);
    Pump();
    if (GetForegroundWindow() == w) break;
  }
  return w;
}

void SendMouse(POINT at, DWORD flags) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dx = (at.x * 65536 + sw / 2) / sw;
  in.mi.dy = (at.y * 65536 + sh / 2) / sh;
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &in, sizeof in);
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// What the hooks had built while the menu was open, taken by a timer inside the menu loop.
struct MenuLook {
  int nodes = 0;
  RECT first = {}, second = {};
  HWND secondWindow = nullptr;
  int level2 = 0;
  uint32_t counts = 0;
  int currentItem = 0;
  RECT currentRect = {};
  int step = 0, ticks = 0;
  RECT popupItem = {};
} Look;

void CALLBACK LookInsideMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  if (Look.step == 0 && MenuChain && MenuChain->next && MenuChain->next->window) {
    // the popup is shown: note the chain, then point at its third item with the mouse
    Look.nodes = 0;
    for (MenuChainNode* n = MenuChain; n; n = n->next) ++Look.nodes;
    Look.first = MenuChain->rect;
    Look.second = MenuChain->next->rect;
    Look.secondWindow = MenuChain->next->window;
    Look.level2 = MenuChain->next->level;
    GetMenuItemRect(MenuChain->next->window, MenuChain->next->menu, 2, &Look.popupItem);
    SendMouse(Centre(Look.popupItem), 0);
    Look.step = 1;
    return;
  }
  if (Look.step == 1 && CurrentMenuItem) {
    Look.counts = LiveCounts;
    Look.currentItem = CurrentMenuItem;
    Look.currentRect = CurrentMenuItemRect;
    Look.step = 2;
  }
  if (Look.step >= 2 || ++Look.ticks > 150) {
    KillTimer(nullptr, timer);
    EndMenu();
  }
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; }

}  // namespace

TEST(DemoTracking, DialogsOpeningAndClosingAddToTheCountsAsRecordedAndPlayedAlike) {
  struct Case {
    int dialogs;       // nested modal dialogs
    bool menuOnClose;  // a menu chain exists while they are destroyed
    uint32_t counts;   // WM_INITDIALOG adds 272 for each
    int leftOnStack;
  } cases[] = {
      {1, false, 0x110, 0},
      {2, false, 0x220, 0},
      {3, false, 0x330, 0},
      {1, true, 0x110, 1},  // destroyed while a menu is chained: not taken off the stack
  };
  for (const Case& c : cases) {
    DemoHooks hooks;
    ASSERT_NE(nullptr, hooks.callWnd);
    NestedLeft = c.dialogs - 1;
    MenuWhileClosing = c.menuOnClose;
    StackSeen.clear();
    EXPECT_EQ(1, RunDialog());
    Pump();
    EXPECT_EQ(c.counts, LiveCounts) << c.dialogs;
    ASSERT_EQ((size_t)c.dialogs, StackSeen.size());
    for (HWND top : StackSeen) EXPECT_NE(nullptr, top) << "each dialog is on the stack";
    int left = 0;
    for (DialogNode* n = DialogStack; n; n = n->next) ++left;
    EXPECT_EQ(c.leftOnStack, left) << c.dialogs;
    MenuWhileClosing = false;
  }
}

TEST(DemoTracking, AMenuOpenedFromTheMenuBarIsChainedWithItsRectangles) {
  HWND w = MakeMenuWindow();
  DemoHooks hooks;
  RECT bar, firstItem;
  ASSERT_TRUE(GetMenuBarRect(w, &bar));
  ASSERT_TRUE(GetMenuItemRect(w, GetMenu(w), 0, &firstItem));
  RECT last;
  GetMenuItemRect(w, GetMenu(w), 2, &last);
  EXPECT_EQ(firstItem.left, bar.left);
  EXPECT_EQ(last.right, bar.right);
  Look = MenuLook();
  SetTimer(nullptr, 0, 100, LookInsideMenu);
  int clicks = 0;
  for (int i = 0; i < 750 && Look.step < 2; ++i) {
    // a click that a busy display lost is given again while no menu loop runs
    if (i % 100 == 0 && Look.step == 0 && !MenuChain && clicks < 3) {
      SendMouse(Centre(firstItem), 0);
      SendMouse(Centre(firstItem), MOUSEEVENTF_LEFTDOWN);
      SendMouse(Centre(firstItem), MOUSEEVENTF_LEFTUP);
      ++clicks;
    }
    Pump();
    Sleep(20);
  }
  Pump();
  EXPECT_EQ(2, Look.nodes) << "clicks " << clicks << ", foreground " << (GetForegroundWindow() == w);
  EXPECT_TRUE(SameRect(bar, Look.first));
  ASSERT_NE(nullptr, Look.secondWindow);
  RECT popup;
  GetWindowRect(Look.secondWindow, &popup);  // may be gone by now: then empty
  char name[16] = "";
  GetClassNameA(Look.secondWindow, name, sizeof name);
  EXPECT_TRUE(IsRectEmpty(&popup) || SameRect(popup, Look.second));
  EXPECT_FALSE(IsRectEmpty(&Look.second));
  EXPECT_EQ(2, Look.level2);
  // the mouse on the popup's third item: the current menu item is level 2, position 2
  EXPECT_EQ((2 << 16) + 2, Look.currentItem);
  EXPECT_TRUE(SameRect(Look.popupItem, Look.currentRect));
  EXPECT_EQ(1, SyncFieldValue(Look.counts, kSyncInitMenu)) << std::hex << Look.counts;
  EXPECT_EQ(1, SyncFieldValue(Look.counts, kSyncShowWindow)) << std::hex << Look.counts;
  EXPECT_GE(SyncFieldValue(Look.counts, kSyncMenuSelect), 1) << std::hex << Look.counts;
  // the menu loop ended: the chain is gone and its end was counted
  EXPECT_EQ(nullptr, MenuChain);
  EXPECT_EQ(0, CurrentMenuItem);
  EXPECT_GE(SyncFieldValue(LiveCounts, kSyncExitMenuLoop), 1) << std::hex << LiveCounts;
  DestroyWindow(w);
}

TEST(DemoTracking, OnlyMouseSelectionsSetTheCurrentMenuItem) {
  HWND w = MakeMenuWindow();
  DemoHooks hooks;
  HMENU bar = GetMenu(w), file = GetSubMenu(bar, 0);
  RECT barRect;
  GetMenuBarRect(w, &barRect);
  SetCursorPos(barRect.left + 200, barRect.bottom + 150);  // on no item: the keyboard's choice
  struct Case {
    UINT item;
    UINT flags;
    HMENU in;
    int nodeItem;      // the node's current item afterwards
    int currentItem;   // the current menu item afterwards
    uint32_t counted;  // MENUSELECT counted
  } cases[] = {
      {1, MF_POPUP | MF_MOUSESELECT, bar, 1, (1 << 16) + 1, 1},
      {1, MF_POPUP, bar, 1, 0, 1},
      {(UINT)(UINT_PTR)file, MF_POPUP | MF_MOUSESELECT, bar, 0, (1 << 16) + 0, 1},
      {301, MF_MOUSESELECT, bar, 2, (1 << 16) + 2, 1},
      {999, MF_MOUSESELECT, bar, 3, 0, 1},  // no such item: the item count, nothing under it
      {101, MF_MOUSESELECT, file, -1, 0, 0},             // a menu not in the chain
      {0, 0xFFFF, bar, -1, 0, 0},                         // the menu closes
  };
  for (const Case& c : cases) {
    ClearMenus();
    PushMenu(bar, w, &barRect, false);
    LiveCounts = 0;
    MSG msg = {};
    msg.hwnd = w;
    msg.message = WM_MENUSELECT;
    msg.wParam = MAKEWPARAM(c.item, c.flags);
    msg.lParam = (LPARAM)c.in;
    EXPECT_FALSE(CallMsgFilterA(&msg, MSGF_MENU));
    EXPECT_EQ(c.nodeItem, MenuChain->currentItem) << c.item << " " << c.flags;
    EXPECT_EQ(c.currentItem, CurrentMenuItem) << c.item << " " << c.flags;
    EXPECT_EQ(c.counted * kSyncAddMenuSelect, LiveCounts) << c.item << " " << c.flags;
    if (c.currentItem && (c.currentItem & 0xFFFF) < GetMenuItemCount(bar)) {
      RECT item;
      GetMenuItemRect(w, bar, (UINT)(c.currentItem & 0xFFFF), &item);
      EXPECT_TRUE(SameRect(item, CurrentMenuItemRect));
    }
  }
  DestroyWindow(w);
}

TEST(DemoTracking, TheHooksCompleteTheRecordCollectedLast) {
  HWND w = MakeMenuWindow();
  DemoFolder folder;
  BoxRecorder boxes;
  ASSERT_EQ(1, OpenDemoFile(kDemoRecord, "menu.dem", 0));
  DemoHooks hooks;
  DemoRecording = true;
  HMENU bar = GetMenu(w);
  RECT barRect, item1;
  GetMenuBarRect(w, &barRect);
  GetMenuItemRect(w, bar, 1, &item1);
  DemoEventRecord click = {};
  click.message = WM_LBUTTONDOWN;
  click.paramL = (uint32_t)(item1.left + 3);
  click.paramH = (uint32_t)(item1.top + 3);
  ASSERT_EQ(1, AppendDemoRecord(click));
  SendMessageA(w, WM_INITMENU, (WPARAM)bar, 0);  // the click opened the menu bar
  DemoEventRecord* last = (DemoEventRecord*)DemoOut.buffer;
  EXPECT_EQ(kDemoMenuBarStart | kDemoMenuRelative, last->position);
  EXPECT_EQ(barRect.left, last->rect.left);
  EXPECT_EQ(barRect.right, last->rect.right);
  EXPECT_EQ(barRect.bottom, last->rect.bottom);
  MSG msg = {};
  msg.message = WM_MENUSELECT;
  msg.wParam = MAKEWPARAM(1, MF_POPUP | MF_MOUSESELECT);
  msg.lParam = (LPARAM)bar;
  CallMsgFilterA(&msg, MSGF_MENU);
  EXPECT_EQ(kDemoMenuBarStart | kDemoMenuRelative | (1u << 16) | 1u, last->position);
  // a selection away from the click's point clears the target again
  msg.wParam = MAKEWPARAM(0, MF_POPUP | MF_MOUSESELECT);
  CallMsgFilterA(&msg, MSGF_MENU);
  EXPECT_EQ(kDemoMenuBarStart | kDemoMenuRelative, last->position);
  // separators are not counted while recording
  HMENU file = GetSubMenu(bar, 0);
  PushMenu(file, w, nullptr, false);
  LiveCounts = 0;
  msg.wParam = MAKEWPARAM(0, MF_SEPARATOR);
  msg.lParam = (LPARAM)file;
  CallMsgFilterA(&msg, MSGF_MENU);
  EXPECT_EQ(0u, LiveCounts);
  DemoRecording = false;
  CallMsgFilterA(&msg, MSGF_MENU);
  EXPECT_EQ(kSyncAddMenuSelect, LiveCounts);
  EXPECT_TRUE(boxes.boxes.empty());
  DestroyWindow(w);
}

TEST(DemoTracking, CountsAreMatchedFieldByField) {
  struct Case {
    uint32_t pending, live, given;
    uint32_t pendingAfter, liveAfter;
    int done;
  } cases[] = {
      {0x110, 0x110, 0x110, 0, 0, 1},
      {0x110, 0x000, 0x000, 0x110, 0, 0},
      {0x212, 0x001, 0x001, 0x211, 0, 0},
      {0x003, 0x005, 0x005, 0, 0x002, 1},
      {0x00100001, 0x00100000, 0x00100000, 0x1, 0, 0},
      {0, 0x111, 0x111, 0, 0x111, 1},
  };
  for (const Case& c : cases) {
    PendingCounts = c.pending;
    LiveCounts = c.live;
    EXPECT_EQ(c.done, MatchSyncCounts(c.given)) << std::hex << c.pending;
    EXPECT_EQ(c.pendingAfter, PendingCounts) << std::hex << c.pending;
    EXPECT_EQ(c.liveAfter, LiveCounts) << std::hex << c.pending;
  }
  PendingCounts = LiveCounts = 0;
}

TEST(DemoTracking, APointKeepsItsRelativePlaceInARectangleOfAnotherSize) {
  const RECT stored = {500, 500, 600, 530};
  const RECT live = {50, 60, 250, 90};  // twice as wide, as tall
  struct Case {
    POINT p;
    POINT scaled;
  } cases[] = {
      {{510, 515}, {70, 75}},   // 10 pixels in: 20 pixels in
      {{500, 500}, {50, 60}},   {{599, 529}, {248, 89}}, {{555, 501}, {160, 61}},
      {{495, 515}, {40, 75}},   // left of the stored rectangle: rounded away from it
      {{605, 540}, {260, 100}},
  };
  for (const Case& c : cases) {
    POINT got = ScalePointInto(c.p, stored, live);
    EXPECT_EQ(c.scaled.x, got.x) << c.p.x;
    EXPECT_EQ(c.scaled.y, got.y) << c.p.y;
  }
  const RECT empty = {5, 5, 5, 20};
  POINT same = ScalePointInto({7, 9}, empty, live);
  EXPECT_EQ(7, same.x);
  POINT clamped = ClampPointInto({260, 100}, live);
  EXPECT_EQ(249, clamped.x);
  EXPECT_EQ(89, clamped.y);
  clamped = ClampPointInto({10, 10}, live);
  EXPECT_EQ(51, clamped.x);
  EXPECT_EQ(61, clamped.y);
}

TEST(DemoTracking, APlayedClickLandsAtTheSamePlaceOfTheLiveControl) {
  HWND dialog = TestWindow(WS_POPUP, 100, 100, 400, 300);
  HWND button = CreateWindowA("BUTTON", "OK", WS_CHILD | WS_VISIBLE, 50, 40, 200, 30, dialog,
                              (HMENU)(UINT_PTR)100, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, button);
  RECT b;
  GetWindowRect(button, &b);  // 200 x 30 at (150, 140)
  RECT d;
  GetWindowRect(dialog, &d);
  ResetDemoTracking();
  PushDialog(dialog);
  struct Case {
    uint32_t message;
    POINT recorded;
    uint32_t position;
    DemoRect stored;
    POINT played;
  } cases[] = {
      // recorded on a 100-pixel button: 10 pixels in lands 20 pixels in
      {WM_LBUTTONDOWN, {510, 515}, kDemoDialogRelative | 100, {500, 500, 600, 530},
       {b.left + 20, b.top + 15}},
      {WM_MOUSEMOVE, {550, 500}, kDemoDialogRelative | 100, {500, 500, 600, 530},
       {b.left + 100, b.top}},
      // outside the recorded button: scaled, then just inside the live one
      {WM_LBUTTONUP, {620, 515}, kDemoDialogRelative | 100, {500, 500, 600, 530},
       {b.right - 1, b.top + 15}},
      // the dialog itself (id 0): scaled within the dialog, no target to clamp into
      {WM_LBUTTONDOWN, {10, 10}, kDemoDialogRelative, {0, 0, 200, 150},
       {d.left + 20, d.top + 20}},
      // a key is never moved; an event of no relation is not moved
      {WM_KEYDOWN, {65, 30}, kDemoDialogRelative | 100, {500, 500, 600, 530}, {65, 30}},
      {WM_LBUTTONDOWN, {65, 30}, 0, {500, 500, 600, 530}, {65, 30}},
  };
  for (const Case& c : cases) {
    memset(&PlayRecord, 0, sizeof PlayRecord);
    PlayRecord.message = c.message;
    PlayRecord.paramL = (uint32_t)c.recorded.x;
    PlayRecord.paramH = (uint32_t)c.recorded.y;
    PlayRecord.rect = c.stored;
    PlayRecord.position = c.position;
    PlayEvent = DemoEventFromRecord(PlayRecord);
    RepositionEvent();
    EXPECT_EQ(c.played.x, (LONG)PlayEvent.paramL) << c.recorded.x << "," << c.recorded.y;
    EXPECT_EQ(c.played.y, (LONG)PlayEvent.paramH) << c.recorded.x << "," << c.recorded.y;
  }
  ResetDemoTracking();
  DestroyWindow(dialog);
}

TEST(DemoTracking, APlayedMenuClickLandsOnTheLiveMenuItem) {
  HWND w = MakeMenuWindow();
  HMENU bar = GetMenu(w);
  RECT barRect, item2;
  GetMenuBarRect(w, &barRect);
  GetMenuItemRect(w, bar, 2, &item2);
  ResetDemoTracking();
  PushMenu(bar, w, &barRect, false);
  // recorded on a menu bar twice as wide, on its third item
  int width = barRect.right - barRect.left, height = barRect.bottom - barRect.top;
  DemoRect stored = {0, 0, 2 * width, height};
  memset(&PlayRecord, 0, sizeof PlayRecord);
  PlayRecord.message = WM_LBUTTONDOWN;
  PlayRecord.paramL = (uint32_t)(2 * (item2.left - barRect.left) + 4);
  PlayRecord.paramH = (uint32_t)(height / 2);
  PlayRecord.rect = stored;
  PlayRecord.position = kDemoMenuRelative | (1u << 16) | 2u;
  RepositionEvent();
  POINT p = {(LONG)PlayEvent.paramL, (LONG)PlayEvent.paramH};
  EXPECT_TRUE(PtInRect(&item2, p)) << p.x << "," << p.y;
  EXPECT_EQ(item2.left + 2, p.x);
  ResetDemoTracking();
  DestroyWindow(w);
}

TEST(DemoTracking, PlayedMouseEventsAreOffsetByWhereTheLiveClientAreaLies) {
  HWND frame = TestWindow(WS_OVERLAPPEDWINDOW, 60, 50, 500, 400);
  ASSERT_NE(nullptr, frame);
  HWND kept = MainFrameWindow;
  MainFrameWindow = frame;
  RECT client;
  GetClientRect(frame, &client);
  MapWindowPoints(frame, nullptr, (POINT*)&client, 2);
  struct Case {
    DemoRect recorded;  // the recorded client area
    POINT offset;
  } cases[] = {
      {{(int32_t)client.left - 40, (int32_t)client.top, 0, 0}, {40, 0}},
      {{(int32_t)client.left, (int32_t)client.top + 25, 0, 0}, {0, -25}},
      {{0, 0, 0, 0}, {client.left, client.top}},
  };
  for (const Case& c : cases) {
    DemoHeader.clientRect = c.recorded;
    ComputePlaybackOffset();
    EXPECT_EQ(c.offset.x, DemoPlaybackOffset.x);
    EXPECT_EQ(c.offset.y, DemoPlaybackOffset.y);
  }
  // the capture rectangle is the frame clamped to the screen
  SetWindowPos(frame, nullptr, -30, -20, 300, 200, SWP_NOZORDER);
  ComputePlaybackOffset();
  EXPECT_EQ(0, DemoCaptureRect.left);
  EXPECT_EQ(0, DemoCaptureRect.top);
  EXPECT_EQ(270, DemoCaptureRect.right);
  EXPECT_EQ(180, DemoCaptureRect.bottom);
  MainFrameWindow = kept;
  DestroyWindow(frame);
}
