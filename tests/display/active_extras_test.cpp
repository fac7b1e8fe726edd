// The highlight extras of the active list: the active items marked for drawing again, and the
// extras mode stored and shown anew.
#include "tests/model/model_test_env.h"

#include "interaction/interaction.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class Extras : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    DisplayExtras = 0;
    HilightStale = 0;
    CurSubTool = 0;
  }
  void TearDown() override {
    CurSubTool = 0;
    ModelTest::TearDown();
  }
};

TEST_F(Extras, RedrawActiveMarksTheActiveItemsAgain) {
  POLY* a = NewPoly();
  POLY* b = NewPoly();
  a->viewStamp = b->viewStamp = 1;
  a->screenMin = Vec3{10, 10, 0};
  a->screenMax = Vec3{20, 20, 0};
  b->screenMin = Vec3{50, 5, 0};
  b->screenMax = Vec3{60, 8, 0};
  SetActive(a);
  PushActive(b);
  RedrawRect = ScreenRect{0, 0, 0, 0};
  RedrawActive();
  // each box's far side takes the pixel after its truncated far corner, as the lines drawn do
  EXPECT_EQ(10, RedrawRect.left);
  EXPECT_EQ(5, RedrawRect.top);
  EXPECT_EQ(62, RedrawRect.right);
  EXPECT_EQ(22, RedrawRect.bottom);
  EXPECT_EQ(1, HilightStale);
}

TEST_F(Extras, DrawExtrasStoresAModeAndSkipsTheSameOne) {
  DrawExtras(kExtrasSet | 0x05);
  EXPECT_EQ(5, DisplayExtras);
  EXPECT_EQ(1, HilightStale);
  HilightStale = 0;
  DrawExtras(0x05);  // the same low two bits: nothing
  EXPECT_EQ(0, HilightStale);
  CurSubTool = 4452;  // picking the current floor: shown every time
  DrawExtras(0x05);
  EXPECT_EQ(1, HilightStale);
  BoxRecorder boxes;
  CurSubTool = 0;
  DrawExtras(0x06);  // another mode without the set bit: reported, the stored one stays
  EXPECT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(5, DisplayExtras);
}

}  // namespace
