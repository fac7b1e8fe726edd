// The free-form panels' item procedure: typed counts, tolerances, axes, angles and directions
// with the values they store and the texts the fields then show, the refusals (counts below 1
// raised, unreadable texts leaving the old value, a tolerance at or below 0.0001 refused with
// its message), the widest samples, the axis presses that replace the whole vector, and the
// flags that follow every press and release.
#include <gtest/gtest.h>

#include <string>

#include "interaction/interaction.h"
#include "panels/panels.h"
#include "surfaces/surfaces.h"
#include "tests/model/model_test_env.h"
#include "tests/support/test_support.h"
#include "tools/surface_tools.h"

namespace {

std::string PanelStrings() {
  std::string s = model_test::StringSource();
  s += "9432 \"Surface tolerance\"\n9433 \"The surface tolerance must be greater than 0.0001.\"\n";
  return s;
}
class PanelEnvironment : public model_test::Environment {
 public:
  PanelEnvironment() : model_test::Environment(PanelStrings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new PanelEnvironment);

class SurfacePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurProc = nullptr;
    SurfacePanel = SurfacePanelSettings{4, 4, {4, 4}, 1, 0, 0, 0.01, 0, 0, {0, 0, 1}, {0, 0, 1}};
    DefaultTessTolerance = SavedTessTolerance = 0.01;
  }
  void TearDown() override { DefaultTessTolerance = SavedTessTolerance = 0.01; }
  std::string Typed(int id, const char* typed) {
    char text[kValueTextSize];
    snprintf(text, sizeof text, "%s", typed);
    Dyn_Grid(id, kNotifySetText, (intptr_t)text);
    Dyn_Grid(id, kNotifyGetText, (intptr_t)text);
    return text;
  }
};

TEST_F(SurfacePanelTest, TypedValuesAndTheTextsShown) {
  struct {
    int id;
    const char* typed;
    const char* shown;
  } cases[] = {
      {kItemSurfCountU, "7", "  7"},       {kItemSurfCountU, "0", "  1"},
      {kItemSurfCountU, "-5", "  1"},      {kItemSurfCountU, "abc", "  1"},
      {kItemSurfCountV, "12", " 12"},      {kItemSurfCountA, "3", "  3"},
      {kItemSurfCountB, "-1", "  1"},      {kItemSurfTolerance, "0.05", "0.050"},
      {kItemSurfTolerance, "0.0001", "0.050"}, {kItemSurfTolerance, "-2", "0.050"},
      {kItemSurfTolerance, "x", "0.050"},  {kItemSurfTolerance, "0.00011", "0.000"},
      {5193, "2.5", "  2.500"},            {5195, "-1", " -1.000"},
      {kItemSurfRevAngle, "90", "90.00"},  {kItemSurfHelixHeight, "3.25", "  3.250"},
      {5206, "0.5", "  0.500"},
  };
  BoxRecorder boxes;
  for (auto& c : cases) EXPECT_EQ(c.shown, Typed(c.id, c.typed)) << c.id << " " << c.typed;
  EXPECT_EQ(2u, boxes.boxes.size()) << "the two tolerances at or below 0.0001";
  EXPECT_EQ(1, SurfacePanel.countU);
  EXPECT_EQ(12, SurfacePanel.countV);
  EXPECT_EQ(3, SurfacePanel.counts[0]);
  EXPECT_EQ(1, SurfacePanel.counts[1]);
  EXPECT_DOUBLE_EQ(0.00011, DefaultTessTolerance);
  EXPECT_DOUBLE_EQ(0.00011, SavedTessTolerance);
  EXPECT_DOUBLE_EQ(0.00011, SurfacePanel.tessTolerance);
  EXPECT_EQ(2.5, SurfacePanel.revAxis.x);
  EXPECT_EQ(-1, SurfacePanel.revAxis.z);
  EXPECT_EQ(90, SurfacePanel.revAngle);
  EXPECT_EQ(3.25, SurfacePanel.revHelixHeight);
  EXPECT_EQ(0.5, SurfacePanel.projDirection.y);
}

TEST_F(SurfacePanelTest, ATooSmallToleranceIsRefusedWithItsMessage) {
  BoxRecorder boxes;
  EXPECT_EQ("0.010", Typed(kItemSurfTolerance, "0.0001"));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Surface tolerance", boxes.boxes[0].caption);
  EXPECT_EQ("The surface tolerance must be greater than 0.0001.", boxes.boxes[0].text);
  EXPECT_EQ("0.010", Typed(kItemSurfTolerance, "not a number"));
  EXPECT_EQ(1u, boxes.boxes.size()) << "an unreadable text only keeps the old value";
  EXPECT_DOUBLE_EQ(0.01, DefaultTessTolerance);
}

TEST_F(SurfacePanelTest, WidestSamples) {
  struct {
    int id;
    const char* widest;
  } cases[] = {{kItemSurfCountU, " 99"}, {kItemSurfCountB, " 99"}, {kItemSurfTolerance, "1.999"},
               {kItemSurfRevAngle, "-359.99"}, {5194, "-9999.990"}, {5207, "-9999.990"},
               {kItemSurfHelixHeight, "-9999.990"}};
  for (auto& c : cases) {
    char text[kValueTextSize] = "";
    Dyn_Grid(c.id, kNotifyWidestText, (intptr_t)text);
    EXPECT_STREQ(c.widest, text) << c.id;
  }
}

TEST_F(SurfacePanelTest, AxisPressesReplaceTheWholeVector) {
  SurfacePanel.revAxis = Vec3{3, 4, 5};
  SurfacePanel.projDirection = Vec3{3, 4, 5};
  struct {
    int id;
    Vec3 rev, proj;
  } cases[] = {{5191, {0, 1, 0}, {3, 4, 5}}, {5190, {1, 0, 0}, {3, 4, 5}},
               {5204, {1, 0, 0}, {0, 0, 1}}, {5202, {1, 0, 0}, {1, 0, 0}},
               {5192, {0, 0, 1}, {1, 0, 0}}, {5203, {0, 0, 1}, {0, 1, 0}}};
  for (auto& c : cases) {
    EXPECT_EQ(c.id, Dyn_Grid(c.id, kNotifyPressed, 0));
    EXPECT_TRUE(VecEqual(&SurfacePanel.revAxis, &c.rev)) << c.id;
    EXPECT_TRUE(VecEqual(&SurfacePanel.projDirection, &c.proj)) << c.id;
  }
}

TEST_F(SurfacePanelTest, FlagsFollowEveryPressAndRelease) {
  const int notifications[] = {kNotifyPressed, kNotifyReleased, kNotifyKeyPressed,
                               kNotifyKeyReleased};
  uint8_t a = SurfacePanel.flagA, b = SurfacePanel.flagB;
  for (int n : notifications) {
    Dyn_Grid(kItemSurfFlagA, n, 0);
    Dyn_Grid(kItemSurfFlagB, n, 0);
    a = (uint8_t)(1 - a);
    b = (uint8_t)(1 - b);
    EXPECT_EQ(a, SurfacePanel.flagA) << n;
    EXPECT_EQ(b, SurfacePanel.flagB) << n;
    Dyn_Grid(kItemSurfProjFromPanel, n, 0);
    EXPECT_EQ(n == kNotifyPressed || n == kNotifyKeyPressed ? 1 : 0, SurfacePanel.projFromPanel)
        << n;
  }
  EXPECT_EQ(0, Dyn_Grid(kItemSurfFlagA, 7, 0)) << "other notifications are ignored";
  EXPECT_EQ(a, SurfacePanel.flagA);
}

}  // namespace
