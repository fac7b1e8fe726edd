// The plane consistency commands: counts set to the number of members (each mismatch shown with
// the plane current), polygons fitted to their planes again, and orphaned polygons removed.
#include "tests/model/store_test_env.h"

#include <stdio.h>

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The message the model store gave the info field last, as the shell writes it there; a
// message waited for is written to the trace file too.
char InfoText[256];

void ShowInInfoField(const char* format, va_list args) {
  vsnprintf(InfoText, sizeof InfoText, format, args);
}

void WaitInInfoField(const char* format, va_list args) {
  ShowInInfoField(format, args);
  TraceToFile("%s\n", InfoText);
}

class PlaneConsistency : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    InfoText[0] = 0;
    ModelHooks.showInfo = ShowInInfoField;
    ModelHooks.waitInfoMessage = WaitInInfoField;
    ResetModelGlobals();
    StopAutoSaveTimer();
    TakeTraceText();
  }
};

POLY* Triangle(double z) {
  POLY* p = MakePoly({{0, 0, z}, {1, 0, z}, {0, 1, z}});
  EXPECT_EQ(0, FitPolyPlane(p, 0));
  return p;
}

TEST_F(PlaneConsistency, CountsBecomeTheNumberOfMembers) {
  POLY* p = Triangle(2);
  Triangle(2);
  PLANE* plane = p->plane;
  ASSERT_EQ(2, plane->refs);
  plane->refs = 5;
  CheckPlaneCounts(0);
  EXPECT_EQ(2, plane->refs);
  EXPECT_EQ("", TakeTraceText());
  plane->refs = 7;
  CheckPlaneCounts(1);
  EXPECT_EQ(2, plane->refs);
  std::string trace = TakeTraceText();
  EXPECT_NE(std::string::npos, trace.find("The plane is inconsistent cnt = 7 cnstr = 2"));
  EXPECT_STREQ("Constistency checking of planes has been done", InfoText);
  EXPECT_EQ(BasePlane, CurPlane);  // shown as current only while the message is read
}

TEST_F(PlaneConsistency, APolygonThatGivesNoPlaneIsShown) {
  Triangle(1);
  POLY* line = MakePoly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  InsertToPlane(line, BasePlane, 0);
  VrtxCleanup = 0;  // kept as it is: three points on a line give no plane
  CheckPlanePolys();
  VrtxCleanup = 1;
  std::string trace = TakeTraceText();
  EXPECT_NE(std::string::npos, trace.find("This plane has an incorrect polygon"));
  EXPECT_STREQ("Checking plane polygons has been done", InfoText);
}

TEST_F(PlaneConsistency, OrphansAreRemovedAndOwnedPolygonsStay) {
  WALL* wall = NewWall();
  POLY* owned = Triangle(1);
  AdoptPolys(wall, owned);
  LinkChild(&ModelHead, wall);
  POLY* terrainWall = Triangle(2);
  terrainWall->drawFlags |= kDrawTerrainPoly;
  POLY* orphanA = Triangle(3);
  POLY* orphanB = Triangle(3);
  orphanA->link = orphanB;  // a loose chain of two
  int polys = LiveCounters[kCountPoly];
  KillOrphanCnstr(0);
  EXPECT_EQ(polys - 2, LiveCounters[kCountPoly]);
  EXPECT_EQ(wall->chain, owned);
  EXPECT_NE(nullptr, FindLink(terrainWall->plane->members, terrainWall));
  EXPECT_EQ(0, owned->state & kStateMark);
  EXPECT_EQ(0, terrainWall->state & kStateMark);
}

}  // namespace
