// KX_TEST_USES_DISPLAY
// The trace window: its class, title, frame and system menu, how window lines are split, cut
// and limited, the window mask, a mouse drag that picks the lines to save, re-creation after
// the window was closed, and the keys that move the top line. Only window state is read.
#include <gtest/gtest.h>

#include "core/core.h"
#include "core/trace_internal.h"
#include "tests/support/test_support.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

int TopIndex() { return (int)SendMessageA(GetTraceList(), LB_GETTOPINDEX, 0, 0); }

int ItemHeight() { return (int)SendMessageA(GetTraceList(), LB_GETITEMHEIGHT, 0, 0); }

std::string Numbered(const char* prefix, int i) { return prefix + std::to_string(i); }

// Each test starts the trace facility with window tracing on, file tracing off, no line
// limit and no trace window yet.
class TraceWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DTrace.Set(0);
    DuserTrace.Set(0);
    InitTrace(GetModuleHandleA(nullptr), scratch.path.c_str());
    SetFileTrace(0);
    SetWindowTrace(1);
    SetTraceLineLimit(0);
    SetTraceFont(nullptr);
  }
  void TearDown() override {
    ExitTrace();
    DTrace.Set(0);
  }
  void AddLines(const char* prefix, int n) {
    for (int i = 0; i < n; ++i) TraceToWindow("%s%d", prefix, i);
  }

  ScratchFolder scratch;
};

}  // namespace

TEST_F(TraceWindowTest, ClassOfTheInstance) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  std::ostringstream name;
  name << "dTraceClass_" << std::hex << (uintptr_t)instance;
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(instance, name.str().c_str(), &wc)) << name.str();
  EXPECT_EQ(wc.style, (UINT)(CS_HREDRAW | CS_VREDRAW));
  EXPECT_NE(wc.hIcon, nullptr);  // DebugIcon
  EXPECT_EQ(wc.hbrBackground, (HBRUSH)GetStockObject(WHITE_BRUSH));

  EXPECT_EQ(GetTraceWindow(), nullptr);  // the window waits for its first line
  TraceToWindow("hello");
  char className[64] = "";
  GetClassNameA(GetTraceWindow(), className, sizeof className);
  EXPECT_EQ(std::string(className), name.str());

  ExitTrace();
  EXPECT_FALSE(GetClassInfoA(instance, name.str().c_str(), &wc));
  EXPECT_EQ(GetTraceWindow(), nullptr);
}

TEST_F(TraceWindowTest, TitleFrameAndSystemMenu) {
  TraceToWindow("first line");
  HWND w = GetTraceWindow();
  ASSERT_NE(w, nullptr);
  char title[64] = "";
  GetWindowTextA(w, title, sizeof title);
  EXPECT_STREQ(title, "Kormanexus");
  EXPECT_TRUE(IsWindowVisible(w));
  LONG style = GetWindowLongA(w, GWL_STYLE);
  for (LONG bit : {(LONG)WS_POPUP, (LONG)WS_DLGFRAME, (LONG)WS_THICKFRAME, (LONG)WS_MINIMIZEBOX,
                   (LONG)WS_SYSMENU})
    EXPECT_EQ(style & bit, bit) << std::hex << bit;
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(style & WS_CHILD, 0);

  HWND list = GetTraceList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GetParent(list), w);
  LONG listStyle = GetWindowLongA(list, GWL_STYLE);
  // (the scroll bar bits come and go with the scroll bars themselves)
  for (LONG bit : {(LONG)LBS_EXTENDEDSEL, (LONG)LBS_MULTIPLESEL, (LONG)LBS_OWNERDRAWFIXED,
                   (LONG)LBS_HASSTRINGS, (LONG)LBS_NOINTEGRALHEIGHT})
    EXPECT_EQ(listStyle & bit, bit) << std::hex << bit;

  HMENU sys = GetSystemMenu(w, FALSE);
  ASSERT_NE(sys, nullptr);
  int n = GetMenuItemCount(sys);
  ASSERT_GE(n, 2);
  EXPECT_EQ(GetMenuItemID(sys, n - 1), (UINT)kTraceSaveCommand);
  char text[80] = "";
  GetMenuStringA(sys, kTraceSaveCommand, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Save &As...");
  EXPECT_NE(GetMenuState(sys, (UINT)(n - 2), MF_BYPOSITION) & MF_SEPARATOR, 0u);
}

TEST_F(TraceWindowTest, WindowRectangle) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  TraceToWindow("x");
  RECT r;
  GetWindowRect(GetTraceWindow(), &r);
  EXPECT_EQ(r.left, sw * 3 / 4);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, sw / 4);
  EXPECT_EQ(r.bottom - r.top, sh / 2);

  // moved while it exists; the list fills the client area and the fitting lines are counted
  SetTraceWindowRect(500, 0, 524, 450);
  GetWindowRect(GetTraceWindow(), &r);
  EXPECT_EQ(r.left, 500);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.bottom, 450);
  RECT client, list, listClient;
  GetClientRect(GetTraceWindow(), &client);
  GetWindowRect(GetTraceList(), &list);
  GetClientRect(GetTraceList(), &listClient);
  EXPECT_EQ(list.right - list.left, client.right);
  EXPECT_EQ(list.bottom - list.top, client.bottom);
  ASSERT_GT(ItemHeight(), 0);
  EXPECT_EQ(Trace.linesFit, listClient.bottom / ItemHeight());

  // stored while there is no window and used when it is made
  DestroyTraceWindow();
  SetTraceWindowRect(20, 30, 300, 200);
  TraceToWindow("y");
  GetWindowRect(GetTraceWindow(), &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right, 320);
  EXPECT_EQ(r.bottom, 230);
}

TEST_F(TraceWindowTest, LongLinesAreCutTo252Characters) {
  std::string chars;
  for (int i = 0; i < 1000; ++i) chars += (char)('a' + i % 26);
  for (size_t length : {1, 251, 252, 253, 300, 1000}) {
    DestroyTraceWindow();
    std::string line = chars.substr(0, length);
    TraceToWindow("%s", line.c_str());
    std::string shown = length > 252 ? chars.substr(0, 252) + "..." : line;
    EXPECT_EQ(TraceWindowLines(), std::vector<std::string>{shown}) << length;
  }
}

TEST_F(TraceWindowTest, TextIsSplitIntoLines) {
  std::string longLine(300, 'w');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one\ntwo\n\nfour", {"one", "two", "", "four"}},
      {"single\n", {"single"}},
      {"\n", {""}},
      {"a\n\n", {"a", ""}},
      {"x\ny", {"x", "y"}},
      {"tab\there", {"tab\there"}},
      {"short\n" + longLine + "\nend", {"short", std::string(252, 'w') + "...", "end"}},
  };
  for (const Case& c : cases) {
    DestroyTraceWindow();
    TraceToWindow("%s", c.text.c_str());
    EXPECT_EQ(TraceWindowLines(), c.lines) << c.text;
  }
}

TEST_F(TraceWindowTest, LineLimitDropsLinesFromTheTop) {
  // lines go while the list holds at least limit - n of them before n new lines come
  SetTraceLineLimit(5);
  AddLines("L", 10);
  EXPECT_EQ(TraceWindowLines(), (std::vector<std::string>{"L6", "L7", "L8", "L9"}));
  TraceToWindow("A\nB\nC");
  EXPECT_EQ(TraceWindowLines(), (std::vector<std::string>{"L9", "A", "B", "C"}));
  TraceToWindow("1\n2\n3\n4\n5\n6\n7");
  EXPECT_EQ(TraceWindowLines(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));

  SetTraceLineLimit(0);  // no limit
  DestroyTraceWindow();
  AddLines("M", 300);
  std::vector<std::string> lines = TraceWindowLines();
  ASSERT_EQ(lines.size(), 300u);
  EXPECT_EQ(lines.front(), "M0");
  EXPECT_EQ(lines.back(), "M299");
}

TEST_F(TraceWindowTest, WindowMaskAndSwitch) {
  DTrace.Set(6);
  SetTraceMasks();
  EXPECT_EQ(GetWindowTraceMask(), 0x6u);

  TraceToWindowMasked(0x8, "not shown");
  EXPECT_EQ(GetTraceWindow(), nullptr);  // a line not shown makes no window
  struct Case {
    uint32_t mask;
    bool shown;
  };
  const Case cases[] = {{0x0, true}, {0x2, true}, {0x4, true}, {0x6, true},
                        {0x8, false}, {0xE, false}, {0x1, false}};
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    TraceToWindowMasked(c.mask, "mask %x", (unsigned)c.mask);
    if (c.shown) expected.push_back(Numbered("mask ", (int)c.mask));
  }
  EXPECT_EQ(TraceWindowLines(), expected);

  // TracePrintf writes to both sinks
  SetFileTrace(1);
  TracePrintf("both %d\n", 1);
  expected.push_back("both 1");
  EXPECT_EQ(TraceWindowLines(), expected);
  EXPECT_EQ(ReadWholeFile(scratch.File("Kormanex.trc")), "both 1\r\n");

  // window tracing off: no window line at all
  EXPECT_EQ(SetWindowTrace(0), 1);
  TraceToWindow("off");
  TraceToWindowMasked(0, "off");
  TracePrintf("file only\n");
  EXPECT_EQ(TraceWindowLines(), expected);
  EXPECT_EQ(ReadWholeFile(scratch.File("Kormanex.trc")), "both 1\r\nfile only\r\n");
}

TEST_F(TraceWindowTest, HorizontalExtentFollowsTheWidestLine) {
  std::string wide(200, 'W');
  TraceToWindow("short");
  TraceToWindow("%s", wide.c_str());
  TraceToWindow("short again");
  HWND list = GetTraceList();
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE wideSize, shortSize;
  GetTextExtentPoint32A(dc, wide.c_str(), (int)wide.size(), &wideSize);
  GetTextExtentPoint32A(dc, "short again", 11, &shortSize);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  ASSERT_GT(wideSize.cx, shortSize.cx);
  EXPECT_EQ((int)SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), wideSize.cx + 5);
}

TEST_F(TraceWindowTest, DraggedLinesAreSaved) {
  SetTraceWindowRect(10, 10, 400, 700);
  AddLines("line ", 20);
  HWND list = GetTraceList();
  ASSERT_GE(Trace.linesFit, 20) << "all lines must be in view";
  ASSERT_EQ(TopIndex(), 0);
  auto at = [list](int item) {
    RECT r;
    SendMessageA(list, LB_GETITEMRECT, (WPARAM)item, (LPARAM)&r);
    return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  auto saved = [this]() {
    std::string path = scratch.File("saved.txt");
    EXPECT_EQ(SaveTraceLines(path.c_str()), 1);
    return ReadWholeFile(path);
  };
  auto lines = [](int first, int last) {
    std::string s;
    for (int i = first; i <= last; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
  };

  // no drag yet: all lines
  EXPECT_EQ(saved(), lines(0, 19));

  struct Drag {
    std::vector<int> items;  // press, moves, release
    int first, last;
  };
  const Drag drags[] = {
      {{3, 5, 7, 7}, 3, 7},
      {{9, 8, 6, 6}, 6, 9},    // upwards
      {{12, 12}, 12, 12},      // a click picks one line
      {{0, 19, 2, 2}, 0, 2},   // the end follows the mouse back
  };
  for (const Drag& d : drags) {
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(d.items.front()));
    for (size_t k = 1; k + 1 < d.items.size(); ++k)
      SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, at(d.items[k]));
    SendMessageA(list, WM_LBUTTONUP, 0, at(d.items.back()));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(saved(), lines(d.first, d.last)) << d.first << ".." << d.last;
  }
  // moving without the button pressed changes nothing
  SendMessageA(list, WM_MOUSEMOVE, 0, at(15));
  EXPECT_EQ(saved(), lines(0, 2));

  EXPECT_EQ(SaveTraceLines(scratch.File("no such folder\\saved.txt").c_str()), 0);
}

TEST_F(TraceWindowTest, ClosedWindowIsMadeAgainByTheNextLine) {
  for (bool byClose : {false, true}) {
    SCOPED_TRACE(byClose ? "WM_CLOSE" : "DestroyWindow");
    TraceToWindow("before");
    HWND w = GetTraceWindow();
    ASSERT_NE(w, nullptr);
    if (byClose)
      SendMessageA(w, WM_CLOSE, 0, 0);
    else
      DestroyWindow(w);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(GetTraceWindow(), nullptr);
    EXPECT_EQ(GetTraceList(), nullptr);

    TraceToWindow("after");
    HWND again = GetTraceWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(IsWindow(again));
    EXPECT_EQ(TraceWindowLines(), std::vector<std::string>{"after"});
    HMENU sys = GetSystemMenu(again, FALSE);
    char text[80] = "";
    EXPECT_GT(GetMenuStringA(sys, kTraceSaveCommand, text, sizeof text, MF_BYCOMMAND), 0);
    DestroyTraceWindow();
  }
}

TEST_F(TraceWindowTest, AutoScrollShowsTheLastLines) {
  AddLines("a", 5);
  EXPECT_EQ(TopIndex(), 0);  // all in view
  int fit = Trace.linesFit;
  ASSERT_GT(fit, 5);
  AddLines("b", 100);
  EXPECT_EQ(TopIndex(), 105 - fit);
}

TEST_F(TraceWindowTest, KeysMoveTheTopLine) {
  const int count = 100;
  AddLines("k", count);
  HWND list = GetTraceList();
  RECT client;
  GetClientRect(list, &client);
  const int fit = Trace.linesFit;
  ASSERT_EQ(fit, client.bottom / ItemHeight());
  ASSERT_GT(fit, 2);
  ASSERT_LT(3 * fit, count);
  const int last = count - fit;  // the top line of the last page
  EXPECT_EQ(TopIndex(), last);

  struct Key {
    WPARAM key;
    int top;
  };
  const Key keys[] = {
      {VK_HOME, 0},       {VK_NEXT, fit},  {VK_NEXT, 2 * fit},    {VK_PRIOR, fit},
      {VK_DOWN, fit + 1}, {VK_UP, fit},    {VK_PRIOR, 0},         {VK_PRIOR, 0},
      {VK_UP, 0},         {VK_END, last},  {VK_ESCAPE, last},     {VK_PRIOR, last - fit},
      {VK_END, last},     {VK_NEXT, last}, {VK_DOWN, last},       {VK_HOME, 0},
  };
  int step = 0;
  for (const Key& k : keys) {
    EXPECT_EQ(SendMessageA(list, WM_KEYDOWN, k.key, 0), 0);
    EXPECT_EQ(TopIndex(), k.top) << "step " << step << " key " << k.key;
    ++step;
  }
}

TEST_F(TraceWindowTest, PendingMessagesAreDispatchedAfterAWindowLine) {
  TraceToWindow("first");
  HWND w = GetTraceWindow();
  ASSERT_NE(w, nullptr);
  PostMessageA(w, WM_CLOSE, 0, 0);
  TraceToWindowMasked(0x8, "not shown");  // no line: no pumping
  EXPECT_TRUE(IsWindow(w));
  TraceToWindow("second");  // added, then the pending close is dispatched
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetTraceWindow(), nullptr);
}
