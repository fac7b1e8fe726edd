// The view state block of model files before version 5, in its two layouts: what it puts
// into force (the view, the sun, the accessory switches and the status items that follow
// them, the saved camera) and that a block is freed also when it is not applied.
#include "tests/model/model_test_env.h"
#include "tests/modelfile/view_state_bytes.h"

#include <math.h>
#include <string.h>

#include "colour/colour.h"
#include "interaction/interaction.h"
#include "tools/tools.h"

using namespace model_test;
using model_file_test::OldViewStateBytes;
using model_file_test::ViewStateBytes;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kSwitchItems[6] = {4023, 4019, 4020, 4021, 4022, 4029};

ViewRecord SampleView() {
  ViewRecord v;
  memset(&v, 0, sizeof v);
  v.perspective = 0;
  v.kind = 2;
  v.zoomOn = 1;
  v.eye = Vec3{10, 20, 30};
  v.target = Vec3{1, 2, 3};
  v.up = Vec3{0, 0, 1};
  v.nearNormal = Vec3{0, 1, 0};
  v.nearConstant = -4;
  v.fieldOfView = 45;
  v.nearDistance = 0.5;
  v.farDistance = 900;
  v.zoom = 2.5f;
  v.panX = 7;
  v.panY = -3;
  return v;
}

class ViewStateBlockTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    keptView = CurView;
    keptSun = SunVector;
    keptSunDirection = SunDirection;
    keptSunPosition = SunPosition;
    SunDirection = Vec3{1, 0, 0};
    SunPosition = Vec3{5, 0, 0};
    keptVersion = LoadVersion;
    SunVector.distance = 100;
  }
  void TearDown() override {
    CurView = keptView;
    SunVector = keptSun;
    SunDirection = keptSunDirection;
    SunPosition = keptSunPosition;
    LoadVersion = keptVersion;
    for (int id : kSwitchItems) ReleasePanelItem(id);
    ModelTest::TearDown();
  }
  // A block of the given version's layout holding the bytes, applied or only freed.
  void Apply(int version, const std::string& bytes, int apply) {
    LoadVersion = version;
    ViewStateBlock* block = nullptr;
    ASSERT_EQ(kViewStateBlockSize, MakeViewStateBlock(&block));
    ASSERT_NE(nullptr, block);
    ASSERT_EQ((size_t)kViewStateBlockSize, bytes.size());
    memcpy(block, bytes.data(), bytes.size());
    ApplyViewStateBlock(block, apply);
  }
  ViewRecord keptView;
  SunVectorRecord keptSun;
  Vec3 keptSunDirection, keptSunPosition;
  int32_t keptVersion;
};

TEST_F(ViewStateBlockTest, AVersionThreeBlockBecomesTheViewSunSwitchesAndCamera) {
  ViewRecord view = SampleView();
  Apply(3, ViewStateBytes(view, Vec3{0, 3, 4}, 7, 0x1F), 1);
  EXPECT_TRUE(Near(view.eye, CurView.eye));
  EXPECT_TRUE(Near(view.target, CurView.target));
  EXPECT_EQ(2, CurView.kind);
  EXPECT_EQ(0, CurView.perspective);
  EXPECT_EQ(1, CurView.changed);  // rebuilt at the next redraw
  EXPECT_FLOAT_EQ(2.5f, CurView.zoom);
  EXPECT_TRUE(Near(Vec3{0, 0.6, 0.8}, SunVector.direction));
  EXPECT_TRUE(Near(Vec3{0, 60, 80}, SunVector.vector));  // direction times the sun distance
  // the sun that lights the shading and the shadows follows the block too
  EXPECT_TRUE(Near(Vec3{0, 0.6, 0.8}, SunDirection));
  EXPECT_TRUE(Near(Vec3{0, 60, 80}, SunPosition));
  const AccessorySwitchRecord& s = AccessorySwitches;
  EXPECT_EQ(1, s.constructors);
  EXPECT_EQ(2, s.planeGrid);
  EXPECT_EQ(4, s.origin);
  EXPECT_EQ(1, s.activeContours);
  EXPECT_EQ(1, s.selectedElements);
  EXPECT_EQ(7, s.baseGrid);
  for (int id : kSwitchItems) EXPECT_NE(0, GetPanelItemState(id)) << id;
  EXPECT_TRUE(Near(view.eye, SavedCamera.eye));
  EXPECT_TRUE(Near(view.target, SavedCamera.target));
}

TEST_F(ViewStateBlockTest, SwitchBitsZeroReleaseTheFiveItems) {
  for (int id : kSwitchItems) PressPanelItem(id);
  Apply(4, ViewStateBytes(SampleView(), Vec3{0, 0, 1}, 1, 0x00), 1);
  const AccessorySwitchRecord& s = AccessorySwitches;
  EXPECT_EQ(0, s.constructors + s.planeGrid + s.origin + s.activeContours + s.selectedElements);
  for (int id : {4019, 4020, 4021, 4022, 4029}) EXPECT_EQ(0, GetPanelItemState(id)) << id;
  EXPECT_NE(0, GetPanelItemState(4023));  // the base grid switch was 1
}

TEST_F(ViewStateBlockTest, AVersionOneBlockTurnsPerspectiveOnAndKeepsZoomAndPans) {
  CurView = SampleView();
  ViewRecord stored = SampleView();
  stored.eye = Vec3{-5, -6, 7};
  stored.target = Vec3{8, 9, 0};
  stored.fieldOfView = 60;
  stored.farDistance = 1234;
  Apply(1, OldViewStateBytes(stored, Vec3{0, 0, 0}, 0), 1);
  EXPECT_EQ(1, CurView.perspective);
  EXPECT_EQ(0, CurView.kind);  // the free view, whatever the file held
  EXPECT_EQ(1, CurView.changed);
  EXPECT_TRUE(Near(stored.eye, CurView.eye));
  EXPECT_TRUE(Near(stored.target, CurView.target));
  EXPECT_DOUBLE_EQ(60, CurView.fieldOfView);
  EXPECT_DOUBLE_EQ(1234, CurView.farDistance);
  EXPECT_FLOAT_EQ(2.5f, CurView.zoom);
  EXPECT_FLOAT_EQ(7, CurView.panX);
  EXPECT_FLOAT_EQ(-3, CurView.panY);
  // a zero sun direction gives the zero vector
  EXPECT_TRUE(Near(Vec3{0, 0, 0}, SunVector.direction));
  EXPECT_TRUE(Near(Vec3{0, 0, 0}, SunVector.vector));
  EXPECT_TRUE(Near(Vec3{0, 0, 0}, SunPosition));
  const AccessorySwitchRecord& s = AccessorySwitches;
  EXPECT_EQ(1, s.constructors);
  EXPECT_EQ(2, s.planeGrid);
  EXPECT_EQ(4, s.origin);
  EXPECT_EQ(0, s.baseGrid);
  EXPECT_EQ(0, GetPanelItemState(4023));
  EXPECT_NE(0, GetPanelItemState(4019));
}

TEST_F(ViewStateBlockTest, ABlockNotAppliedIsOnlyFreed) {
  CurView = SampleView();
  int blocks = LiveBlocks();
  Apply(3, ViewStateBytes(ViewRecord{}, Vec3{1, 0, 0}, 1, 0x1F), 0);
  EXPECT_EQ(blocks, LiveBlocks());
  EXPECT_TRUE(Near(SampleView().eye, CurView.eye));
  EXPECT_EQ(0, GetPanelItemState(4021));
  ApplyViewStateBlock(nullptr, 1);  // a block that could not be had: nothing
}

TEST_F(ViewStateBlockTest, OnlyFiniteBlocksAreSane) {
  ViewStateBlock* block = nullptr;
  MakeViewStateBlock(&block);
  ViewRecord bad = SampleView();
  bad.eye.y = NAN;
  struct Case {
    int version;
    std::string bytes;
    int sane;
  } cases[] = {
      {3, ViewStateBytes(SampleView(), Vec3{0, 0, 1}, 1, 0), 1},
      {3, ViewStateBytes(bad, Vec3{0, 0, 1}, 1, 0), 0},
      {3, ViewStateBytes(SampleView(), Vec3{0, INFINITY, 1}, 1, 0), 0},
      {1, OldViewStateBytes(SampleView(), Vec3{0, 0, 1}, 1), 1},
      {1, OldViewStateBytes(bad, Vec3{0, 0, 1}, 1), 0},
  };
  for (const Case& c : cases) {
    LoadVersion = c.version;
    memcpy(block, c.bytes.data(), kViewStateBlockSize);
    EXPECT_EQ(c.sane, ViewStateBlockIsSane(block)) << c.version;
  }
  ApplyViewStateBlock(block, 0);
}

}  // namespace
