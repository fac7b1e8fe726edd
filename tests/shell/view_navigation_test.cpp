// View navigation: the axis views and the bird's-eye view from tables of eyes and targets (with
// an empty model and with a model box), the observer's turns and lifts, nearer and farther,
// the opposite and edge views, re-targeting, and the key codes and keys of the view mode.
#include <math.h>

#include "tests/model/model_test_env.h"
#include "interaction/interaction.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const double kPi = acos(-1.0);

double Length(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return VecLength(&d);
}

::testing::AssertionResult Same(const Vec3& expected, const Vec3& actual, double tolerance = 1e-9) {
  if (Length(expected, actual) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got ("
         << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

class ViewNavigation : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SaveViewTransform(&saved);
    keptHistory = ViewHistory;
    ViewHistory = ViewHistoryState{kViewHistorySize, nullptr, 0, 0, 0};
    GetNavSteps(&keptSteps);
    keptBird = GetBirdHeight();
    NavSteps steps = {30, 20, 10, 5, 15, 12, 3, 2, 1.5, 1.5, 1.2, 1.2};
    SetNavSteps(&steps);
    CurView = kInitialView;
    CurView.eye = Vec3{30, -40, 20};
    CurView.target = Vec3{0, 0, 0};
    SetViewTransform(&CurView, 0, 0, 400, 300);
    ResetModelBox();
    KeyState.ctrl = 0;
  }
  void TearDown() override {
    if (ViewHistory.slots) Free(ViewHistory.slots);
    ViewHistory = keptHistory;
    SetNavSteps(&keptSteps);
    SetBirdHeight(keptBird);
    RestoreViewTransform(&saved);
    ResetModelBox();
    KeyState.ctrl = 0;
    CurConstr = 0;
    ViewKeyMode = 0;
    ModelTest::TearDown();
  }
  // The number of views in the history ring.
  static int Pushed() {
    if (!ViewHistory.slots) return 0;
    int n = 0;
    for (int i = 0; i < ViewHistory.size; ++i) n += ViewHistory.slots[i].kind != kViewSlotEmpty;
    return n;
  }
  SavedViewTransform saved;
  ViewHistoryState keptHistory;
  NavSteps keptSteps;
  double keptBird = 20;
};

TEST_F(ViewNavigation, StandardViewsFromATableOfEyesAndTargets) {
  struct Case {
    Vec3 eye, target;
    int kind;
    Vec3 eyeAfter, targetAfter;
  };
  const double d1 = sqrt(109.0);  // |(10, 0, 3)|
  const Case cases[] = {
      {{10, 0, 5}, {0, 0, 2}, 3, {0, 0, d1}, {0, 0, 0}},
      {{10, 0, 5}, {0, 0, 2}, -3, {0, 0, -d1}, {0, 0, 0}},
      {{4, 5, 6}, {1, 1, 6}, 1, {6, 1, 0}, {1, 1, 0}},
      {{4, 5, 6}, {1, 1, 6}, -1, {-4, 1, 0}, {1, 1, 0}},
      {{4, 5, 6}, {1, 1, 6}, 2, {1, 6, 0}, {1, 1, 0}},
      {{4, 5, 6}, {1, 1, 6}, -2, {1, -4, 0}, {1, 1, 0}},
      {{4, 5, 6}, {1, 1, 6}, 0, {4, 5, 6}, {1, 1, 6}},  // a free view stays where it is
  };
  for (const Case& c : cases) {
    CurView.eye = c.eye;
    CurView.target = c.target;
    CurView.kind = 5;  // none of the kinds asked for
    CurView.up = Vec3{0, 0, 1};
    EXPECT_EQ(0, SetStandardView(c.kind, 1)) << c.kind;
    EXPECT_TRUE(Same(c.eyeAfter, CurView.eye)) << c.kind;
    EXPECT_TRUE(Same(c.targetAfter, CurView.target)) << c.kind;
    EXPECT_TRUE(Same(Vec3{0, 0, 1}, CurView.up)) << c.kind;
    EXPECT_EQ(c.kind, CurView.kind);
    EXPECT_EQ(1, CurView.perspective);
    EXPECT_EQ(1, CurView.changed);
  }
  EXPECT_EQ(4, SetStandardView(4, 0)) << "a kind outside -3..3 is given back";
  EXPECT_EQ(0, CurView.kind);
}

TEST_F(ViewNavigation, TheCurrentAxisViewPushesNoHistory) {
  SetStandardView(3, 0);
  int pushed = Pushed();
  ViewRecord before = CurView;
  SetAxisView(3);
  EXPECT_EQ(pushed, Pushed());
  EXPECT_TRUE(Same(before.eye, CurView.eye));
  SetAxisView(1);
  EXPECT_EQ(pushed + 1, Pushed());
}

TEST_F(ViewNavigation, BirdsEyeViewWithAnEmptyModelAndWithAModel) {
  struct Case {
    bool model;
    double height;
    Vec3 eye, target;
  };
  // the eye comes from the (30, -40) side: the unit horizontal direction (0.6, -0.8)
  const double r = sqrt(40.0 * 40.0 + 60.0 * 60.0) / 2;  // half the box's xy diagonal
  const Case cases[] = {
      {false, 20, {0.6 * 120, -0.8 * 120, 20}, {0, 0, 0}},
      {false, 100, {0.6 * 200, -0.8 * 200, 100}, {0, 0, 0}},
      {true, 20, {10 + 0.6 * 3 * r, 10 - 0.8 * 3 * r, 20}, {10, 10, 6}},
      {true, 80, {10 + 0.6 * 160, 10 - 0.8 * 160, 80}, {10, 10, 6}},
  };
  for (const Case& c : cases) {
    ResetModelBox();
    if (c.model) {
      POLY* p = MakePoly({{-10, -20, 0}, {30, -20, 12}, {30, 40, 12}, {-10, 40, 0}});
      ExtendModelBoxByPoly(p);
    }
    CurView.eye = Vec3{30, -40, 20};
    CurView.target = Vec3{0, 0, 0};
    CurView.up = Vec3{0, 0, 1};
    SetBirdHeight(c.height);
    BirdsEyeView();
    EXPECT_TRUE(Same(c.eye, CurView.eye)) << c.model << " " << c.height;
    EXPECT_TRUE(Same(c.target, CurView.target)) << c.model << " " << c.height;
    EXPECT_TRUE(Same(Vec3{0, 0, 1}, CurView.up));
  }
}

TEST_F(ViewNavigation, ObserverTurnsAndLifts) {
  // a turn right by 30 degrees about the vertical through the target
  CurView.eye = Vec3{10, 0, 5};
  MoveObserverRight();
  EXPECT_TRUE(Same(Vec3{10 * cos(kPi / 6), 10 * sin(kPi / 6), 5}, CurView.eye));
  // with Ctrl the small turn of 10 degrees
  CurView.eye = Vec3{10, 0, 5};
  KeyState.ctrl = 1;
  MoveObserverLeft();
  KeyState.ctrl = 0;
  EXPECT_TRUE(Same(Vec3{10 * cos(kPi / 18), -10 * sin(kPi / 18), 5}, CurView.eye));
  // a lift in a top view turns about the -x axis through the target
  CurView.eye = Vec3{0, 0, 10};
  CurView.kind = 3;
  MoveObserverUp();
  EXPECT_TRUE(Same(Vec3{0, 10 * sin(kPi / 12), 10 * cos(kPi / 12)}, CurView.eye));
  EXPECT_EQ(1, CurView.changed);
  // the target turns about the eye with the target steps
  CurView.kind = 0;
  CurView.eye = Vec3{0, 0, 0};
  CurView.target = Vec3{10, 0, 0};
  MoveTargetLeft();
  EXPECT_TRUE(Same(Vec3{10 * cos(kPi / 9), -10 * sin(kPi / 9), 0}, CurView.target));
}

TEST_F(ViewNavigation, NearerAndFartherAndOppositeComeBack) {
  Vec3 eye = CurView.eye;
  MoveNearer();
  EXPECT_TRUE(Same(Vec3{20, -80.0 / 3, 40.0 / 3}, CurView.eye));
  MoveFarther();
  EXPECT_TRUE(Same(eye, CurView.eye));
  CurView.target = Vec3{1, 2, 3};
  CurView.kind = 2;
  OppositeView();
  EXPECT_TRUE(Same(Vec3{-28, 44, 20}, CurView.eye));
  EXPECT_EQ(-2, CurView.kind);
  OppositeView();
  EXPECT_TRUE(Same(eye, CurView.eye));
  EXPECT_EQ(2, CurView.kind);
}

TEST_F(ViewNavigation, EdgeViewOfAHorizontalPlaneGoesToTheEyesSide) {
  PLANE plane = {};
  plane.normal = Vec3{0, 0, 1};
  plane.eq = PlaneEq{0, 0, 1, 0};
  CurPlane = &plane;
  CurView.eye = Vec3{-5, 2, 9};
  CurView.target = Vec3{0, 0, 0};
  double d = Length(CurView.eye, CurView.target);
  EdgeView();
  EXPECT_TRUE(Same(Vec3{-d, 0, 0}, CurView.eye));
  CurPlane = nullptr;
}

TEST_F(ViewNavigation, RetargetingKeepsTheDirectionOrTurnsTheLineOfSight) {
  const Vec3 point = {5, 5, 0};
  CurView.eye = Vec3{0, -10, 0};
  CurView.target = Vec3{0, 0, 0};
  RetargetView(&point, 1);
  EXPECT_TRUE(Same(Vec3{5, 5, 0}, CurView.target));
  EXPECT_TRUE(Same(Vec3{5, -10, 0}, CurView.eye));
  CurView.eye = Vec3{0, -10, 0};
  CurView.target = Vec3{0, 0, 0};
  RetargetView(&point, 0);
  EXPECT_TRUE(Same(Vec3{0, -10, 0}, CurView.eye));
  EXPECT_TRUE(Same(Vec3{10 * 5 / sqrt(250.0), -10 + 10 * 15 / sqrt(250.0), 0}, CurView.target));
  EXPECT_EQ(1, ViewHistory.skipNext) << "the zoom step that follows pushes no second view";
}

TEST_F(ViewNavigation, TheKeysOfTheViewMode) {
  // X gives 88 and the X view; Ctrl+keypad 8 gives 616 and lifts by the small lift angle
  CurConstr = 0;
  ViewKeyMode = 'V';
  EXPECT_EQ(0, ViewModeKey('X')) << "only while the camera tool runs";
  CurConstr = 26;
  CurView.eye = Vec3{4, 5, 6};
  CurView.target = Vec3{1, 1, 6};
  EXPECT_EQ(1, ViewModeKey(88));
  EXPECT_EQ(1, CurView.kind);
  EXPECT_TRUE(Same(Vec3{6, 1, 0}, CurView.eye));
  CurConstr = 26;
  CurView.kind = 0;
  CurView.eye = Vec3{10, 0, 0};
  CurView.target = Vec3{0, 0, 0};
  ViewerDirection = Vec3{1, 0, 0};
  KeyState.ctrl = 1;
  EXPECT_EQ(1, ViewModeKey(616));
  KeyState.ctrl = 0;
  // lift axis: (1, 0, 0) x (0, 0, 1) = (0, -1, 0); 3 degrees
  EXPECT_TRUE(Same(Vec3{10 * cos(kPi / 60), 0, 10 * sin(kPi / 60)}, CurView.eye));
  CurConstr = 26;
  EXPECT_EQ(0, ViewModeKey('5')) << "digits are left to the tool";
  EXPECT_EQ(0, ViewModeKey(27));
  BoxRecorder boxes;
  EXPECT_EQ(1, ViewModeKey(75)) << "K means nothing here: a beep";
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_TRUE(boxes.boxes[0].beep);
}

TEST_F(ViewNavigation, KeyCodesOfLettersAndTheNumberPad) {
  BYTE keys[256], kept[256];
  GetKeyboardState(kept);
  memcpy(keys, kept, sizeof keys);
  keys[VK_SHIFT] = keys[VK_CONTROL] = keys[VK_LSHIFT] = keys[VK_LCONTROL] = 0;
  keys[VK_NUMLOCK] = 0;
  SetKeyboardState(keys);
  UINT scanX = MapVirtualKeyA('X', MAPVK_VK_TO_VSC);
  EXPECT_EQ(kCodeVirtual | 'X', MakeKeyCode('X', (LPARAM)(scanX << 16 | 1)));
  EXPECT_EQ(kCodeVirtual | kCodeExtended | VK_ADD, MakeKeyCode(VK_ADD, (LPARAM)(0x4e << 16 | 1)))
      << "keypad + with Num Lock off";
  EXPECT_EQ(kCodeVirtual | kCodeExtended | VK_LEFT,
            MakeKeyCode(VK_LEFT, (LPARAM)(0x4b << 16 | 1 | 1 << 24)))
      << "the grey arrow";
  EXPECT_EQ(kCodeVirtual | kCodeAlt | '8', MakeKeyCode('8', (LPARAM)(0x09 << 16 | 1 | 1 << 29)));
  EXPECT_EQ(kCodeVirtual | kCodeRepeat | VK_SHIFT,
            MakeKeyCode(VK_SHIFT, (LPARAM)(0x2a << 16 | 1 | 1 << 30)));
  UINT scanDot = MapVirtualKeyA(VK_OEM_PERIOD, MAPVK_VK_TO_VSC);
  EXPECT_EQ('.', MakeKeyCode(VK_OEM_PERIOD, (LPARAM)(scanDot << 16 | 1)));
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  EXPECT_EQ(kCodeVirtual | kCodeCtrl | VK_NUMPAD8,
            MakeKeyCode(VK_NUMPAD8, (LPARAM)(0x48 << 16 | 1)))
      << "Ctrl+keypad 8 (616 in the view mode)";
  SetKeyboardState(kept);
}

}  // namespace
