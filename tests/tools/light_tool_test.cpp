// The Light tool and its panel: intensity and angle values at and beyond their bounds, the
// kind buttons, point and spot lights placed click by click (a right-button first click on the
// working plane, a too-short aim refused), an escaped light freed, and the light under the
// cursor: found by the gravity search, copied into the template or overwritten by it, and
// switched by the change key.
#include "tests/model/builders_test_env.h"

#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "panels/panels.h"

#include <math.h>
#include <stdio.h>

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new model_test::Environment);

const int kItemPoint = 4267, kItemSpot = 4268, kItemOn = 4269, kItemIntensity = 4277,
          kItemAngle1 = 4278, kItemAngle2 = 4279;

class LightTool : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    ClearLightList();
    SetCurPlane(BasePlane);
    InitLightTemplate();
    CurConstr = 0;
    RubberState = 0;
    RightButton = 0;
    Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    SetViewMatrix(&identity);
  }
  void TearDown() override {
    ResetLightPanel();
    ClearLightList();
    RubberState = 0;
    RightButton = 0;
    BuildersTest::TearDown();
  }
  // One click of the tool at a model point.
  int Click(Vec3 p, bool right = false) {
    CurrentPoint.point = p;
    RightButton = right ? 1 : 0;
    return Light(DEF, right ? kClickRight : kClickLeft);
  }
  static std::string Typed(int id, const char* text) {
    char buffer[kValueTextSize];
    snprintf(buffer, sizeof buffer, "%s", text);
    Dyn_Light(id, kNotifySetText, (intptr_t)buffer);
    Dyn_Light(id, kNotifyGetText, (intptr_t)buffer);
    return buffer;
  }
};

TEST_F(LightTool, FieldValuesAreTakenOnlyWithinTheirBounds) {
  struct Case {
    int item;
    const char* text;
    double intensity, angle1, angle2;  // the template's values afterwards
  } cases[] = {
      {kItemIntensity, "0", 60, 30, 45},         {kItemIntensity, "40000", 60, 30, 45},
      {kItemIntensity, "32768", 32768, 30, 45},  {kItemIntensity, "32769", 60, 30, 45},
      {kItemIntensity, "1", 1, 30, 45},          {kItemIntensity, "abc", 60, 30, 45},
      {kItemAngle1, "0", 60, 30, 45},            {kItemAngle1, "45", 60, 45, 45},
      {kItemAngle1, "45.01", 60, 30, 45},        {kItemAngle1, "0.5", 60, 0.5, 45},
      {kItemAngle2, "29.99", 60, 30, 45},        {kItemAngle2, "30", 60, 30, 30},
      {kItemAngle2, "180", 60, 30, 180},         {kItemAngle2, "180.01", 60, 30, 45},
  };
  for (const Case& c : cases) {
    InitLightTemplate();
    Typed(c.item, c.text);
    EXPECT_EQ(c.intensity, LightTemplate.intensity) << c.item << " " << c.text;
    EXPECT_EQ(c.angle1, LightTemplate.angle1) << c.item << " " << c.text;
    EXPECT_EQ(c.angle2, LightTemplate.angle2) << c.item << " " << c.text;
  }
  InitLightTemplate();
  EXPECT_EQ("32768", Typed(kItemIntensity, "32768"));
  EXPECT_EQ("32768", Typed(kItemIntensity, "40000")) << "a refused value shows the previous one";
  EXPECT_EQ("180.00", Typed(kItemAngle2, "180"));
}

TEST_F(LightTool, KindAndOnButtonsSetThePanelLight) {
  Dyn_Light(kItemSpot, kNotifyPressed, 0);
  EXPECT_EQ(kLightSpot, LightTemplate.kind);
  Dyn_Light(kItemOn, kNotifyReleased, 0);
  EXPECT_EQ(0, LightTemplate.flags & kLightOn);
  Dyn_Light(kItemOn, kNotifyPressed, 0);
  EXPECT_EQ(kLightOn, LightTemplate.flags & kLightOn);
  Dyn_Light(kItemPoint, kNotifyPressed, 0);
  EXPECT_EQ(kLightPoint, LightTemplate.kind);
}

TEST_F(LightTool, APointLightTakesTwoClicksAndPointsAtItsFoot) {
  ASSERT_EQ(1, Light(INI, 0));
  EXPECT_EQ(1, Click(Vec3{10, 20, 0}));
  EXPECT_EQ(0, Click(Vec3{13, 24, 20})) << "the second click ends the tool";
  Light(END, 0);
  ASSERT_NE(nullptr, LightList);
  EXPECT_EQ(nullptr, LightList->next);
  const double n = sqrt(9.0 + 16 + 400);
  EXPECT_NEAR(-3 / n, LightList->direction.x, 1e-12);
  EXPECT_NEAR(-4 / n, LightList->direction.y, 1e-12);
  EXPECT_NEAR(-20 / n, LightList->direction.z, 1e-12);
  EXPECT_EQ(20.0, LightList->position.z);
  EXPECT_EQ(kLightOn | kLightDirectionFixed, LightList->flags);
  EXPECT_EQ(180.0, LightList->angle1);
  EXPECT_EQ(60.0, LightList->intensity);
}

TEST_F(LightTool, ARightButtonFirstClickPlacesTheLightOnTheWorkingPlane) {
  ASSERT_EQ(1, Light(INI, 0));
  EXPECT_EQ(0, Click(Vec3{5, 6, 0}, true));
  Light(END, 0);
  ASSERT_NE(nullptr, LightList);
  EXPECT_EQ(0.0, LightList->position.z);
  EXPECT_EQ(5.0, LightList->position.x);
  EXPECT_EQ(-1.0, LightList->direction.z) << "the plane's normal negated";
}

TEST_F(LightTool, ASpotLightIsAimedWithAThirdClickAndATooShortAimIsRefused) {
  Dyn_Light(kItemSpot, kNotifyPressed, 0);
  ASSERT_EQ(1, Light(INI, 0));
  EXPECT_EQ(1, Click(Vec3{0, 0, 0}));
  EXPECT_EQ(1, Click(Vec3{0, 0, 10}));
  EXPECT_EQ(1, Click(Vec3{0, 0, 10.0005})) << "closer than 0.001: the tool stays";
  EXPECT_EQ(2, RubberState);
  EXPECT_EQ(0, Click(Vec3{3, 0, 6}));
  Light(END, 0);
  ASSERT_NE(nullptr, LightList);
  EXPECT_EQ(kLightSpot, LightList->kind);
  EXPECT_NEAR(0.6, LightList->direction.x, 1e-12);
  EXPECT_NEAR(-0.8, LightList->direction.z, 1e-12);
  EXPECT_EQ(30.0, LightList->angle1);
  EXPECT_EQ(45.0, LightList->angle2);
}

TEST_F(LightTool, AnEscapedLightOrOneEndedBeforeItsPositionIsNotKept) {
  ASSERT_EQ(1, Light(INI, 0));
  Click(Vec3{1, 1, 0});
  Light(ESC, 0);
  EXPECT_EQ(nullptr, LightList);
  EXPECT_EQ(nullptr, PlacingLight());
  // ended (the view moved under it) after the foot point only: no light without a position
  ASSERT_EQ(1, Light(INI, 0));
  Click(Vec3{1, 1, 0});
  Light(END, 0);
  EXPECT_EQ(nullptr, LightList);
  EXPECT_EQ(nullptr, PlacingLight());
}

TEST_F(LightTool, TheLightUnderTheCursorTradesValuesWithTheTemplate) {
  LightRecord* l = (LightRecord*)Allocate(sizeof(LightRecord));
  memset(l, 0, sizeof *l);
  l->kind = kLightSpot;
  l->flags = kLightOn;
  l->intensity = 500;
  l->angle1 = 10;
  l->angle2 = 20;
  l->direction = Vec3{1, 0, 0};
  l->position = Vec3{50, 40, 0};
  LightList = l;
  CursorPoint = Vec2{52, 41};
  EXPECT_EQ(kGravityPoint, TrackLightUnderCursor());
  EXPECT_EQ(l, PanelLight()) << "with no tool running the panel shows the light";
  // the right button copies the light into the template; no placing starts
  RightButton = 1;
  EXPECT_EQ(0, Light(INI, 0));
  EXPECT_EQ(kLightSpot, LightTemplate.kind);
  EXPECT_EQ(500.0, LightTemplate.intensity);
  EXPECT_EQ(10.0, LightTemplate.angle1);
  // the left button copies the template onto the light
  LightTemplate.intensity = 77;
  LightTemplate.kind = kLightPoint;
  RightButton = 0;
  EXPECT_EQ(0, Light(INI, 0));
  EXPECT_EQ(77.0, l->intensity);
  EXPECT_EQ(kLightPoint, l->kind);
  EXPECT_EQ(180.0, l->angle1);
  // the change key switches it
  EXPECT_EQ(ASKED_FEATURE_HANDLED, Light(CHG, 0));
  EXPECT_EQ(0, l->flags & kLightOn);
  // clearing the list ends the state: no pointer to a freed light is left
  ClearLightList();
  EXPECT_EQ(&LightTemplate, PanelLight());
  EXPECT_EQ(0, Light(CHG, 0));
  EXPECT_EQ(1, Light(INI, 0)) << "placing starts: no light is under the cursor";
  Light(ESC, 0);
  l = (LightRecord*)Allocate(sizeof(LightRecord));
  memset(l, 0, sizeof *l);
  l->position = Vec3{50, 40, 0};
  LightList = l;
  CursorPoint = Vec2{50, 40};
  EXPECT_EQ(kGravityPoint, TrackLightUnderCursor());
  // the cursor moves away: the panel shows the template again
  CursorPoint = Vec2{80, 80};
  EXPECT_EQ(0, TrackLightUnderCursor());
  EXPECT_EQ(&LightTemplate, PanelLight());
}

// The scene group's light sub tool: pressing it leaves the panel on the light under the cursor;
// leaving it (its release) shows the template again; the other scene sub tools leave it alone.
TEST_F(LightTool, ThePanelShowsTheTemplateAgainWhenTheLightSubToolIsLeft) {
  LightRecord* l = (LightRecord*)Allocate(sizeof(LightRecord));
  memset(l, 0, sizeof *l);
  l->position = Vec3{50, 40, 0};
  LightList = l;
  CursorPoint = Vec2{50, 40};
  ASSERT_EQ(kGravityPoint, TrackLightUnderCursor());
  const int mainBefore = CurMainTool, subBefore = CurSubTool;
  CurMainTool = 4397;
  CurSubTool = 4553;
  SubSCENE(4554, kNotifyPressed, 0);
  EXPECT_EQ(l, PanelLight()) << "a press keeps the light under the cursor";
  SubSCENE(4553, kNotifyReleased, 0);
  EXPECT_EQ(l, PanelLight()) << "another sub tool's release";
  SubSCENE(4554, kNotifyReleased, 0);
  EXPECT_EQ(&LightTemplate, PanelLight());
  CurMainTool = mainBefore;
  CurSubTool = subBefore;
}

}  // namespace
