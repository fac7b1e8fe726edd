// The symbols of the scene tools in the drawing buffer: a point light's circle with its rays
// only while it is on, the line to its foot, a spot light's cone around its axis; the constructor
// layer shows the lights in the light sub tool and the camera path in the animation sub tool,
// and leaves the path to the path tool while it enters one. Also the lasso's selection of lights.
#include "tests/model/builders_test_env.h"

#include "colour/colour.h"
#include "display/disp_device.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "interaction/lasso_service.h"
#include "tests/display/display_test_env.h"

using namespace model_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

const int kW = 120, kH = 90;
const int kInk = 7;

class LightSymbols : public builders_test::BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    ClearLightList();
    FreeCameraPath();
    SaveViewTransform(&savedView);
    ConfigureDisplay(kAux, kW, kH, true);
    InitColors(1);
    Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    SetViewMatrix(&identity);
    Clear();
  }
  void TearDown() override {
    ClearLightList();
    FreeCameraPath();
    CurSubTool = 0;
    RestoreViewTransform(&savedView);
    FreeColorTables();
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    BuildersTest::TearDown();
  }
  void Clear() {
    Disp.clp = Disp.view;
    ClearBuffer(BgIndex);
  }
  LightRecord* AddLight(uint8_t kind, uint8_t flags, Vec3 at) {
    LightRecord* l = (LightRecord*)Allocate(sizeof(LightRecord));
    memset(l, 0, sizeof *l);
    l->kind = kind;
    l->flags = flags;
    l->position = at;
    l->foot = Vec3{at.x, at.y + 20, 0};
    l->direction = Vec3{0, 1, 0};
    l->angle1 = 30;
    l->angle2 = 45;
    l->next = LightList;
    LightList = l;
    return l;
  }
  int Count(int index) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += PixelAt(x, y) == index;
    return n;
  }
  void DrawSymbol(LightRecord* l, int lineColour) {
    int mode = SetDrawMode(kModeNormal);
    int colour = SetDrawColor(kInk);
    DrawLightSymbol(l, lineColour);
    SetDrawColor(colour);
    SetDrawMode(mode);
  }
  SavedViewTransform savedView;
};

TEST_F(LightSymbols, APointLightIsACircleWithRaysWhileItIsOn) {
  LightRecord* l = AddLight(kLightPoint, kLightOn, Vec3{40, 30, 0});
  DrawSymbol(l, -1);
  EXPECT_EQ(kInk, PixelAt(45, 30)) << "the circle, radius 5";
  EXPECT_EQ(kInk, PixelAt(35, 30));
  EXPECT_EQ(kInk, PixelAt(48, 30)) << "a ray, 6 to 8.5 pixels out";
  EXPECT_EQ(kInk, PixelAt(40, 22));
  EXPECT_NE(kInk, PixelAt(40, 30)) << "the centre stays free";
  int on = Count(kInk);
  Clear();
  l->flags = 0;
  DrawSymbol(l, -1);
  EXPECT_EQ(kInk, PixelAt(45, 30));
  EXPECT_NE(kInk, PixelAt(48, 30)) << "no rays while off";
  EXPECT_LT(Count(kInk), on);
  Clear();
  DrawSymbol(l, kInk + 1);
  EXPECT_EQ(kInk + 1, PixelAt(40, 45)) << "the line to the foot point";
}

TEST_F(LightSymbols, ASpotLightIsAConeAlongItsAxis) {
  LightRecord* l = AddLight(kLightSpot, kLightOn, Vec3{60, 20, 0});
  CurView.eye = Vec3{60, 20, 100};
  CurView.target = Vec3{60, 20, 0};
  DrawSymbol(l, -1);
  int below = 0, above = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (PixelAt(x, y) == kInk && y != 20) (y > 20 ? below : above)++;
  EXPECT_GT(below, 20) << "the cone opens along +y, scaled to 20 pixels";
  EXPECT_EQ(0, above);
}

TEST_F(LightSymbols, TheConstructorLayerShowsLightsOrThePathBySubTool) {
  AddLight(kLightPoint, kLightOn, Vec3{40, 30, 0});
  CurSubTool = kSubLight;
  DrawCameraOrLights();
  EXPECT_EQ(ConstrIndex, PixelAt(45, 30));
  EXPECT_EQ(Constr1Index, PixelAt(40, 45)) << "the foot line in the second colour";
  Clear();
  CurSubTool = kSubToolAnimation;
  DrawCameraOrLights();
  EXPECT_EQ(0, Count(ConstrIndex)) << "no path stored, no lights shown";
  // a stored path: camera (10 60)-(100 60), target (10 80)-(100 80)
  ASSERT_EQ(1, Anim(INI, 0));
  for (Vec3 p : {Vec3{10, 60, 1}, Vec3{100, 60, 1}}) {
    CurrentPoint.point = p;
    Anim(MOV, 0);
    RightButton = p.x > 50;
    Anim(DEF, RightButton ? kClickRight : kClickLeft);
  }
  for (Vec3 p : {Vec3{10, 80, 1}, Vec3{100, 80, 1}}) {
    CurrentPoint.point = p;
    Anim(MOV, 0);
    RightButton = p.x > 50;
    if (!Anim(DEF, RightButton ? kClickRight : kClickLeft)) Anim(END, 0);
  }
  RightButton = 0;
  ASSERT_NE(nullptr, AnimHead);
  Clear();
  DrawCameraOrLights();
  EXPECT_EQ(ConstrIndex, PixelAt(55, 60)) << "the camera path";
  EXPECT_EQ(ConstrIndex, PixelAt(55, 80)) << "the target path";
  EXPECT_EQ(ConstrIndex, PixelAt(10, 70)) << "the first pair's line";
  Clear();
  ASSERT_EQ(1, Anim(INI, 0));
  DrawCameraOrLights();
  EXPECT_EQ(0, Count(ConstrIndex)) << "the path tool draws while it enters a path";
  Anim(ESC, 0);
}

TEST_F(LightSymbols, TheLassoSelectsTheLightsInsideIt) {
  LightRecord* inside = AddLight(kLightPoint, kLightOn, Vec3{20, 20, 0});
  LightRecord* outside = AddLight(kLightPoint, kLightOn, Vec3{80, 80, 0});
  Vec2 square[] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
  SetLassoArea(square, 4);
  ReleasePanelItem(kItemPickDeselects);
  LassoSelectLights(1);
  EXPECT_EQ(kLightSelected, inside->flags & kLightSelected);
  EXPECT_EQ(0, outside->flags & kLightSelected);
  PressPanelItem(kItemPickDeselects);
  LassoSelectLights(1);
  EXPECT_EQ(0, inside->flags & kLightSelected);
  EXPECT_EQ(kLightSelectedBefore, inside->flags & kLightSelectedBefore);
  ReleasePanelItem(kItemPickDeselects);
  SetLassoArea(nullptr, 0);
}

}  // namespace
