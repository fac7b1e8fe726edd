// The keyboard commands of the view through real key messages to the view window: a table of
// keys with Shift, Ctrl and Alt to the view change or command each gives, the beep of a key
// that nobody takes (never for an auto-repeat), the modifier record and item 4002.
// KX_TEST_USES_DISPLAY: the keyboard state of the thread is set for the keys.
#include <math.h>

#include "tests/model/model_test_env.h"
#include "interaction/interaction.h"
#include "colour/colour.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

std::vector<int> FrameCommands;
std::vector<int> NavigatorModes;
std::vector<std::pair<int, int>> Nudges;

LRESULT CALLBACK TestFrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND) {
    FrameCommands.push_back((int)LOWORD(wp));
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

void RecordNavigator(int mode) { NavigatorModes.push_back(mode); }
void RecordNudge(int dx, int dy) { Nudges.push_back({dx, dy}); }

const LPARAM kExtended = 1L << 24, kAlt = 1L << 29, kRepeat = 1L << 30;

LPARAM Data(UINT vk, LPARAM flags = 0) {
  UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  return (LPARAM)(scan << 16 | 1) | flags;
}

class ViewKeys : public ModelTest {
 protected:
  static void SetUpTestSuite() {
    scratch = new ScratchFolder;
    std::string ini = scratch->File("Kormanex.ini");
    FILE* f = fopen(ini.c_str(), "w");
    fputs("[Preferences]\nAnimTime=0\n[Config]\nAutoPlaneBlockingTime=1000\n", f);
    fclose(f);
    SetIniFile(ini.c_str());
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TestFrameProc;
    wc.hInstance = instance;
    wc.lpszClassName = "kxTestKeyFrame";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "kxTestKeyFrame", "keys", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400,
                            nullptr, nullptr, instance, nullptr);
    ASSERT_TRUE(RegisterViewClass(instance));
    view = CreateViewWindow(instance, frame);
    ASSERT_NE(nullptr, view);
  }
  static void TearDownTestSuite() {
    DestroyWindow(view);
    DestroyWindow(frame);
    ViewWindow = nullptr;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
    SetIniFile(nullptr);
    delete scratch;
  }
  void SetUp() override {
    ModelTest::SetUp();
    GetKeyboardState(keptKeys);
    SaveViewTransform(&saved);
    keptHistory = ViewHistory;
    ViewHistory = ViewHistoryState{kViewHistorySize, nullptr, 0, 0, 0};
    NavSteps steps = {30, 20, 10, 5, 15, 12, 3, 2, 1.5, 1.5, 1.2, 1.2};
    GetNavSteps(&keptSteps);
    SetNavSteps(&steps);
    MainFrameWindow = frame;
    ViewWindow = view;
    KeyHooks = ViewKeyHooks{};
    KeyHooks.openViewNavigator = RecordNavigator;
    KeyHooks.nudgeCursor = RecordNudge;
    FrameCommands.clear();
    NavigatorModes.clear();
    Nudges.clear();
    KeyState = KeyRecord{0, 0, 0};
    ViewCursor.valid = 0;
    StartView();
  }
  void TearDown() override {
    SetKeyboardState(keptKeys);
    KeyState = KeyRecord{0, 0, 0};
    ViewShiftHeld = ViewCtrlHeld = 0;
    ProgramAlt = 0;
    KeyHooks = ViewKeyHooks{};
    if (ViewHistory.slots) Free(ViewHistory.slots);
    ViewHistory = keptHistory;
    SetNavSteps(&keptSteps);
    RestoreViewTransform(&saved);
    MainFrameWindow = nullptr;
    ModelTest::TearDown();
  }
  static void StartView() {
    CurView = kInitialView;
    CurView.eye = Vec3{30, -40, 20};
    CurView.target = Vec3{0, 0, 0};
    SetViewTransform(&CurView, 0, 0, 400, 300);
  }
  // The thread's keyboard state with the given modifiers down and Num Lock and Scroll Lock off.
  void HoldKeys(bool shift, bool ctrl) {
    BYTE keys[256];
    memcpy(keys, keptKeys, sizeof keys);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
    keys[VK_MENU] = keys[VK_LMENU] = 0;
    keys[VK_NUMLOCK] = keys[VK_SCROLL] = 0;
    SetKeyboardState(keys);
  }
  // A key with modifiers, the modifiers pressed and released around it as the keyboard sends
  // them; returns the command's answer to the key.
  LRESULT Press(UINT message, UINT vk, LPARAM data, bool shift, bool ctrl) {
    HoldKeys(shift, ctrl);
    if (shift) SendMessageA(view, WM_KEYDOWN, VK_SHIFT, Data(VK_SHIFT));
    if (ctrl) SendMessageA(view, WM_KEYDOWN, VK_CONTROL, Data(VK_CONTROL));
    LRESULT r = SendMessageA(view, message, vk, data);
    taken = ViewKeyActions;
    if (ctrl) SendMessageA(view, WM_KEYUP, VK_CONTROL, Data(VK_CONTROL));
    if (shift) SendMessageA(view, WM_KEYUP, VK_SHIFT, Data(VK_SHIFT));
    HoldKeys(false, false);
    return r;
  }
  BYTE keptKeys[256];
  SavedViewTransform saved;
  ViewHistoryState keptHistory;
  NavSteps keptSteps;
  int taken = 0;
  static ScratchFolder* scratch;
  static HWND frame, view;
};
ScratchFolder* ViewKeys::scratch = nullptr;
HWND ViewKeys::frame = nullptr;
HWND ViewKeys::view = nullptr;

void ResetZoomAndApply() {
  ResetZoomPan();
  ApplyViewChange();
}

TEST_F(ViewKeys, KeysToViewChanges) {
  struct Case {
    const char* what;
    UINT message, vk;
    LPARAM flags;
    bool shift, ctrl;
    void (*expected)();
  };
  const Case cases[] = {
      {"keypad 8, Num Lock off", WM_KEYDOWN, VK_UP, 0, false, false, MoveObserverUp},
      {"Ctrl+keypad 8", WM_KEYDOWN, VK_UP, 0, false, true, MoveObserverUp},
      {"keypad 9", WM_KEYDOWN, VK_PRIOR, 0, false, false, MoveObserverUpRight},
      {"keypad 3", WM_KEYDOWN, VK_NEXT, 0, false, false, MoveObserverDownRight},
      {"keypad 1", WM_KEYDOWN, VK_END, 0, false, false, MoveObserverDownLeft},
      {"keypad 7", WM_KEYDOWN, VK_HOME, 0, false, false, MoveObserverUpLeft},
      {"keypad 4", WM_KEYDOWN, VK_LEFT, 0, false, false, MoveObserverLeft},
      {"Ctrl+keypad 6", WM_KEYDOWN, VK_RIGHT, 0, false, true, MoveObserverRight},
      {"keypad 2", WM_KEYDOWN, VK_DOWN, 0, false, false, MoveObserverDown},
      {"Alt+8", WM_SYSKEYDOWN, '8', kAlt, false, false, MoveObserverUp},
      {"Alt+Ctrl+1", WM_SYSKEYDOWN, '1', kAlt, false, true, MoveObserverDownLeft},
      {"keypad +", WM_KEYDOWN, VK_ADD, 0, false, false, MoveNearer},
      {"Ctrl+keypad -", WM_KEYDOWN, VK_SUBTRACT, 0, false, true, MoveFarther},
      {"keypad 5", WM_KEYDOWN, VK_CLEAR, 0, false, false, AutoScaleView},
      {"Ctrl+Q", WM_KEYDOWN, 'Q', 0, false, true, ResetZoomAndApply},
  };
  for (const Case& c : cases) {
    StartView();
    CurView.zoom = 2;
    KeyState.ctrl = c.ctrl;
    c.expected();
    KeyState.ctrl = 0;
    ViewRecord expected = CurView;
    StartView();
    CurView.zoom = 2;
    int redraws = ViewRedraws;
    Press(c.message, c.vk, Data(c.vk, c.flags), c.shift, c.ctrl);
    EXPECT_EQ(expected.eye.x, CurView.eye.x) << c.what;
    EXPECT_EQ(expected.eye.y, CurView.eye.y) << c.what;
    EXPECT_EQ(expected.eye.z, CurView.eye.z) << c.what;
    EXPECT_EQ(expected.target.x, CurView.target.x) << c.what;
    EXPECT_EQ(expected.target.z, CurView.target.z) << c.what;
    EXPECT_EQ(expected.zoom, CurView.zoom) << c.what;
    EXPECT_FALSE(expected.eye.x == 30 && expected.eye.y == -40 && expected.eye.z == 20 &&
                 expected.zoom == 2)
        << c.what << ": the key must change the view";
    EXPECT_EQ(redraws + 1, ViewRedraws) << c.what;
  }
}

TEST_F(ViewKeys, KeysToCommands) {
  struct Case {
    const char* what;
    UINT vk;
    LPARAM flags;
    bool shift, ctrl;
    std::vector<int> commands, modes;
    std::vector<std::pair<int, int>> nudges;
  };
  const Case cases[] = {
      {"Ctrl+N", 'N', 0, false, true, {kMenuNewModel}, {}, {}},
      {"Ctrl+S", 'S', 0, false, true, {kMenuSaveModel}, {}, {}},
      {"Shift+A", 'A', 0, true, false, {kMenuSelectAll}, {}, {}},
      {"Shift+D", 'D', 0, true, false, {kMenuDeselectAll}, {}, {}},
      {"Shift+T", 'T', 0, true, false, {kMenuHideSelection}, {}, {}},
      {"Ctrl+Shift+T", 'T', 0, true, true, {kMenuAllOpaque}, {}, {}},
      {"Ctrl+F", 'F', 0, false, true, {kMenuNewFloor}, {}, {}},
      {"F3", VK_F3, 0, false, false, {}, {0}, {}},
      {"Shift+F3", VK_F3, 0, true, false, {}, {1}, {}},
      {"Ctrl+F3", VK_F3, 0, false, true, {}, {2}, {}},
      {"Ctrl+Shift+F3", VK_F3, 0, true, true, {}, {3}, {}},
      {"F4", VK_F4, 0, false, false, {}, {4}, {}},
      {"Shift+F4", VK_F4, 0, true, false, {}, {5}, {}},
      {"Ctrl+F4", VK_F4, 0, false, true, {}, {12}, {}},
      {"Ctrl+Shift+F4", VK_F4, 0, true, true, {}, {13}, {}},
      {"grey Left", VK_LEFT, kExtended, false, false, {}, {}, {{-5, 0}}},
      {"grey Down", VK_DOWN, kExtended, false, false, {}, {}, {{0, 5}}},
      {"grey Up, auto-repeat", VK_UP, kExtended | kRepeat, false, false, {}, {}, {{0, -5}}},
  };
  for (const Case& c : cases) {
    FrameCommands.clear();
    NavigatorModes.clear();
    Nudges.clear();
    BoxRecorder boxes;
    Press(WM_KEYDOWN, c.vk, Data(c.vk, c.flags), c.shift, c.ctrl);
    EXPECT_EQ(c.commands, FrameCommands) << c.what;
    EXPECT_EQ(c.modes, NavigatorModes) << c.what;
    EXPECT_EQ(c.nudges, Nudges) << c.what;
    EXPECT_EQ(0u, boxes.boxes.size()) << c.what << ": no beep";
  }
}

std::vector<int> PanelKeys;
int RecordPanelKey(int code) {
  PanelKeys.push_back(code);
  return 1;
}

TEST_F(ViewKeys, TheNumberPadWithNumLockOnTypesItsDigits) {
  KeyHooks.panelKeyCommand = RecordPanelKey;
  PanelKeys.clear();
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_NUMLOCK] = 1;
  keys[VK_SHIFT] = keys[VK_CONTROL] = keys[VK_LSHIFT] = keys[VK_LCONTROL] = 0;
  SetKeyboardState(keys);
  Vec3 eye = CurView.eye;
  BoxRecorder boxes;
  SendMessageA(view, WM_KEYDOWN, VK_NUMPAD8, (LPARAM)(0x48 << 16 | 1));
  SendMessageA(view, WM_KEYDOWN, VK_ADD, (LPARAM)(0x4e << 16 | 1));
  EXPECT_EQ((std::vector<int>{'8', '+'}), PanelKeys) << "the characters go to the panels";
  EXPECT_EQ(eye.x, CurView.eye.x);
  EXPECT_EQ(eye.z, CurView.eye.z);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ViewKeys, CtrlGreyArrowsNeedScrollLock) {
  Press(WM_KEYDOWN, VK_RIGHT, Data(VK_RIGHT, kExtended), false, true);
  EXPECT_TRUE(Nudges.empty()) << "Scroll Lock is off: the key goes on to the model store";
  KeyState.scrollLock = 1;
  Press(WM_KEYDOWN, VK_RIGHT, Data(VK_RIGHT, kExtended), false, true);
  ASSERT_EQ(1u, Nudges.size());
  EXPECT_EQ(std::make_pair(1, 0), Nudges[0]);
}

TEST_F(ViewKeys, AKeyNobodyTakesBeepsOnceAndNotOnRepeat) {
  BoxRecorder boxes;
  EXPECT_EQ(0, Press(WM_KEYDOWN, 'K', Data('K'), false, false));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_TRUE(boxes.boxes[0].beep);
  Press(WM_KEYDOWN, 'K', Data('K', kRepeat), false, false);
  EXPECT_EQ(1u, boxes.boxes.size()) << "an auto-repeat does not beep";
  Press(WM_KEYDOWN, VK_OEM_COMMA, Data(VK_OEM_COMMA), false, false);
  EXPECT_EQ(2u, boxes.boxes.size()) << "comma without a cursor direction beeps";
}

TEST_F(ViewKeys, LessThanTurnsTheSun) {
  Vec3 keptDirection = SunDirection, keptPosition = SunPosition;
  SunDirection = Vec3{1, 0, 0};
  SunPosition = Vec3{50, 0, 0};
  // the key that gives '<' on the keyboard layout in force, with its shift state
  DWORD oem = OemKeyScan('<');
  UINT scan = oem & 0xffff;
  UINT vk = MapVirtualKeyA(scan, MAPVK_VSC_TO_VK);
  Press(WM_KEYDOWN, vk, (LPARAM)(scan << 16 | 1), (oem >> 16) & 1, false);
  const double a = 30 * acos(-1.0) / 180;
  EXPECT_NEAR(cos(a), SunDirection.x, 1e-12);
  EXPECT_NEAR(-sin(a), SunDirection.y, 1e-12);
  EXPECT_NEAR(50 * cos(a), SunPosition.x, 1e-12);
  SunDirection = keptDirection;
  SunPosition = keptPosition;
}

TEST_F(ViewKeys, ShiftPressesItem4002UntilTheLastModifierGoes) {
  ReleasePanelItem(4002);
  HoldKeys(true, false);
  SendMessageA(view, WM_KEYDOWN, VK_SHIFT, Data(VK_SHIFT));
  EXPECT_EQ(1, KeyState.shift);
  EXPECT_EQ(1, GetPanelItemState(4002));
  SendMessageA(view, WM_KEYDOWN, VK_SHIFT, Data(VK_SHIFT, kRepeat));  // nothing
  EXPECT_EQ(1, Item4002Owner);
  HoldKeys(true, true);
  SendMessageA(view, WM_KEYDOWN, VK_CONTROL, Data(VK_CONTROL));
  EXPECT_EQ(1, KeyState.ctrl);
  HoldKeys(false, true);
  SendMessageA(view, WM_KEYUP, VK_SHIFT, Data(VK_SHIFT));
  EXPECT_EQ(0, KeyState.shift);
  EXPECT_EQ(1, GetPanelItemState(4002)) << "Ctrl is still held";
  HoldKeys(false, false);
  SendMessageA(view, WM_KEYUP, VK_CONTROL, Data(VK_CONTROL));
  EXPECT_EQ(0, KeyState.ctrl);
  EXPECT_EQ(0, GetPanelItemState(4002));
  // an item that was pressed already stays pressed
  PressPanelItem(4002);
  SendMessageA(view, WM_KEYDOWN, VK_SHIFT, Data(VK_SHIFT));
  EXPECT_EQ(-1, Item4002Owner);
  SendMessageA(view, WM_KEYUP, VK_SHIFT, Data(VK_SHIFT));
  EXPECT_EQ(1, GetPanelItemState(4002));
  ReleasePanelItem(4002);
  Item4002Owner = 0;
}

std::vector<int> ListingKeys;

// The question-mark key in the library tools: alone and with Ctrl it reaches the library
// listing hook as the question-mark character (with Ctrl: the object hierarchy).
TEST_F(ViewKeys, TheQuestionMarkKeyWithCtrlReachesTheLibraryListing) {
  SHORT key = VkKeyScanA('?');
  ASSERT_NE(-1, key);
  UINT vk = key & 0xff;
  bool shift = (key >> 8) & 1;
  int keptTool = CurMainTool;
  CurMainTool = kMainObject;
  ListingKeys.clear();
  KeyHooks.libraryListing = [](int k) { ListingKeys.push_back(k); };
  Press(WM_KEYDOWN, vk, Data(vk), shift, true);
  Press(WM_KEYDOWN, vk, Data(vk), shift, false);
  CurMainTool = kMainSelect;
  Press(WM_KEYDOWN, vk, Data(vk), shift, true);  // not a library tool: nobody listens
  CurMainTool = keptTool;
  EXPECT_EQ((std::vector<int>{'?' | kCodeCtrl, '?'}), ListingKeys);
}

}  // namespace
