// The Camera tool: clicks above the ground and on it (two or four clicks), the observer set with
// the target kept, a right click on the target's ground point that ends without a change, a
// second start refused; the view-change check that adds a history entry only for a real change;
// the preview pyramid's angle kept within 1 to 179 degrees.
#include "tests/model/builders_test_env.h"

#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/status_procs.h"
#include "shell/view_service.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

struct Step {
  Vec3 point;
  bool right;
  int answer;
};

class CameraTool : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CurView = kInitialView;
    CurView.perspective = 0;
    SetPerspAngle(30);
    SaveCameraState();
    CurConstr = kToolCamera;
    RubberState = 0;
    RightButton = 0;
    ReleasePanelItem(4100);
    ReleasePanelItem(4101);
  }
  void TearDown() override {
    if (CameraToolActive()) Camera(ESC, 0);
    CurConstr = 0;
    RubberState = 0;
    RightButton = 0;
    CurView = kInitialView;
    BuildersTest::TearDown();
  }
  // Clicks the steps and checks each answer; then END.
  void Run(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      CurrentPoint.point = steps[i].point;
      RightButton = steps[i].right ? 1 : 0;
      EXPECT_EQ(steps[i].answer, Camera(DEF, steps[i].right ? kClickRight : kClickLeft))
          << "click " << i;
    }
    Camera(END, 0);
  }
  static int HistoryMark() { return ViewHistory.current * 100 + ViewHistory.newest; }
};

TEST_F(CameraTool, ClicksAboveAndOnTheGroundSetEyeAndTarget) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Vec3 eye, target;
  } cases[] = {
      {"eye and target above the ground: two clicks",
       {{{10, 0, 2}, false, 1}, {{0, 5, 1}, false, 0}},
       {10, 0, 2},
       {0, 5, 1}},
      {"both on the ground: foot and height twice",
       {{{10, 0, 0}, false, 1}, {{10, 0, 1.7}, false, 1}, {{0, 5, 0}, false, 1},
        {{0, 5, 3}, false, 0}},
       {10, 0, 1.7},
       {0, 5, 3}},
      {"eye on the ground, target above",
       {{{-8, 0, 0}, false, 1}, {{-8, 0, 4}, false, 1}, {{2, 2, 2}, false, 0}},
       {-8, 0, 4},
       {2, 2, 2}},
  };
  for (const Case& c : cases) {
    CurView = kInitialView;
    CurView.perspective = 0;
    SaveCameraState();
    int mark = HistoryMark();
    ASSERT_EQ(1, Camera(INI, 0)) << c.name;
    Run(c.steps);
    EXPECT_EQ(0, CameraToolActive()) << c.name;
    EXPECT_EQ(c.eye.x, CurView.eye.x) << c.name;
    EXPECT_EQ(c.eye.z, CurView.eye.z) << c.name;
    EXPECT_EQ(c.target.y, CurView.target.y) << c.name;
    EXPECT_EQ(c.target.z, CurView.target.z) << c.name;
    EXPECT_EQ(1, CurView.perspective) << c.name;
    EXPECT_NE(mark, HistoryMark()) << c.name << ": the old view is in the history";
  }
}

TEST_F(CameraTool, SetObserverKeepsTheTarget) {
  ASSERT_EQ(1, Camera(INI, 0));
  Vec3 target = {1, 2, 3};
  ASSERT_EQ(1, StartCameraKeepTarget(&target));
  Run({{{20, 0, 0}, false, 1}, {{20, 0, 5}, false, 0}});
  EXPECT_EQ(20.0, CurView.eye.x);
  EXPECT_EQ(5.0, CurView.eye.z);
  EXPECT_EQ(3.0, CurView.target.z);
  EXPECT_EQ(2.0, CurView.target.y);
}

TEST_F(CameraTool, SetTargetKeepsTheEye) {
  ASSERT_EQ(1, Camera(INI, 0));
  Vec3 eye = {-5, -5, 2};
  ASSERT_EQ(1, StartCameraKeepEye(&eye));
  EXPECT_EQ(2, RubberState);
  Run({{{4, 4, 1}, false, 0}});
  EXPECT_EQ(-5.0, CurView.eye.x);
  EXPECT_EQ(1.0, CurView.target.z);
}

TEST_F(CameraTool, ARightClickOnTheTargetGroundEndsWithoutAChange) {
  ViewRecord before = CurView;
  int mark = HistoryMark();
  ASSERT_EQ(1, Camera(INI, 0));
  Run({{{10, 0, 2}, false, 1}, {{0, 5, 0}, true, 0}});
  EXPECT_EQ(before.eye.x, CurView.eye.x);
  EXPECT_EQ(before.target.y, CurView.target.y);
  EXPECT_EQ(0, CurView.perspective);
  EXPECT_EQ(mark, HistoryMark());
}

TEST_F(CameraTool, ASecondStartIsRefusedWhileTheToolIsActive) {
  ASSERT_EQ(1, Camera(INI, 0));
  EXPECT_EQ(0, Camera(INI, 0));
  Camera(ESC, 0);
  EXPECT_EQ(0, CameraToolActive());
  EXPECT_EQ(1, Camera(INI, 0));
}

TEST_F(CameraTool, OnlyARealViewChangeAddsAHistoryEntry) {
  struct Case {
    const char* name;
    Vec3 eyeShift, targetShift;
    double angle;
    bool pushed;
  } cases[] = {
      {"nothing changed", {0, 0, 0}, {0, 0, 0}, 30, false},
      {"eye moved by 0.04", {0.04, 0, 0}, {0, 0, 0}, 30, false},
      {"target moved by 0.05", {0, 0, 0}, {0, 0.05, 0}, 30, false},
      {"eye moved by 0.06", {0, 0, 0.06}, {0, 0, 0}, 30, true},
      {"target moved by 0.3", {0, 0, 0}, {0.3, 0, 0}, 30, true},
      {"another angle", {0, 0, 0}, {0, 0, 0}, 31, true},
  };
  for (const Case& c : cases) {
    CurView = kInitialView;
    SetPerspAngle(30);
    SaveCameraState();
    int mark = HistoryMark();
    Vec3 eye = CurView.eye, target = CurView.target;
    VecAdd(&CameraEyeField()[0], &eye, &c.eyeShift);
    VecAdd(CameraTargetField(), &target, &c.targetShift);
    SetPerspAngle(c.angle);
    CheckViewChanged();
    EXPECT_EQ(c.pushed, mark != HistoryMark()) << c.name;
    EXPECT_EQ(eye.x + c.eyeShift.x, CurView.eye.x) << c.name << ": the view follows anyway";
    EXPECT_EQ(target.x + c.targetShift.x, CurView.target.x) << c.name;
    EXPECT_EQ(c.angle, CurView.fieldOfView) << c.name;
  }
}

TEST_F(CameraTool, TypedEyeCoordinatesMoveTheView) {
  CurConstr = 0;
  CurView = kInitialView;
  SaveCameraState();
  char text[kValueTextSize];
  int mark = HistoryMark();
  snprintf(text, sizeof text, "%s", "12");
  DrawProc(4108, kNotifySetText, (intptr_t)text);
  EXPECT_EQ(12.0, CurView.eye.x);
  EXPECT_NE(mark, HistoryMark());
  mark = HistoryMark();
  snprintf(text, sizeof text, "%.4f", CurView.eye.y + 0.01);
  DrawProc(4109, kNotifySetText, (intptr_t)text);
  EXPECT_NEAR(kInitialView.eye.y + 0.01, CurView.eye.y, 1e-9);
  EXPECT_EQ(mark, HistoryMark()) << "a move of 0.01 adds no history entry";
  snprintf(text, sizeof text, "%s", "-3.5");
  DrawProc(4113, kNotifySetText, (intptr_t)text);
  EXPECT_EQ(-3.5, CurView.target.z);
  DrawProc(4113, kNotifyGetText, (intptr_t)text);
  EXPECT_EQ(-3.5, atof(text)) << text;
}

TEST_F(CameraTool, ThePreviewAngleIsKeptWithinOneAnd179Degrees) {
  Vec3 eye = {0, -10, 0}, target = {0, 0, 0};
  Vec3 low[4], one[4], high[4], most[4];
  ASSERT_EQ(1, CameraPyramid(eye, target, 0.5, low));
  CameraPyramid(eye, target, 1, one);
  CameraPyramid(eye, target, 200, high);
  CameraPyramid(eye, target, 179, most);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(one[i].x, low[i].x);
    EXPECT_EQ(one[i].z, low[i].z);
    EXPECT_EQ(most[i].x, high[i].x);
  }
  EXPECT_NEAR(10 * tan(0.5 * 3.14159265358979 / 180), fabs(one[0].x), 1e-9);
  Vec3 close = {0, 0, 0.0005};
  EXPECT_EQ(0, CameraPyramid(close, target, 30, low)) << "eye and target too close";
}

}  // namespace
