// The Sun and GlobSun tools driven with the mouse through a real view window (a top view: the
// model point (x, y, 0) lies on the pixel (x, y)): the gizmo fitted to 150 pixels, the hover
// parts with their prompts, the time, meridian and north drags in a nested copy, the panel's
// locks refusing a drag, Escape undoing one drag or everything, END handing the sun to the
// light; and the sun panel's typed fields.
// KX_TEST_USES_DISPLAY: the view follows the real pointer, which the end-to-end tests move.
#include "tests/interaction/view_tool_env.h"

#include "colour/colour.h"
#include "interaction/interaction.h"
#include "panels/panels.h"

#include <math.h>

using namespace view_tool_test;

namespace {

std::string Source() {
  std::string s = StringSource();
  for (int n = 8300; n <= 8314; ++n) model_test::AddPlaceholderText(&s, n);
  for (int n = 8420; n <= 8424; ++n) model_test::AddPlaceholderText(&s, n);
  return s;
}
::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(Source()));

const double kDeg = 3.14159265358979323846 / 180;

class SunTools : public ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    keptSettings = SunSettings;
    keptVector = SunVector;
    keptLight = SunDirection;
    keptPosition = SunPosition;
    for (int id : {kItemSunLatitudeFixed, kItemSunZoneTime, kItemSunDateFixed, kItemSunTimeFixed})
      ReleasePanelItem(id);
    SunSettings = SunSettingsRecord{172, 720, 47.5, 19, {0, 1, 0}};
    SunVector.distance = 1000;
    UpdateSun();
    SunDirection = Vec3{0, 0, 1};
    SunPosition = Vec3{0, 0, 1000};
    ExtendedSunGravityOn = 0;
    SunGizmo = SunGizmoRecord{};
  }
  void TearDown() override {
    if (ConstrActive) EndRubber(0);
    SunGizmo = SunGizmoRecord{};
    SunSettings = keptSettings;
    SunVector = keptVector;
    SunDirection = keptLight;
    SunPosition = keptPosition;
    for (int id : {kItemSunLatitudeFixed, kItemSunZoneTime, kItemSunDateFixed, kItemSunTimeFixed})
      ReleasePanelItem(id);
    NextConstr = 0;
    ViewToolTest::TearDown();
  }
  // Starts a tool and picks the centre of the view as the gizmo's centre.
  void Start(int code) {
    NextConstr = code;
    Click(100, 75);
    ASSERT_EQ(code, CurConstr);
    ASSERT_EQ(1, SunGizmo.shown);
    ASSERT_EQ(1, RubberState);
  }
  // Where the sun marker is on the screen.
  static POINT Marker() {
    Vec3 m = {SunGizmo.centre.x + SunGizmo.radius * SunVector.direction.x,
              SunGizmo.centre.y + SunGizmo.radius * SunVector.direction.y, 0};
    return POINT{(LONG)floor(m.x + 0.5), (LONG)floor(m.y + 0.5)};
  }
  static bool Same(const Vec3& a, const Vec3& b) {
    return fabs(a.x - b.x) < 1e-9 && fabs(a.y - b.y) < 1e-9 && fabs(a.z - b.z) < 1e-9;
  }
  SunSettingsRecord keptSettings;
  SunVectorRecord keptVector;
  Vec3 keptLight, keptPosition;
};

TEST_F(SunTools, TheGizmoIsFittedAroundTheClickedPointOfTheWorkingPlane) {
  NextConstr = kToolSun;
  Move(100, 75);
  EXPECT_EQ(0, SunGizmo.shown);
  Click(100, 75);
  EXPECT_EQ(1, SunGizmo.shown);
  EXPECT_EQ(1, SunGizmo.saved);
  EXPECT_NEAR(100, SunGizmo.centre.x, 1e-9);
  EXPECT_NEAR(75, SunGizmo.centre.y, 1e-9);
  EXPECT_NEAR(150, SunGizmo.radius, 1e-6) << "150 pixels in a top view of scale 1";
  // the north mark 1.3 r along north
  EXPECT_EQ(100, SunGizmo.northX);
  EXPECT_EQ(75 + 195, SunGizmo.northY);
  EXPECT_EQ(8301, AskRubber(HLP));
}

TEST_F(SunTools, HoveringShowsEachPartsPromptAndTheLocksForbidTheirDrags) {
  Start(kToolSun);
  POINT m = Marker();
  EXPECT_EQ(100, m.x);
  EXPECT_EQ((LONG)floor(75 + 150 * cos((47.5 + 90 - 23.5) * kDeg) + 0.5), m.y);
  struct Case {
    int x, y;
    std::vector<int> pressed;
    int hover, prompt;
  } cases[] = {
      {m.x, m.y, {}, kSunHoverMarker, 8307},
      {m.x + 3, m.y - 2, {kItemSunTimeFixed}, kSunHoverMarker, 8308},
      {100, 110, {}, kSunHoverArc, 8309},
      {101, 120, {kItemSunLatitudeFixed}, kSunHoverArc, 8310},
      {100, 130, {kItemSunLatitudeFixed, kItemSunDateFixed}, kSunHoverArc, 8311},
      {102, 268, {}, kSunHoverNorth, 8312},
      {20, 130, {}, kSunHoverNone, 8301},
  };
  for (const Case& c : cases) {
    for (int id : c.pressed) PressPanelItem(id);
    Move(c.x, c.y);
    EXPECT_EQ(c.hover, SunGizmo.hover) << c.x << "," << c.y;
    EXPECT_EQ(c.prompt, AskRubber(HLP)) << c.x << "," << c.y;
    if (c.prompt == 8308 || c.prompt == 8311) {
      BoxRecorder beeps;
      Post(WM_LBUTTONDOWN, 0, MAKELPARAM(c.x, c.y));
      EXPECT_EQ(1u, beeps.boxes.size()) << "a locked part beeps";
      EXPECT_EQ(nullptr, RubberStack) << "no drag starts";
      EXPECT_EQ(1, RubberState);
    }
    for (int id : c.pressed) ReleasePanelItem(id);
  }
}

TEST_F(SunTools, DraggingTheMarkerSetsTheTimeAndTheRightClickHandsTheSunToTheLight) {
  Start(kToolSun);
  POINT m = Marker();
  Click(m.x, m.y);
  ASSERT_NE(nullptr, RubberStack) << "the drag runs in a nested copy";
  EXPECT_EQ(2, SunGizmo.shown);
  EXPECT_EQ(2, RubberState);
  EXPECT_EQ(8302, AskRubber(HLP));
  Move(140, 30);  // east of the noon sun: morning
  int morning = SunSettings.minutes;
  EXPECT_LT(morning, 720);
  EXPECT_GT(morning, 360);
  Move(60, 30);  // west: afternoon
  EXPECT_GT(SunSettings.minutes, 720);
  EXPECT_LT(SunSettings.minutes, 1080);
  Move(140, 30);
  EXPECT_EQ(morning, SunSettings.minutes) << "the time follows the cursor both ways";
  Click(140, 30);
  EXPECT_EQ(nullptr, RubberStack);
  EXPECT_EQ(1, SunGizmo.shown);
  EXPECT_EQ(1, RubberState);
  EXPECT_EQ(morning, SunSettings.minutes);
  Vec3 expected = SunDirectionOf(172, morning, 47.5, Vec3{0, 1, 0});
  EXPECT_TRUE(Same(expected, SunVector.direction));
  EXPECT_TRUE(Same(Vec3{0, 0, 1}, SunDirection)) << "the light waits for the end";
  RightClick(20, 130);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(0, SunGizmo.shown);
  EXPECT_EQ(0, SunGizmo.saved);
  EXPECT_TRUE(Same(expected, SunDirection)) << "END: the light follows the sun";
  EXPECT_NEAR(1000 * expected.z, SunPosition.z, 1e-9);
}

TEST_F(SunTools, EscapeUndoesOneDragInTheCopyAndEverythingAtTheTopLevel) {
  Start(kToolSun);
  // a latitude drag: the meridian towards north
  Click(100, 110);
  ASSERT_EQ(3, RubberState);
  EXPECT_EQ(8304, AskRubber(HLP));
  Move(100, 120);
  EXPECT_NEAR(23.5 - 90, SunSettings.latitude, 1e-9) << "level to the north: the latitude";
  Key(VK_ESCAPE);
  EXPECT_EQ(1, RubberState) << "Escape ends only the drag";
  EXPECT_EQ(1, SunGizmo.shown);
  EXPECT_EQ(47.5, SunSettings.latitude);
  // a north drag, kept
  Click(100, 270);
  ASSERT_EQ(4, RubberState);
  Move(250, 75);
  Click(250, 75);
  EXPECT_TRUE(Same(Vec3{1, 0, 0}, SunSettings.north));
  EXPECT_EQ(1, RubberState);
  EXPECT_EQ(100 + 195, SunGizmo.northX) << "the north mark follows north";
  // a time drag, kept
  POINT m = Marker();
  Click(m.x, m.y);
  ASSERT_EQ(2, RubberState);
  Move(m.x + 20, m.y + 30);
  Click(m.x + 20, m.y + 30);
  EXPECT_NE(720, SunSettings.minutes);
  // Escape at the top level: everything since the start goes back, the light stays
  Key(VK_ESCAPE);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(0, SunGizmo.shown);
  EXPECT_EQ(0, SunGizmo.saved);
  EXPECT_EQ(720, SunSettings.minutes);
  EXPECT_TRUE(Same(Vec3{0, 1, 0}, SunSettings.north));
  EXPECT_TRUE(Same(Vec3{0, 0, 1}, SunDirection));
}

TEST_F(SunTools, WithTheLatitudeFixedTheMeridianSetsTheDate) {
  PressPanelItem(kItemSunLatitudeFixed);
  Start(kToolSun);
  Click(100, 110);
  ASSERT_EQ(3, RubberState);
  EXPECT_EQ(8303, AskRubber(HLP));
  Move(100, 5);  // lower in the south than the summer noon sun
  EXPECT_EQ(47.5, SunSettings.latitude);
  EXPECT_NE(172, SunSettings.dayIndex);
  Click(100, 5);
  RightClick(20, 130);
  EXPECT_NE(172, SunSettings.dayIndex);
}

TEST_F(SunTools, ALeftClickOnNoPartBeepsAndASecondStartIsRefused) {
  Start(kToolSun);
  {
    BoxRecorder beeps;
    Click(20, 130);
    EXPECT_EQ(1u, beeps.boxes.size());
  }
  EXPECT_EQ(1, ConstrActive);
  EXPECT_EQ(0, GlobSun(INI, 0)) << "the gizmo is up";
  EXPECT_EQ(0, Sun(INI, 0));
}

TEST_F(SunTools, GlobSunDragsTheLightAndPutsTheDisplaysSunBack) {
  SunDirection = Vec3{0.6, 0, 0.8};
  SunPosition = Vec3{600, 0, 800};
  Vec3 displaySun = SunVector.direction;
  Start(kToolGlobSun);
  EXPECT_EQ(8421, AskRubber(HLP));
  EXPECT_TRUE(Same(Vec3{0.6, 0, 0.8}, SunVector.direction)) << "the gizmo works on the light";
  POINT m = Marker();
  EXPECT_EQ(190, m.x);
  Move(m.x, m.y);
  EXPECT_EQ(kSunHoverMarker, SunGizmo.hover);
  EXPECT_EQ(8422, AskRubber(HLP));
  Click(m.x, m.y);
  ASSERT_EQ(2, RubberState);
  EXPECT_EQ(8424, AskRubber(HLP));
  Move(100, 140);
  Click(100, 140);
  EXPECT_EQ(1, RubberState);
  EXPECT_TRUE(Same(Vec3{0, 1, 0}, SunVector.direction));
  RightClick(5, 5);
  EXPECT_EQ(0, SunGizmo.shown);
  EXPECT_TRUE(Same(Vec3{0, 1, 0}, SunDirection)) << "END keeps the dragged light";
  EXPECT_NEAR(1000, SunPosition.y, 1e-9);
  EXPECT_TRUE(Same(displaySun, SunVector.direction)) << "the display's sun is put back";
}

TEST_F(SunTools, GlobSunEscapedLeavesTheLightAndAnUprightSunCannotBeDragged) {
  Vec3 displaySun = SunVector.direction;
  SunDirection = Vec3{0, 0, 1};
  Start(kToolGlobSun);
  Move(150, 75);
  Move(101, 76);
  EXPECT_EQ(kSunHoverMarker, SunGizmo.hover);
  Click(100, 75);
  EXPECT_EQ(nullptr, RubberStack) << "straight up: nothing happens";
  Move(150, 75);
  EXPECT_EQ(kSunHoverArc, SunGizmo.hover) << "any point off the centre is the vertical circle";
  Key(VK_ESCAPE);
  EXPECT_EQ(0, SunGizmo.saved);
  EXPECT_TRUE(Same(Vec3{0, 0, 1}, SunDirection));
  EXPECT_TRUE(Same(displaySun, SunVector.direction));
}

TEST_F(SunTools, ThePanelsFieldsTakeTypedValuesAndRefuseMalformedOnes) {
  char text[kValueTextSize];
  struct Case {
    int id;
    const char* typed;
    unsigned beeps;
    int pressed;  // the lock pressed by it, 0 for none
    const char* shown;
  } cases[] = {
      {kItemSunDate, "7/4", 0, kItemSunDateFixed, " 7/04"},
      {kItemSunDate, "2/29", 0, kItemSunDateFixed, " 3/01"},
      {kItemSunDate, "July 4", 1, 0, " 6/22"},
      {kItemSunTime, "25:70", 0, 0, " 1:59"},
      {kItemSunTime, "9", 1, 0, "12:00"},
      {kItemSunLatitude, "47.4983", 0, kItemSunLatitudeFixed, "  47.50"},
      {kItemSunLatitude, "-123", 0, kItemSunLatitudeFixed, " -90.00"},
      {kItemSunLatitude, "north", 1, 0, "  47.50"},
      {kItemSunLongitude, "200", 0, 0, " 180.00"},  // zone 0 does not fit 180 degrees east
      {kItemSunLongitude, "-7.5", 0, kItemSunZoneTime, "  -7.50"},
  };
  for (const Case& c : cases) {
    SunSettings = SunSettingsRecord{172, 720, 47.5, 19, {0, 1, 0}};
    for (int id : {kItemSunLatitudeFixed, kItemSunZoneTime, kItemSunDateFixed}) ReleasePanelItem(id);
    BoxRecorder beeps;
    Proc_Sun(c.id, kNotifySetText, (intptr_t)c.typed);
    EXPECT_EQ(c.beeps, beeps.boxes.size()) << c.typed;
    if (c.pressed) {
      EXPECT_NE(0, SunItemDown(c.pressed)) << c.typed;
    }
    if (c.id == kItemSunLongitude && !c.pressed) {
      EXPECT_EQ(0, SunItemDown(kItemSunZoneTime)) << c.typed;
    }
    Proc_Sun(c.id, kNotifyGetText, (intptr_t)text);
    EXPECT_STREQ(c.shown, text) << c.typed;
  }
  Proc_Sun(kItemSunDate, kNotifyWidestText, (intptr_t)text);
  EXPECT_STREQ("24/39", text);
  Proc_Sun(kItemSunLatitude, kNotifyWidestText, (intptr_t)text);
  EXPECT_STREQ("-199.99", text);
}

TEST_F(SunTools, ZoneTimeIsShownAndTypedWhileItsSwitchIsPressed) {
  char text[kValueTextSize];
  SunSettings.longitude = 19.05;  // 76 minutes ahead of universal time
  SetTimeZone(60);
  Proc_Sun(kItemSunZoneTime, kNotifyPressed, 0);
  EXPECT_NE(0, SunItemDown(kItemSunZoneTime));
  Proc_Sun(kItemSunTime, kNotifyGetText, (intptr_t)text);
  EXPECT_STREQ("11:44", text);
  Proc_Sun(kItemSunTime, kNotifySetText, (intptr_t)"14:00");
  EXPECT_EQ(14 * 60 + 16, SunSettings.minutes);
  // a zone two hours or more away from the site's solar time does not fit
  Proc_Sun(kItemSunZoneTime, kNotifyReleased, 0);
  SetTimeZone(-300);
  Proc_Sun(kItemSunZoneTime, kNotifyPressed, 0);
  EXPECT_EQ(0, SunItemDown(kItemSunZoneTime));
  SetTimeZone(0);
}

}  // namespace
