// The OK button and the positive-normal switch of the status line: without a tool OK builds the
// active contours and closes the undo step; a running tool takes a right double click at the
// reference point and is ended when it still runs, but the camera and the general light are
// left alone. Item 4017 sets and clears the working plane's flag and keeps menu 348 in step.
// The terrain switch shows and hides the terrain.
#include "tests/model/builders_test_env.h"

#include "panels/panels.h"
#include "shell/status_procs.h"

#include <string>
#include <vector>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

std::vector<std::string> Log;
int DefAnswer = 1;
Vec3 DefPoint = {0, 0, 0};
int DefFlags = 0;

// A tool that logs the messages of the click and the end.
int32_t LoggingTool(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return 1;
    case DEF:
      Log.push_back("DEF " + std::to_string(arg));
      DefFlags = arg;
      DefPoint = CurrentPoint.point;
      return DefAnswer;
    case END: Log.push_back("END " + std::to_string(arg)); return 1;
    case ESC: Log.push_back("ESC"); return 1;
    default: return 0;
  }
}

const int kToolLogged = 14;

class StatusOk : public builders_test::BuildersTest {
 protected:
  void SetUp() override {
    builders_test::BuildersTest::SetUp();
    Log.clear();
    DefAnswer = 1;
    DefPoint = Vec3{0, 0, 0};
    SetToolProc(kToolLogged, LoggingTool);
    SetToolProc(kToolCamera, LoggingTool);
    SetToolProc(105, LoggingTool);
    RefPoint = Vec3{3, 4, 5};
  }
  void TearDown() override {
    if (ConstrActive) EndRubber(0);
    CurConstr = NextConstr = 0;
    CurProc = nullptr;
    ConstrActive = RubberClicks = 0;
    SetToolProc(kToolLogged, nullptr);
    SetToolProc(kToolCamera, nullptr);
    SetToolProc(105, nullptr);
    builders_test::BuildersTest::TearDown();
  }
  // Runs a tool as the rubber engine does after its start, waiting for its first click.
  void Run(int code) {
    CurConstr = NextConstr = code;
    CurProc = LoggingTool;
    ConstrActive = 1;
    RubberClicks = 0;
  }
};

TEST_F(StatusOk, ARunningToolTakesARightDoubleClickAtTheReferencePointAndEnds) {
  struct {
    const char* what;
    int code;
    int defAnswer;
    std::vector<std::string> log;
  } cases[] = {
      {"a tool that goes on is ended", kToolLogged, 1, {"DEF 258", "END 1"}},
      {"a tool that ends on the click", kToolLogged, 0, {"DEF 258", "END 1"}},
      {"the camera is left alone", kToolCamera, 1, {}},
      {"the general light is left alone", 105, 1, {}},
  };
  for (const auto& c : cases) {
    Log.clear();
    DefAnswer = c.defAnswer;
    RefPoint = Vec3{3, 4, 5};  // an ended tool moves the reference point
    Run(c.code);
    EXPECT_EQ(0, Proc_Ok(0, kNotifyPressed, 0)) << c.what;
    EXPECT_EQ(c.log, Log) << c.what;
    if (c.log.empty()) {
      EXPECT_EQ(1, ConstrActive) << c.what;
      EndRubber(0);
      continue;
    }
    EXPECT_EQ(0, ConstrActive) << c.what;
    EXPECT_EQ(kClickRight | kClickDouble, DefFlags) << c.what;
    EXPECT_EQ(3, DefPoint.x) << c.what;
    EXPECT_EQ(4, DefPoint.y) << c.what;
    EXPECT_EQ(5, DefPoint.z) << c.what;
  }
  // a release or a right click does nothing
  Log.clear();
  Run(kToolLogged);
  for (int n : {kNotifyReleased, kNotifyKeyReleased, kNotifyRightClick}) Proc_Ok(0, n, 0);
  EXPECT_TRUE(Log.empty());
  // a key press counts as a press
  Proc_Ok(0, kNotifyKeyPressed, 0);
  EXPECT_EQ((std::vector<std::string>{"DEF 258", "END 1"}), Log);
}

TEST_F(StatusOk, WithoutAToolTheActiveContoursAreBuiltAndTheUndoStepClosed) {
  POLY* a = MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  a->attr |= kPolyClosed;
  ASSERT_EQ(0, FitPolyPlane(a, 0));
  AppendDepthList(a);
  SLAB* old = NewSlab();
  LinkChild(&ModelHead, old);
  AdoptPolys(old, a);
  SetActive(a);
  CurMainTool = kMainWall;
  CurSubTool = kSubWall;
  Undo.pendingStep = 0;  // a step under way
  Proc_Ok(0, kNotifyPressed, 0);
  EXPECT_EQ(1u, builders_test::NodesOfKind(&ModelHead, kKindWall).size());
  EXPECT_EQ(kUndoStepStart, Undo.pendingStep);
  EXPECT_EQ(0, ConstrActive);
}

TEST_F(StatusOk, ThePositiveNormalSwitchFlagsThePlaneAndKeepsItsMenuMark) {
  HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), "FrameMenu");
  HWND frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, menu,
                             GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, frame);
  MainFrameWindow = frame;
  PLANE plane = {};
  CurPlane = &plane;
  struct {
    const char* what;
    int notification;
    int pressed;
    uint8_t flags;
    bool checked;
  } cases[] = {
      {"pressed", kNotifyPressed, 1, 1, false},
      {"released", kNotifyReleased, 0, 0, true},
  };
  for (const auto& c : cases) {
    if (c.pressed)
      PressPanelItem(kItemPositiveNormal);
    else
      ReleasePanelItem(kItemPositiveNormal);
    Proc_Side(kItemPositiveNormal, c.notification, 0);
    EXPECT_EQ(c.flags, plane.flags) << c.what;
    bool checked = (GetMenuState(menu, 348, MF_BYCOMMAND) & MF_CHECKED) != 0;
    EXPECT_EQ(c.checked, checked) << c.what;
  }
  // during a placement the library tool is told the side; with no click yet it is not
  const struct {
    int main, clicks;
    const char* trace;
  } tools[] = {{kMainLibrary, 1, "PlaceLibElemSideChanged(1)"},
               {kMainLibrary, 0, nullptr},
               {kMainSolid, 1, nullptr}};
  for (const auto& t : tools) {
    CurMainTool = t.main;
    RubberClicks = t.clicks;
    PressPanelItem(kItemPositiveNormal);
    TakeTraceText();
    Proc_Side(kItemPositiveNormal, kNotifyPressed, 0);
    std::string trace = TakeTraceText();
    EXPECT_EQ(t.trace != nullptr, trace.find("PlaceLibElemSideChanged(") != std::string::npos)
        << t.main << ", " << t.clicks << ": " << trace;
    if (t.trace) {
      EXPECT_NE(std::string::npos, trace.find(t.trace)) << trace;
    }
  }
  CurMainTool = 0;
  RubberClicks = 0;
  ReleasePanelItem(kItemPositiveNormal);
  // without a working plane only the mark follows
  CurPlane = nullptr;
  PressPanelItem(kItemPositiveNormal);
  Proc_Side(kItemPositiveNormal, kNotifyPressed, 0);
  EXPECT_EQ(0u, GetMenuState(menu, 348, MF_BYCOMMAND) & MF_CHECKED);
  ReleasePanelItem(kItemPositiveNormal);
  MainFrameWindow = nullptr;
  DestroyWindow(frame);
}

TEST_F(StatusOk, TheTerrainSwitchShowsAndHidesTheTerrain) {
  TRRN* t = NewTerrain();
  CurrentTerrain = t;
  StartingUp = 1;
  struct {
    bool pressed;
    uint8_t hidden;
  } cases[] = {{true, 0}, {false, kTerrainHidden}, {true, 0}};
  for (const auto& c : cases) {
    if (c.pressed)
      PressPanelItem(kItemTerrainShown);
    else
      ReleasePanelItem(kItemTerrainShown);
    Proc_ShowTrrn(kItemTerrainShown, c.pressed ? kNotifyPressed : kNotifyReleased, 0);
    EXPECT_EQ(c.hidden, TerrainDisplay & kTerrainHidden) << c.pressed;
  }
  // the switch of another panel: the status-line item follows it
  const int kOtherSwitch = 4047;
  for (bool pressed : {false, true}) {
    if (pressed)
      PressPanelItem(kOtherSwitch);
    else
      ReleasePanelItem(kOtherSwitch);
    Proc_ShowTrrn(kOtherSwitch, pressed ? kNotifyPressed : kNotifyReleased, 0);
    EXPECT_EQ(pressed ? 1 : 0, GetPanelItemState(kItemTerrainShown)) << pressed;
    EXPECT_EQ(pressed ? 0 : kTerrainHidden, TerrainDisplay & kTerrainHidden) << pressed;
  }
  ReleasePanelItem(kOtherSwitch);
  ReleasePanelItem(kItemTerrainShown);
  TerrainDisplay = 0;
  CurrentTerrain = nullptr;
  FreeTerrain(t);
}

}  // namespace
