// KX_TEST_USES_DISPLAY
// The rubber engine driven through a real view window: a test window whose procedure forwards
// its mouse, key and engine messages to the engine's view entry points. Scripted tool procs
// record every message they receive; the tables compare the sequences for clicks, moves,
// right clicks, Escape, Backspace and Shift, the answers of DEF, RET and END of each sign,
// nested tools that refuse INI, the postponed-call queue, the rubber device contexts, the
// trace lines in rubber.trc, and the view's bits after XOR rubbers are drawn and erased.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "interaction/interaction.h"
#include "shell/shell.h"
#include "tests/display/display_test_env.h"
#include "tests/support/program_items.h"

using namespace display_test;

namespace {

std::string StringSource() {
  return "9363 \"Error code %1\"\n"
         "9427 \"Tool calls\"\n"
         "9428 \"Too many tool calls\"\n"
         "9582 \"DC depth\"\n"
         "9583 \"DC under\"\n"
         "9584 \"DC order\"\n"
         "8100 \"Pick the first corner\"\n"
         "8101 \"Pick the next corner\"\n"
         "8102 \"Walls:\"\n"
         "8103 \"Measure %d of %s\"\n"
         "8104 \"Fixed text\"\n";
}
::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(StringSource()));

// ---- scripted tools -------------------------------------------------------------------------

std::vector<std::string> Log;

std::string MessageText(int msg, int arg) {
  std::string s = msg >= 0 && msg < kRubberMessageCount ? RubberMessageNames[msg] : "?";
  if (msg == ASK && arg >= 0 && arg < kRubberMessageCount) return s + " " + RubberMessageNames[arg];
  return s + " " + std::to_string(arg);
}

// A tool whose answers come from its script; every message but the trace and prompt
// questions is logged as "<name>:<MSG> <arg>".
struct ScriptedTool {
  std::string name;
  int ini = 1;
  std::vector<int> defAnswers;  // per click; 1 once they are used up
  int ret = 1, end = 1;
  int askMov = 1, askSub = 1, askShiftMove = 0, askHome = 0, hom = 0;
  int prompt = 0;
  int traceMode = 0;
  const char* traceName = nullptr;
  bool draws = true;
  std::function<void(int msg, int arg)> hook;  // runs after logging
  size_t clicks = 0;

  int32_t Handle(int32_t msg, int32_t arg) {
    if (msg == ASK && arg == TRC) {
      if (traceName) TraceName = traceName;
      return traceMode;
    }
    if (msg == ASK && arg == HLP) return prompt;
    if (msg != TRC) Log.push_back(name + ":" + MessageText(msg, arg));
    if (hook) hook(msg, arg);
    switch (msg) {
      case INI: return ini;
      case ASK:
        if (arg == MOV) return askMov;
        if (arg == SUB) return askSub;
        if (arg == kAskMoveWhileShift) return askShiftMove ? ASKED_FEATURE_HANDLED : 0;
        if (arg == HOME) return askHome ? ASKED_FEATURE_HANDLED : 0;
        return 0;
      case DEF: return clicks < defAnswers.size() ? defAnswers[clicks++] : 1;
      case DRW: {
        if (!draws || RubberClicks == 0) return 0;
        const RubberPointRecord& at = RubberOn ? DrawnPoint : CurrentPoint;
        DrawLine2D(LastClickPoint.x, LastClickPoint.y, at.x, at.y);
        return 1;
      }
      case RET: return ret;
      case END: return end;
      case HOM: return hom;
      case KEY: return 0;
      default: return 0;
    }
  }
};

ScriptedTool Tools[4];
template <int N>
int32_t ToolProc(int32_t msg, int32_t arg) {
  return Tools[N].Handle(msg, arg);
}
const int kCodeA = 10, kCodeB = 11, kCodeC = 12, kCodeD = 13;

// The engine back to no tool and no stack.
void ResetEngine() {
  while (RubberStack) {
    RubberStackEntry* e = RubberStack;
    RubberStack = e->next;
    Free(e);
  }
  CurConstr = NextConstr = 0;
  CurProc = nullptr;
  ConstrActive = RubberOn = RubberClicks = RubberState = 0;
  TempPoly = RubberPoly = ReturnedPoly = nullptr;
  EndingState = PendedCount = CallDepth = 0;
  ViewShiftHeld = ViewCtrlHeld = 0;
  TraceMode = 0;
  TraceName = nullptr;
  CloseMsgsSuppressed = 0;
  ComputeCursorPoint = CursorPointFromScreen;
  for (int i = 0; i < 4; ++i) Tools[i] = ScriptedTool();
  Tools[0].name = "A";
  Tools[1].name = "B";
  Tools[2].name = "C";
  Tools[3].name = "D";
  SetToolProc(kCodeA, ToolProc<0>);
  SetToolProc(kCodeB, ToolProc<1>);
  SetToolProc(kCodeC, ToolProc<2>);
  SetToolProc(kCodeD, ToolProc<3>);
  Log.clear();
}

// ---- the view window ------------------------------------------------------------------------

// What the view's paint does after the system cleared the exposed area; null: nothing.
std::function<void()> PaintView;

LRESULT CALLBACK TestViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      if (PaintView) PaintView();
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      ViewButtonDown(message, wParam, x, y);
      return 0;
    case WM_MOUSEMOVE:
      ViewPointerMove(wParam, x, y);
      return 0;
    case WM_KEYDOWN:
      ViewKeyDown(wParam, lParam);
      return 0;
    case WM_KEYUP:
      ViewKeyUp(wParam, lParam);
      return 0;
    default:
      if (ViewRubberMessage(message, wParam, lParam)) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

const int kW = 97, kH = 61;

struct Capture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  bool operator==(const Capture& o) const { return w == o.w && h == o.h && px == o.px; }
  int Differing(const Capture& o) const {
    int n = 0;
    for (size_t i = 0; i < px.size() && i < o.px.size(); ++i) n += px[i] != o.px[i];
    return n;
  }
};

Capture CaptureWindow(HWND window) {
  Capture c;
  c.px = ClientPixels(window, &c.w, &c.h);
  return c;
}

class RubberEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadProgramSwitches();
    SetCursorPos(0, 0);  // away from the window: no pointer moves of its own
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TestViewProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "kxRubberViewTest";
    wc.style = CS_DBLCLKS;
    RegisterClassA(&wc);
    window = CreateWindowExA(WS_EX_TOPMOST, "kxRubberViewTest", "view", WS_POPUP | WS_VISIBLE,
                             300, 300, kW, kH, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    UpdateWindow(window);
    Pump();
    ViewWindow = window;
    Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    SetViewMatrix(&identity);
    Begin(kNoBuffer);
    ResetEngine();
  }
  void TearDown() override {
    PaintView = nullptr;
    ResetEngine();
    ViewWindow = nullptr;
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    DestroyWindow(window);
  }
  // The display in one configuration with the picture cleared and a few model lines.
  void Begin(BufferConfig config) {
    FreePalette();
    ConfigureDisplay(config, kW, kH, true);
    InitColors(1);
    Repaint();
  }
  // The picture drawn anew: the background and a few model lines.
  void Repaint() {
    HDC dc = GetDispDC(window);
    ASSERT_NE(nullptr, dc);
    if (Disp.drawPixels) {
      Disp.clp = Disp.view;
      ClearBuffer(BgIndex);
      SetDrawMode(kModeNormal);
      SetDrawColor(34);
      for (int i = 0; i < 5; ++i) DrawLine2D(0, 4 + 11 * i, 90, 9 + 9 * i);
      StoreBuffer();
      FlushBuffer();
    } else {
      RECT r = {0, 0, kW + 1, kH + 1};
      HBRUSH brush = CreateSolidBrush(PALETTEINDEX(BgIndex));
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 120, 40));
      HGDIOBJ old = SelectObject(dc, pen);
      for (int i = 0; i < 5; ++i) {
        MoveToEx(dc, 0, 4 + 11 * i, nullptr);
        LineTo(dc, 90, 9 + 9 * i);
      }
      SelectObject(dc, old);
      DeleteObject(pen);
    }
    ReleaseDispDC(window, dc);
    EmptyRect(&RubberRect);
    EmptyRect(&DrawnRect);
  }
  void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  void Post(UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageA(window, message, wParam, lParam);
    Pump();
  }
  void Click(int x, int y, UINT message = WM_LBUTTONDOWN, WPARAM keys = 0) {
    Post(message, keys, MAKELPARAM(x, y));
  }
  void Move(int x, int y) { Post(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
  void Key(int vk) { Post(WM_KEYDOWN, (WPARAM)vk, 1); }
  void KeyUp(int vk) { Post(WM_KEYUP, (WPARAM)vk, (LPARAM)0xC0000001u); }
  // A click given to the engine straight, at a screen point.
  void EngineClick(int x, int y, int flags = kClickLeft) {
    CursorPointFromScreen(x, y, &ViewCursor);
    RubberButton(flags);
  }
  std::string TakeLog() {
    std::string s;
    for (const std::string& l : Log) s += (s.empty() ? "" : ", ") + l;
    Log.clear();
    return s;
  }
  HWND window = nullptr;
};

// ---- the sequence of messages for real input --------------------------------------------------

TEST_F(RubberEngine, ClicksMovesKeysReachTheToolInThisOrder) {
  NextConstr = kCodeA;
  const char* kRefresh = "A:ASK MOV, A:DRW 0, A:MOV 0, A:DRW 0";  // the view's message 1038
  struct Step {
    const char* input;
    std::function<void()> act;
    std::string want;
  } steps[] = {
      {"first click", [&] { Click(20, 30); },
       std::string("A:INP 0, A:INI 0, A:DEF 1, A:DRW 1, ") + kRefresh},
      {"move", [&] { Move(50, 40); }, kRefresh},
      {"right click", [&] { Click(50, 40, WM_RBUTTONDOWN); },
       std::string("A:DRW 0, A:DEF 2, A:DRW 0, ") + kRefresh},
      {"shift click", [&] { Click(55, 40, WM_LBUTTONDOWN, MK_SHIFT); },
       std::string("A:DRW 0, A:DEF 5, A:DRW 0, ") + kRefresh},
      {"double click", [&] { Click(55, 40, WM_LBUTTONDBLCLK); },
       std::string("A:DRW 0, A:DEF 257, A:DRW 0, ") + kRefresh},
      {"Backspace", [&] { Key(VK_BACK); },
       "A:KEY 8200, A:ASK SUB, A:DRW 1, A:SUB 0, A:ASK 102, A:DRW 1"},
      {"Shift down", [&] { Key(VK_SHIFT); }, ""},
      {"move with Shift", [&] { Move(60, 20); }, "A:ASK 103"},
      {"Shift up", [&] { KeyUp(VK_SHIFT); }, ""},
      {"move after Shift", [&] { Move(61, 21); }, kRefresh},
      {"Escape", [&] { Key(VK_ESCAPE); }, "A:KEY 8219, A:DRW 1, A:ESC 0, A:INP 0"},
      {"move without a tool", [&] { Move(30, 30); }, ""},
  };
  for (auto& s : steps) {
    s.act();
    EXPECT_EQ(s.want, TakeLog()) << s.input;
  }
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(0, RubberOn);
}

TEST_F(RubberEngine, AToolThatAsksNoMovesGetsNoneAndBackspaceMayDoNothing) {
  NextConstr = kCodeA;
  Tools[0].askMov = 0;
  Tools[0].askSub = 0;
  Click(20, 30);
  EXPECT_EQ("A:INP 0, A:INI 0, A:DEF 1, A:DRW 1, A:ASK MOV", TakeLog());
  Move(40, 40);
  EXPECT_EQ("A:ASK MOV", TakeLog());
  Key(VK_BACK);
  EXPECT_EQ("A:KEY 8200, A:ASK SUB", TakeLog());
  // the tool that takes Home keeps its conditions: the locks stay pressed
  Tools[0].askSub = 1;
  Tools[0].askHome = 1;
  Tools[0].hom = 1;
  PressPanelItem(4006);
  Key(VK_BACK);
  EXPECT_EQ("A:KEY 8200, A:ASK SUB, A:DRW 1, A:SUB 0, A:ASK 102, A:HOM 0, A:DRW 1", TakeLog());
  EXPECT_NE(0, GetPanelItemState(4006));
  Tools[0].hom = 0;
  Key(VK_BACK);
  EXPECT_EQ(0, GetPanelItemState(4006)) << "HOM 0: the locks are cleared";
  Post(kViewMsgEscRubber, 0, 0);
  EXPECT_EQ(0, ConstrActive);
}

TEST_F(RubberEngine, AClickWhoseIniIsRefusedChangesNothingAndTheNextClickTriesAgain) {
  NextConstr = kCodeA;
  Tools[0].ini = 0;
  Click(20, 30);
  EXPECT_EQ("A:INP 0, A:INI 0", TakeLog());
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(Vec3({20, 30, 0}).x, RefPoint.x);
  Tools[0].ini = 1;
  Click(21, 31);
  EXPECT_EQ(1, ConstrActive);
  EXPECT_EQ(1, RubberClicks);
}

TEST_F(RubberEngine, WithoutACursorPointOnlyTheZoomToolsTakeTheClick) {
  ComputeCursorPoint = [](int x, int y, ViewCursorRecord* out) {
    CursorPointFromScreen(x, y, out);
    out->valid = 0;  // the view ray meets no plane
  };
  struct {
    int code;
    const char* want;
  } cases[] = {{kCodeA, ""}, {15, "A:INP 0, A:INI 0, A:DEF 1"}, {65, "A:INP 0, A:INI 0, A:DEF 1"}};
  for (const auto& c : cases) {
    ResetEngine();
    Tools[0].askMov = 0;
    Tools[0].draws = false;
    SetToolProc(c.code, ToolProc<0>);
    NextConstr = c.code;
    Click(33, 44);
    std::string log = TakeLog();
    EXPECT_EQ(c.want, log.substr(0, strlen(c.want))) << c.code;
    if (*c.want) {
      EXPECT_EQ(33, LastClickPoint.x);
      EXPECT_EQ(44, LastClickPoint.y);
    }
    Key(VK_ESCAPE);
    SetToolProc(c.code, c.code == kCodeA ? ToolProc<0> : nullptr);
  }
  ComputeCursorPoint = CursorPointFromScreen;
}

// ---- answers of each sign -------------------------------------------------------------------

TEST_F(RubberEngine, DefAnswersGoOnEndOrEscape) {
  struct {
    int def;
    bool active;
    const char* tail;
  } cases[] = {
      {1, true, "A:DEF 1, A:DRW 0"},
      {7, true, "A:DEF 1, A:DRW 0"},
      {0, false, "A:DEF 1, A:DRW 0, A:DRW 1, A:END 1, A:INP 0"},
      {-1, false, "A:DEF 1, A:DRW 0, A:DRW 1, A:ESC 0, A:INP 0"},
      {-9, false, "A:DEF 1, A:DRW 0, A:DRW 1, A:ESC 0, A:INP 0"},
  };
  for (const auto& c : cases) {
    ResetEngine();
    NextConstr = kCodeA;
    Tools[0].defAnswers = {1, c.def};
    Tools[0].askMov = 0;  // no refresh lines
    EngineClick(10, 10);
    Log.clear();
    EngineClick(30, 20);
    std::string log = TakeLog();
    EXPECT_EQ(std::string("A:DRW 0, ") + c.tail + (c.active ? ", A:ASK MOV" : ""), log)
        << "DEF " << c.def;
    EXPECT_EQ(c.active, ConstrActive != 0) << "DEF " << c.def;
  }
}

TEST_F(RubberEngine, DefAnsweringZeroOnTheFirstClickEndsTheToolAtOnce) {
  NextConstr = kCodeA;
  Tools[0].defAnswers = {0};
  EngineClick(10, 10);
  EXPECT_EQ("A:INP 0, A:INI 0, A:DEF 1, A:DRW 0, A:DRW 1, A:END 1, A:INP 0", TakeLog());
  EXPECT_EQ(0, ConstrActive);
}

// A waits for B (value 1); B ends on its click with END answered endB; A answers RET with ret.
TEST_F(RubberEngine, RetAnswersGoOnEscapeOrEndTheWaitingTool) {
  struct {
    int endB, ret, endA;
    bool aActive;
    const char* want;
  } cases[] = {
      // A is made current (GET), its rubber recoloured (erased and drawn again), then RET
      {1, 1, 1, true, "B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:RET 1, A:INP 0, A:ASK MOV"},
      {5, 2, 1, true, "B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:RET 5, A:INP 0, A:ASK MOV"},
      {1, 0, 1, false, "B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:RET 1, A:DRW 1, A:ESC 0, A:INP 0"},
      {1, -1, 1, false, "B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:RET 1, A:DRW 1, A:END 1, A:INP 0"},
      {0, 1, 1, true, "B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:RET 0, A:INP 0, A:ASK MOV"},
      // a negative END: no RET, the caller is escaped and its rubber erased
      {-1, 1, 1, false, "B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:DRW 1, A:ESC 0, A:INP 0"},
  };
  for (const auto& c : cases) {
    ResetEngine();
    NextConstr = kCodeA;
    Tools[0].askMov = Tools[1].askMov = 0;
    Tools[0].ret = c.ret;
    Tools[0].end = c.endA;
    Tools[1].end = c.endB;
    Tools[1].defAnswers = {0};
    EngineClick(10, 10);
    ASSERT_EQ(1, CallRubber(kCodeB, 1, kWaitForClick));
    EXPECT_EQ(kCodeB, CurConstr);
    EXPECT_EQ(1, IsCalledNested());
    Log.clear();
    EngineClick(30, 20);
    std::string log = TakeLog();
    size_t from = log.find("B:END");
    ASSERT_NE(std::string::npos, from) << log;
    EXPECT_EQ(c.want, log.substr(from)) << "END " << c.endB << " RET " << c.ret;
    EXPECT_EQ(c.aActive, ConstrActive != 0) << "END " << c.endB << " RET " << c.ret;
    EXPECT_EQ(nullptr, RubberStack);
    if (c.aActive) {
      EXPECT_EQ(kCodeA, CurConstr);
    }
  }
}

TEST_F(RubberEngine, AWaitingCallerWithALevelBelowIsEscapedOrEndedOnceMore) {
  struct {
    int ret, endA;
    const char* want;
  } cases[] = {
      {0, 1,
       "B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:RET 1, A:DRW 1, A:ESC 0, A:ESC 0, C:GET 0, "
       "C:DRW 1, C:DRW 1, C:RET 0"},
      {-1, 3,
       "B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:RET 1, A:DRW 1, A:END 1, A:END 1, C:GET 0, "
       "C:DRW 1, C:DRW 1, C:RET 3"},
      {-1, 0,
       "B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:RET 1, A:DRW 1, A:END 1, A:ESC 0, C:GET 0, "
       "C:DRW 1, C:DRW 1, C:RET 0"},
  };
  for (const auto& c : cases) {
    ResetEngine();
    for (ScriptedTool& t : Tools) t.askMov = 0;
    NextConstr = kCodeC;
    Tools[0].ret = c.ret;
    Tools[0].end = c.endA;
    Tools[1].defAnswers = {0};
    EngineClick(5, 5);
    ASSERT_EQ(1, CallRubber(kCodeA, 1, kWaitForClick));
    EngineClick(10, 10);
    ASSERT_EQ(1, CallRubber(kCodeB, 1, kWaitForClick));
    Log.clear();
    EngineClick(30, 20);
    std::string log = TakeLog();
    size_t from = log.find("B:END");
    ASSERT_NE(std::string::npos, from) << log;
    EXPECT_EQ(c.want, log.substr(from, strlen(c.want))) << "RET " << c.ret << " END " << c.endA;
    EXPECT_EQ(kCodeC, CurConstr);
    EXPECT_EQ(nullptr, RubberStack);
  }
}

TEST_F(RubberEngine, ANegativeEndEscapesEverySuspendedTool) {
  for (ScriptedTool& t : Tools) t.askMov = 0;
  NextConstr = kCodeC;
  Tools[1].end = -1;
  Tools[1].defAnswers = {0};
  EngineClick(5, 5);
  ASSERT_EQ(1, CallRubber(kCodeA, 1, kWaitForClick));
  EngineClick(10, 10);
  ASSERT_EQ(1, CallRubber(kCodeB, 1, kWaitForClick));
  Log.clear();
  EngineClick(30, 20);
  std::string log = TakeLog();
  EXPECT_EQ(std::string::npos, log.find("RET")) << log;
  EXPECT_NE(std::string::npos, log.find("A:ESC 0")) << log;
  EXPECT_NE(std::string::npos, log.find("C:ESC 0")) << log;
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(nullptr, RubberStack);
}

// A new model frees every point of the model's list, the points of the tools' own polygons
// too: the running tool and every suspended one are escaped first, whether the nested tools
// wait for their result or run instead of their callers.
TEST_F(RubberEngine, ANewModelEscapesTheRunningAndEverySuspendedTool) {
  for (int value : {0, 1}) {
    ResetEngine();
    for (ScriptedTool& t : Tools) t.askMov = 0;
    NextConstr = kCodeC;
    EngineClick(5, 5);
    ASSERT_EQ(1, CallRubber(kCodeA, value, kWaitForClick));
    EngineClick(10, 10);
    ASSERT_EQ(1, CallRubber(kCodeB, value, kWaitForClick));
    EngineClick(20, 10);
    Log.clear();
    NewModel();
    std::string log = TakeLog();
    for (const char* escaped : {"A:ESC 0", "B:ESC 0", "C:ESC 0"})
      EXPECT_NE(std::string::npos, log.find(escaped)) << "value " << value << ": " << log;
    EXPECT_EQ(0, ConstrActive) << "value " << value;
    EXPECT_EQ(nullptr, RubberStack) << "value " << value;
  }
}

TEST_F(RubberEngine, ANestedToolThatRefusesIniEscapesOnlyAWaitingCaller) {
  struct {
    int value;
    bool callerActive;
    const char* want;
  } cases[] = {
      {1, false, "A:DRW 1, A:DRW 1, A:PUT 0, B:INI 0, A:GET 0, A:DRW 1, A:DRW 1, A:DRW 1, A:ESC 0, A:INP 0"},
      {0, true, "A:DRW 1, A:DRW 1, A:PUT 0, B:INP 0, B:INI 0, A:GET 0, A:DRW 1, A:DRW 1"},
      {-3, false, "A:DRW 1, A:DRW 1, A:PUT 0, B:INI 0, A:GET 0, A:DRW 1, A:DRW 1, A:DRW 1, A:ESC 0, A:INP 0"},
  };
  for (const auto& c : cases) {
    ResetEngine();
    Tools[0].askMov = 0;
    Tools[1].ini = 0;
    NextConstr = kCodeA;
    EngineClick(10, 10);
    Log.clear();
    BoxRecorder boxes;
    EXPECT_EQ(0, CallRubber(kCodeB, c.value, kWaitForClick)) << "value " << c.value;
    EXPECT_EQ(c.want, TakeLog()) << "value " << c.value;
    EXPECT_EQ(c.callerActive, ConstrActive != 0) << "value " << c.value;
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_TRUE(boxes.boxes[0].beep);
    EXPECT_EQ(nullptr, RubberStack);
  }
}

TEST_F(RubberEngine, AToolCodeWithoutAToolStartsNothing) {
  NextConstr = kCodeA;
  Tools[0].askMov = 0;
  EngineClick(10, 10);
  Log.clear();
  EXPECT_EQ(0, CallRubber(77, 1, kWaitForClick));
  EXPECT_EQ(kCodeA, CurConstr);
  EXPECT_EQ(1, ConstrActive);
  EXPECT_EQ(nullptr, RubberStack);
  EXPECT_EQ("A:DRW 1, A:DRW 1, A:PUT 0, A:GET 0, A:DRW 1, A:DRW 1", TakeLog());
}

TEST_F(RubberEngine, AKeptClickIsGivenAgainToTheToolThatRunsAfterTheEnd) {
  NextConstr = kCodeA;
  Tools[0].askMov = 0;
  Tools[0].draws = false;
  Tools[0].defAnswers = {1, 0};
  Tools[0].hook = [](int msg, int) {
    if (msg == DEF && RubberClicks == 2) KeepClick();
  };
  EngineClick(10, 10);
  Log.clear();
  EngineClick(40, 30);
  // the end (DEF 0), then the same click starts the tool again: INI and a first DEF
  EXPECT_EQ("A:DEF 1, A:DRW 0, A:END 1, A:INP 0, A:INP 0, A:INI 0, A:DEF 1, A:DRW 1, A:ASK MOV, "
            "A:ASK MOV",
            TakeLog());
  EXPECT_EQ(1, ConstrActive) << "the tool runs again from the kept click";
  EXPECT_EQ(40, LastClickPoint.x);
  EXPECT_EQ(1, RubberClicks);
}

TEST_F(RubberEngine, WithCloseMessagesSuppressedAToolBeingClosedGetsNoDrawOrTransform) {
  for (ScriptedTool& t : Tools) t.askMov = 0;
  for (int suppressed : {0, 1}) {
    ResetEngine();
    for (ScriptedTool& t : Tools) t.askMov = 0;
    if (suppressed) SuppressCloseRubberMsgs();
    NextConstr = kCodeA;
    Tools[0].ret = -1;  // A ends on B's result
    Tools[0].hook = [](int msg, int) {
      if (msg == END) TransformRubber();
    };
    EngineClick(10, 10);
    ASSERT_EQ(1, CallRubber(kCodeB, 1, kWaitForClick));
    EngineClick(20, 20);
    Log.clear();
    EndRubber(1);
    std::string log = TakeLog();
    // (the erase before the unwinding is still sent)
    std::string want = suppressed ? "B:DRW 1, B:END 1, A:GET 0, A:RET 1, A:END 1, A:INP 0"
                                  : "B:DRW 1, B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:RET 1, "
                                    "A:DRW 1, A:END 1, A:TRF 0, A:INP 0";
    EXPECT_EQ(want, log) << "suppressed " << suppressed;
  }
  CloseMsgsSuppressed = 0;
}

TEST_F(RubberEngine, TheToolsOwnPolygonsAreKnownAndSnappedTo) {
  static std::vector<std::pair<POLY*, int>> tested;
  static POLY* hit = nullptr;
  tested.clear();
  SnapTestPolysHook = [](POLY* chain, int mode) {
    tested.push_back({chain, mode});
    return chain == hit && mode == -1 ? 1 : 0;
  };
  POLY* a = (POLY*)Allocate(sizeof(POLY));
  POLY* b = (POLY*)Allocate(sizeof(POLY));
  memset(a, 0, sizeof *a);
  memset(b, 0, sizeof *b);
  NextConstr = kCodeA;
  Tools[0].askMov = Tools[1].askMov = 0;
  EngineClick(10, 10);
  TempPoly = a;
  ASSERT_EQ(1, CallRubber(kCodeB, 1, kWaitForClick));
  EXPECT_EQ(nullptr, TempPoly) << "the suspended tool keeps its polygon";
  EngineClick(20, 20);
  RubberPoly = b;
  EXPECT_EQ(1, IsRubberPoly(a));
  EXPECT_EQ(1, IsRubberPoly(b));
  EXPECT_EQ(0, IsRubberPoly(nullptr));
  hit = a;
  EXPECT_EQ(1, RubberSnapTest());
  ASSERT_EQ(2u, tested.size());
  EXPECT_EQ(a, tested[0].first);
  EXPECT_EQ(-2, tested[0].second);
  EXPECT_EQ(-1, tested[1].second);
  EXPECT_EQ(b, RubberPoly) << "the running level's polygons are back";
  EXPECT_EQ(kCodeB, CurConstr);
  hit = nullptr;
  EXPECT_EQ(0, RubberSnapTest());
  EXPECT_EQ(0, RubberOwnSnap());
  RubberSnapping = 0;
  tested.clear();
  EXPECT_EQ(0, RubberSnapTest());
  EXPECT_TRUE(tested.empty());
  RubberSnapping = 1;
  SnapTestPolysHook = nullptr;
  // the polygons are the engine's: they are freed as the levels go
  RubberPoly = nullptr;
  Free(b);
  ASSERT_NE(nullptr, RubberStack);
  RubberStack->tempPoly = nullptr;
  Free(a);
  EndRubber(0);
  EndRubber(0);
}

// ---- the postponed calls --------------------------------------------------------------------

TEST_F(RubberEngine, CallsDuringTheEndOfTheOnlyToolAreQueuedAndDropped) {
  NextConstr = kCodeA;
  Tools[0].askMov = 0;
  std::vector<int> results;
  Tools[0].hook = [&](int msg, int) {
    if (msg != ESC) return;
    for (int i = 0; i < 25; ++i) results.push_back(CallRubber(kCodeB, 0, kWaitForClick));
    EXPECT_EQ(24, PendedCount);
  };
  EngineClick(10, 10);
  BoxRecorder boxes;
  EndRubber(0);
  ASSERT_EQ(25u, results.size());
  for (int i = 0; i < 24; ++i) EXPECT_EQ(1, results[i]) << i;
  EXPECT_EQ(0, results[24]);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Tool calls", boxes.boxes[0].caption);
  EXPECT_EQ("Too many tool calls", boxes.boxes[0].text);
  EXPECT_EQ(0, PendedCount);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(std::string::npos, TakeLog().find("B:")) << "the queued calls are dropped";
}

// The view starts the selection tool over no running tool (CallRubber with value 0); a start
// asked for during its end (the drag of the selection starts the move tool) runs once it has
// ended, on that idle level; the started tool's end then ends everything. Without such a start
// the end leaves no tool and no level behind.
TEST_F(RubberEngine, ACallQueuedDuringTheEndOfAToolStartedOverNoToolStartsWhenItHasEnded) {
  for (bool queued : {true, false}) {
    SCOPED_TRACE(queued);
    ResetEngine();
    for (ScriptedTool& t : Tools) t.askMov = 0;
    NextConstr = kCodeA;
    Tools[1].defAnswers = {0};
    Tools[2].defAnswers = {1, 0};
    Tools[1].hook = [&](int msg, int) {
      if (msg == END && queued) {
        EXPECT_EQ(1, CallRubber(kCodeC, 0, kWaitForClick));
      }
    };
    ASSERT_EQ(1, CallRubber(kCodeB, 0, kWaitForClick));
    EXPECT_EQ(0, RubberStack->constrActive);
    Log.clear();
    EngineClick(30, 20);
    std::string log = TakeLog();
    size_t from = log.find("B:END 1");
    ASSERT_NE(std::string::npos, from) << log;
    EXPECT_EQ(queued, log.find("C:INI 0", from) != std::string::npos) << log;
    EXPECT_EQ(0, PendedCount);
    EXPECT_EQ(0, EndingState);
    if (!queued) {
      EXPECT_EQ(0, ConstrActive);
      EXPECT_EQ(nullptr, RubberStack);
      continue;
    }
    EXPECT_EQ(kCodeC, CurConstr);
    EXPECT_EQ(1, ConstrActive);
    ASSERT_NE(nullptr, RubberStack);
    EXPECT_EQ(-1, RubberStack->called);
    EXPECT_EQ(0, RubberStack->constrActive) << "the idle level lies below the started tool";
    EXPECT_EQ(nullptr, RubberStack->next);
    // the started tool takes the clicks; its end leaves no tool and no level behind
    EngineClick(40, 20);
    EXPECT_EQ(1, ConstrActive);
    EngineClick(50, 20);
    log = TakeLog();
    EXPECT_NE(std::string::npos, log.find("C:END 1")) << log;
    EXPECT_EQ(0, ConstrActive);
    EXPECT_EQ(nullptr, RubberStack);
  }
}

TEST_F(RubberEngine, ACallQueuedDuringANestedEndStartsOnTopOfTheCallerThatGoesOn) {
  for (ScriptedTool& t : Tools) t.askMov = 0;
  NextConstr = kCodeA;
  Tools[1].defAnswers = {0};
  Tools[1].hook = [&](int msg, int) {
    if (msg == END) {
      EXPECT_EQ(1, CallRubber(kCodeC, 0, kWaitForClick));
    }
  };
  EngineClick(10, 10);
  ASSERT_EQ(1, CallRubber(kCodeB, 1, kWaitForClick));
  Log.clear();
  EngineClick(30, 20);
  std::string log = TakeLog();
  size_t from = log.find("B:END");
  ASSERT_NE(std::string::npos, from) << log;
  // A goes on (RET 1), then the queued C starts on top of it: A's rubber recoloured, PUT
  const std::string want =
      "B:END 1, A:GET 0, A:DRW 1, A:DRW 1, A:RET 1, A:DRW 1, A:DRW 1, A:PUT 0, C:INP 0, C:INI 0";
  EXPECT_EQ(want, log.substr(from, want.size()));
  EXPECT_EQ(kCodeC, CurConstr);
  ASSERT_NE(nullptr, RubberStack);
  EXPECT_EQ(kCodeA, RubberStack->curConstr);
  EXPECT_EQ(-1, RubberStack->called);
  EXPECT_EQ(0, PendedCount);
}

TEST_F(RubberEngine, AFailingPostponedCallEscapesTheRunningTool) {
  for (ScriptedTool& t : Tools) t.askMov = 0;
  NextConstr = kCodeA;
  Tools[1].defAnswers = {0};
  Tools[2].ini = 0;
  Tools[1].hook = [&](int msg, int) {
    if (msg == END) {
      CallRubber(kCodeC, 0, kWaitForClick);
      CallRubber(kCodeD, 0, kWaitForClick);
    }
  };
  EngineClick(10, 10);
  ASSERT_EQ(1, CallRubber(kCodeB, 1, kWaitForClick));
  Log.clear();
  BoxRecorder boxes;
  EngineClick(30, 20);
  std::string log = TakeLog();
  EXPECT_NE(std::string::npos, log.find("C:INI 0")) << log;
  EXPECT_EQ(std::string::npos, log.find("D:")) << "the rest of the queue is dropped: " << log;
  EXPECT_NE(std::string::npos, log.find("A:ESC 0")) << log;
  EXPECT_EQ(0, ConstrActive);
  EXPECT_STREQ("Escape rubber pended during postponed calls !!!", InfoText);
}

// ---- rubber device contexts -----------------------------------------------------------------

TEST_F(RubberEngine, RubberDCsNestFourDeepWithXorAndComeBackInOrder) {
  HDC dcs[4];
  for (HDC& dc : dcs) {
    dc = GetRubberDC();
    ASSERT_NE(nullptr, dc);
    EXPECT_EQ(R2_XORPEN, GetROP2(dc));
  }
  for (int i = 3; i >= 0; --i) ReleaseRubberDC(dcs[i]);
  HDC again = GetRubberDC();
  EXPECT_EQ(R2_XORPEN, GetROP2(again));
  ReleaseRubberDC(again);
}

CHILD_SCENARIO(RubberDCMisuse) {
  BoxScript = ReportBoxToParent;
  char which[32] = "";
  GetEnvironmentVariableA("KX_RUBBER_DC", which, sizeof which);
  std::string w = which;
  ViewWindow = GetDesktopWindow();
  if (w == "deep") {
    for (int i = 0; i < 5; ++i) {
      GetRubberDC();
      ChildReport("taken " + std::to_string(i + 1));
    }
  } else if (w == "under") {
    ReleaseRubberDC(nullptr);
  } else if (w == "order") {
    HDC a = GetRubberDC();
    GetRubberDC();
    ChildReport("taken 2");
    ReleaseRubberDC(a);
  }
  ChildReport("went on");
}

TEST(RubberDC, MisuseStopsTheProgramWithItsMessage) {
  struct {
    const char* which;
    std::string report;
  } cases[] = {
      {"deep", "taken 1\ntaken 2\ntaken 3\ntaken 4\nDC depth|Error code 9582|"},
      {"under", "DC under|Error code 9583|"},
      {"order", "taken 2\nDC order|Error code 9584|"},
  };
  for (const auto& c : cases) {
    SetEnvironmentVariableA("KX_RUBBER_DC", c.which);
    ChildResult r = RunChild("RubberDCMisuse");
    SetEnvironmentVariableA("KX_RUBBER_DC", nullptr);
    EXPECT_EQ((DWORD)-1, r.exitCode) << c.which;
    EXPECT_EQ(0u, r.report.find(c.report)) << c.which << ": " << r.report;
    EXPECT_EQ(std::string::npos, r.report.find("went on")) << c.which;
  }
}

// ---- XOR rubbers on the view ------------------------------------------------------------------

TEST_F(RubberEngine, RubbersDrawnAndErasedByXorLeaveTheViewsBitsAsBefore) {
  for (BufferConfig config : {kNoBuffer, kBufferOnly, kAux, kSpecial}) {
    ResetEngine();
    Begin(config);
    Capture before = CaptureWindow(window);
    NextConstr = kCodeA;
    Tools[0].ret = 0;  // A is escaped when B is
    Click(10, 10);
    Move(80, 50);
    Capture drawn = CaptureWindow(window);
    EXPECT_LT(40, drawn.Differing(before)) << ConfigName(config) << ": the rubber is on the view";
    Move(20, 55);
    Click(20, 55, WM_RBUTTONDOWN);
    Move(70, 5);
    // a nested tool: the caller's rubber is recoloured, the nested one drawn beside it
    ASSERT_EQ(1, CallRubber(kCodeB, 1, kWaitForClick));
    Capture recoloured = CaptureWindow(window);
    EXPECT_LT(0, recoloured.Differing(before)) << ConfigName(config);
    Click(40, 20);
    Move(60, 40);
    EXPECT_LT(0, CaptureWindow(window).Differing(recoloured)) << ConfigName(config);
    Post(kViewMsgEscRubber, 0, 0);  // B escaped: A gets RET 0 and escapes
    EXPECT_EQ(0, ConstrActive) << ConfigName(config);
    EXPECT_TRUE(before == CaptureWindow(window))
        << ConfigName(config) << ": " << CaptureWindow(window).Differing(before)
        << " pixels differ";
  }
}

TEST_F(RubberEngine, ANegativeEndTakesEverySuspendedRubberOffTheView) {
  for (BufferConfig config : {kNoBuffer, kSpecial}) {
    for (int value : {1, 0}) {
      ResetEngine();
      Begin(config);
      Capture before = CaptureWindow(window);
      NextConstr = kCodeA;
      Tools[1].end = -1;
      Tools[1].defAnswers = {1, 0};
      Click(10, 10);
      Move(80, 50);
      ASSERT_EQ(1, CallRubber(kCodeB, value, kWaitForClick));
      Click(40, 20);
      Move(60, 40);
      EXPECT_LT(0, CaptureWindow(window).Differing(before));
      Click(60, 40);  // B ends with END answered -1: A is escaped too
      EXPECT_EQ(0, ConstrActive) << ConfigName(config) << " value " << value;
      EXPECT_TRUE(before == CaptureWindow(window))
          << ConfigName(config) << " value " << value << ": "
          << CaptureWindow(window).Differing(before) << " pixels differ";
    }
  }
}

TEST_F(RubberEngine, RubbersAreDrawnAgainAfterTheViewWasRepainted) {
  // (the rubber layer of the special buffer is the display's own to draw again)
  for (BufferConfig config : {kNoBuffer, kBufferOnly}) {
    ResetEngine();
    Begin(config);
    Capture empty = CaptureWindow(window);
    NextConstr = kCodeA;
    Tools[0].ret = 1;
    Click(10, 10);
    Move(80, 50);
    ASSERT_EQ(1, CallRubber(kCodeB, 1, kWaitForClick));
    Click(30, 40);
    Move(5, 55);
    Capture both = CaptureWindow(window);
    // an exposure whose paint draws only the picture: the rubbers are gone
    PaintView = [&] { Repaint(); };
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_TRUE(empty == CaptureWindow(window)) << ConfigName(config);
    // the paint draws the rubbers again after the picture
    Log.clear();
    PaintView = [&] {
      Repaint();
      RedrawRubbers();
    };
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_TRUE(both == CaptureWindow(window))
        << ConfigName(config) << ": " << CaptureWindow(window).Differing(both);
    std::string log = TakeLog();
    EXPECT_EQ("B:PUT 0, A:GET 0, A:DRW 1, B:GET 0, B:DRW 1", log) << ConfigName(config);
    PaintView = nullptr;
    Post(kViewMsgEscRubber, 0, 0);
    Post(kViewMsgEscRubber, 0, 0);
    EXPECT_TRUE(empty == CaptureWindow(window)) << ConfigName(config);
  }
}

TEST_F(RubberEngine, AViewChangeProjectsEveryLevelsPointsAgain) {
  Tools[0].askMov = Tools[1].askMov = 0;
  NextConstr = kCodeA;
  EngineClick(10, 20);
  ASSERT_EQ(1, CallRubber(kCodeB, 1, kWaitForClick));
  EngineClick(30, 5);
  Matrix4 shifted = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {1.5, -2.5, 0, 1}}};
  SetViewMatrix(&shifted);
  Log.clear();
  TransformRubbers();
  EXPECT_EQ("B:PUT 0, A:GET 0, A:TRF 0, B:GET 0, B:TRF 0", TakeLog());
  EXPECT_EQ(62, LastClickPoint.x);  // 30 * 2 + 1.5 rounds away from zero
  EXPECT_EQ(8, LastClickPoint.y);   // 5 * 2 - 2.5
  ASSERT_NE(nullptr, RubberStack);
  EXPECT_EQ(22, RubberStack->lastClickX);
  EXPECT_EQ(38, RubberStack->lastClickY);  // 20 * 2 - 2.5 = 37.5
  Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  SetViewMatrix(&identity);
}

// ---- the trace --------------------------------------------------------------------------------

std::string RubberFile() { return std::string(GetProgramFolder()) + "rubber.trc"; }

std::string Pad(int n) { return std::string((size_t)n, ' '); }

TEST_F(RubberEngine, TraceLinesStandInTheirColumnsWithCrLfEnds) {
  SetRubberTrace(1);
  RubberTrace("start\n");
  size_t from = ReadWholeFile(RubberFile()).size();
  NextConstr = kCodeA;
  Tools[0].traceMode = -1;
  Tools[0].traceName = "TestTool";
  Tools[0].askMov = 0;
  Tools[0].defAnswers = {1, 1};
  Tools[0].hook = [&](int msg, int) {
    if (msg == DEF && RubberClicks == 2) ShowCurrentPrompt();  // a call nested in DEF
  };
  EngineClick(10, 10);
  std::string first = ReadWholeFile(RubberFile()).substr(from);
  const std::string n = "\r\n";
  EXPECT_EQ("TestTool(INP_RUBBER,  0)" + Pad(26) + "  = 0" + n +
                "TestTool(ASK_RUBBER,HLP)" + Pad(26) + "  = 0" + n +
                "TestTool(INI_RUBBER,  0)" + Pad(26) + "  = 1" + n +
                "TestTool(DEF_RUBBER,  1)" + Pad(26) + "  = 1" + n +
                "TestTool(DRW_RUBBER,  1) On=0" + Pad(21) + "  = 1" + n +
                "TestTool(ASK_RUBBER,HLP)" + Pad(26) + "  = 0" + n +
                "TestTool(ASK_RUBBER,MOV)" + Pad(26) + "  = 0" + n,
            first);
  from += first.size();
  EngineClick(20, 10);
  std::string second = ReadWholeFile(RubberFile()).substr(from);
  EXPECT_EQ("TestTool(DRW_RUBBER,  0) On=1" + Pad(21) + "  = 1" + n +
                "TestTool(DEF_RUBBER,  1)" + Pad(26) + " <<" + n +
                "  TestTool(ASK_RUBBER,HLP)" + Pad(24) + "  = 0" + n +
                "--->---" + Pad(43) + " >= 1" + n +
                "TestTool(DRW_RUBBER,  0) On=0" + Pad(21) + "  = 1" + n +
                "TestTool(ASK_RUBBER,HLP)" + Pad(26) + "  = 0" + n +
                "TestTool(ASK_RUBBER,MOV)" + Pad(26) + "  = 0" + n,
            second);
  from += second.size();
  // feature questions, the handled answer and a tool without a name of its own
  Tools[0].traceName = nullptr;
  Tools[0].askHome = 1;
  NotifyToolSelected(kCodeA);
  AskRubber(HOME);
  AskRubber(kAskMoveWhileShift);
  CallRubberProc(77, 3);
  Post(kViewMsgTraceMark, 0, 0);
  std::string third = ReadWholeFile(RubberFile()).substr(from);
  EXPECT_EQ("RubberProc(INP_RUBBER,  0)" + Pad(24) + "  = 0" + n +
                "RubberProc(ASK_RUBBER,HOME_HANDLED)" + Pad(24) + "  = ASKED_FEATURE_HANDLED" + n +
                "RubberProc(ASK_RUBBER,_HANDLED)" + Pad(24) + "  = 0" + n +
                "RubberProc(???_RUBBER,  3)" + Pad(24) + "  = 0" + n +
                "--------------- MARKED ---------------" + n,
            third);
  from += third.size();
  // bracketed: the call line closes at once, the proc hears TRC before and after
  Tools[0].traceMode = 1;
  Tools[0].traceName = "Bracket";
  NotifyToolSelected(kCodeA);
  std::string fourth = ReadWholeFile(RubberFile()).substr(from);
  EXPECT_EQ("Bracket(INP_RUBBER,  0)" + Pad(27) + " <<" + n + "--->---" + Pad(43) + " >= 0" + n,
            fourth);
  SetRubberTrace(0);
  EndRubber(0);
}

// ---- prompt line and status-line presets -------------------------------------------------------

TEST_F(RubberEngine, ThePromptLineKeepsItsHeadAndTakesTheToolsPrompt) {
  NextConstr = kCodeA;
  Tools[0].askMov = 0;
  Tools[0].prompt = 8100;
  EngineClick(10, 10);
  EXPECT_STREQ("Pick the first corner", PromptFieldText);
  SetPromptBase(8102);
  Tools[0].prompt = 8101;
  ShowCurrentPrompt();
  EXPECT_STREQ("Walls:  Pick the next corner", PromptFieldText);
  PromptPrintf(8103, 3, "four");
  EXPECT_STREQ("Walls:  Measure 3 of four", PromptFieldText);
  Tools[0].prompt = -1;
  ShowCurrentPrompt();
  EXPECT_STREQ("Walls:  Measure 3 of four", PromptFieldText) << "a negative answer changes nothing";
  Tools[0].prompt = 0;
  ShowCurrentPrompt();
  EXPECT_STREQ("Walls:  ", PromptFieldText);
  SetPromptBase(8104);
  Tools[0].prompt = 8101;
  ShowCurrentPrompt();
  EXPECT_STREQ("Fixed text", PromptFieldText);
  SetPromptBase(0);
  Tools[0].prompt = 8166;
  CurConstr = kCodeA;
  EXPECT_EQ(0, MaySwitchSubType());
  Tools[0].prompt = 8100;
  EXPECT_EQ(1, MaySwitchSubType());
  EndRubber(0);
}

TEST_F(RubberEngine, PresetRelativeXYLocksTheFirstTwoCoordinatesRelativeToThePoint) {
  for (int id = 4002; id <= 4031; ++id) ReleasePanelItem(id);
  for (int id : {4008, 4018, 4030}) PressPanelItem(id);
  CoordInput.planeKind = 3;
  Vec3 p = {4, 5, 6};
  PresetRelativeXY(&p);
  EXPECT_EQ(4, RefPoint.x);
  EXPECT_EQ(6, RefPoint.z);
  EXPECT_EQ(1, RefPointSet);
  struct {
    int id;
    bool pressed;
  } want[] = {{4002, true},  {4004, true},  {4005, true},  {4006, true}, {4007, true},
              {4008, false}, {4009, false}, {4010, false}, {4018, false}, {4030, false}};
  for (const auto& w : want) EXPECT_EQ(w.pressed, GetPanelItemState(w.id) != 0) << w.id;
  EXPECT_EQ(0, GetFixingKind());
  // unlocked: the locks go, the relative read-out stays
  PresetRelativeUnlocked();
  for (int id = 4006; id <= 4010; ++id) EXPECT_EQ(0, GetPanelItemState(id)) << id;
  EXPECT_NE(0, GetPanelItemState(4005));
  EXPECT_NE(0, GetPanelItemState(4002));
  PresetRelativeFree();
  EXPECT_EQ(0, GetPanelItemState(4002));
  EXPECT_NE(0, GetPanelItemState(4005));
  for (int id = 4002; id <= 4031; ++id) ReleasePanelItem(id);
}

TEST_F(RubberEngine, CtrlTabTogglesTheLockOfTheFocusedField) {
  static int focus = 0;
  RubberPanels.getFocusItem = [] { return focus; };
  // held: the program's configuration holds the lock item; a lock it does not hold reads up
  struct {
    int field, lock;
    bool held;
  } cases[] = {{4011, 4006, true},  {4015, 4010, true}, {4951, 4928, true},
               {5200, 5199, true},  {4775, 4772, true}, {5094, 5093, true}};
  NextConstr = kCodeA;
  Tools[0].askMov = 0;
  Click(10, 10);
  for (const auto& c : cases) {
    focus = c.field;
    ReleasePanelItem(c.lock);
    Post(WM_KEYDOWN, VK_CONTROL, 1);
    Key(VK_TAB);
    EXPECT_EQ(c.held, GetPanelItemState(c.lock) != 0) << c.field;
    Key(VK_TAB);
    EXPECT_EQ(0, GetPanelItemState(c.lock)) << c.field;
    KeyUp(VK_CONTROL);
  }
  focus = 4999;
  EXPECT_EQ(0, ToggleFieldLock());
  RubberPanels.getFocusItem = nullptr;
  Key(VK_ESCAPE);
}

}  // namespace
