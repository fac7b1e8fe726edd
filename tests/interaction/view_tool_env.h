// Set-up shared by the tests of the drawing tools: a model with its special planes and undo
// recording, a real view window whose procedure forwards mouse, key and engine messages to the
// engine's view entry points, an identity view (a model point (x, y, 0) lies on the pixel
// (x, y)), the display without buffers, and helpers that click, move and press keys through
// posted window messages.
#pragma once

#include <string>
#include <vector>

#include "tests/display/display_test_env.h"
#include "tests/model/builders_test_env.h"
#include "panels/panels.h"

namespace view_tool_test {

inline std::string StringSource() {
  std::string s = builders_test::StringSource();
  for (int n : {8165, 8166, 8167, 8168, 8169, 8170, 8171, 8172, 8173, 8174, 8175, 8176, 8177, 8178,
                8265, 8266, 8267, 8379, 8384, 9030, 9031, 9032, 9033, 9038, 9034, 9035, 9039,
                9040, 9041, 9042, 9427, 9428, 9582, 9583, 9584})
    model_test::AddPlaceholderText(&s, n);
  for (int n : {8375, 8377, 8378, 8380, 8381, 8382, 8383, 8385})
    s += std::to_string(n) + " \"h" + std::to_string(n) + ":\"\n";
  return s;
}

class Environment : public model_test::Environment {
 public:
  Environment() : model_test::Environment(StringSource()) {}
};

inline LRESULT CALLBACK ToolViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: ViewButtonDown(message, wParam, x, y); return 0;
    case WM_MOUSEMOVE: ViewPointerMove(wParam, x, y); return 0;
    case WM_KEYDOWN: ViewKeyDown(wParam, lParam); return 0;
    case WM_KEYUP: ViewKeyUp(wParam, lParam); return 0;
    default:
      if (ViewRubberMessage(message, wParam, lParam)) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

const int kViewW = 200, kViewH = 150;

// The recording hooks the program starts with (the model tests' reset switches them off).
inline const UndoRecordingHooks& ProgramUndoHooks() {
  static const UndoRecordingHooks hooks = UndoHooks;
  return hooks;
}

class ViewToolTest : public builders_test::BuildersTest {
 protected:
  void SetUp() override {
    ProgramUndoHooks();
    builders_test::BuildersTest::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetCursorPos(0, 0);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ToolViewProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "kxToolViewTest";
    wc.style = CS_DBLCLKS;
    RegisterClassA(&wc);
    window = CreateWindowExA(WS_EX_TOPMOST, "kxToolViewTest", "view", WS_POPUP | WS_VISIBLE,
                             300, 300, kViewW, kViewH, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    Pump();
    ViewWindow = window;
    Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    SetViewMatrix(&identity);
    display_test::ConfigureDisplay(display_test::kNoBuffer, kViewW, kViewH, true);
    InitColors(1);
    ResetEngine();
    ToolAppRunning = 1;
    CurDrawMethod = kSubTypePoly;
    ResetToolGroups();
    PutItemsUp({kItemClosePoly, 4002, 4018, 4022});
    SetSelectFlags(0);
    ClearGravity();
    InfoText[0] = 0;
  }
  void TearDown() override {
    ResetEngine();
    ViewWindow = nullptr;
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    DestroyWindow(window);
    ToolAppRunning = 0;
    CurDrawMethod = 0;
    ClearGravity();
    builders_test::BuildersTest::TearDown();
  }
  static void ResetEngine() {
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
    ComputeCursorPoint = CursorPointFromScreen;
  }
  // Undo recording as the program has it.
  static void RecordUndo() {
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    UndoHooks = ProgramUndoHooks();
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
  void Move(int x, int y) { Post(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
  // A pointer move to the point, then the press there.
  void Click(int x, int y, UINT message = WM_LBUTTONDOWN, WPARAM keys = 0) {
    Move(x, y);
    Post(message, keys, MAKELPARAM(x, y));
  }
  void RightClick(int x, int y) { Click(x, y, WM_RBUTTONDOWN); }
  void Key(int vk) { Post(WM_KEYDOWN, (WPARAM)vk, 1); }
  // Chooses a main tool and a sub tool through their buttons' procedures.
  static void Choose(ItemProc main, int mainId, ItemProc sub, int subId) {
    main(mainId, kNotifyPressed, 0);
    sub(subId, kNotifyPressed, 0);
  }
  HWND window = nullptr;
};

inline std::vector<Vec3> Corners(const POLY* p) { return builders_test::Points(p); }

inline std::vector<Vec3> Flat(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<Vec3> out;
  for (const auto& p : xy) out.push_back(Vec3{p.first, p.second, 0});
  return out;
}

inline std::string Text(const std::vector<Vec3>& points) {
  std::string s;
  char b[64];
  for (const Vec3& p : points) {
    snprintf(b, sizeof b, "(%g %g %g)", p.x, p.y, p.z);
    s += b;
  }
  return s;
}

}  // namespace view_tool_test
