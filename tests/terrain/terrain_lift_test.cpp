// The heights of the modification and plateau tools: the fall-off profiles as functions of
// the weight, the lift from the backup (which depends only on the height change, so a drag
// back to the start restores every height exactly), the lift on top of the present heights,
// and the blend of the zone onto a plane in a turned, moved frame.
#include "tests/terrain/terrain_frames.h"

#include <math.h>

using namespace model_test;
using namespace terrain_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(FalloffProfiles, EachProfileAtTheEndsAndBetween) {
  const struct {
    double w, linear, square, smooth;
  } cases[] = {
      {0.0, 0.0, 0.0, 0.0},         {0.25, 0.25, 0.0625, 0.125}, {0.5, 0.5, 0.25, 0.5},
      {0.75, 0.75, 0.5625, 0.875},  {1.0, 1.0, 1.0, 1.0},        {0.1, 0.1, 0.01, 0.02},
      {0.9, 0.9, 0.81, 0.98},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.linear, FalloffProfiles[0](c.w), 1e-12) << c.w;
    EXPECT_NEAR(c.square, FalloffProfiles[1](c.w), 1e-12) << c.w;
    EXPECT_NEAR(c.smooth, FalloffProfiles[2](c.w), 1e-12) << c.w;
  }
}

TEST(FalloffProfiles, AreMonotoneAndContinuousFromZeroToOne) {
  for (int k = 0; k < kFalloffProfileCount; ++k) {
    double previous = FalloffProfiles[k](0);
    for (int i = 1; i <= 10000; ++i) {
      double w = i / 10000.0, f = FalloffProfiles[k](w);
      EXPECT_GE(f, previous) << "profile " << k << " at " << w;
      // the steepest slope of the three is 2: no step larger than that between neighbours
      EXPECT_LE(f - previous, 2.0 / 10000 + 1e-12) << "profile " << k << " at " << w;
      previous = f;
    }
    // both sides of the middle meet
    EXPECT_NEAR(FalloffProfiles[k](0.5 - 1e-9), FalloffProfiles[k](0.5 + 1e-9), 1e-8);
  }
}

class TerrainLift : public TerrainGridTest {
 protected:
  void TearDown() override {
    FalloffProfile = 0;
    TerrainGridTest::TearDown();
  }
  // 13 x 9 points in the frame, heights of a little hill, weights falling from 1 at column 6
  // to 0 four columns away, backed up as the tools back the grid up.
  TRRN* Grid(const GridFrame& f) {
    TRRN* t = MakeRectTerrain(12, 8, &f.A, &f.B, &f.C);
    CurrentTerrain = t;
    for (int r = 0; r < t->Nv; ++r)
      for (int c = 0; c < t->Nu; ++c) {
        TerrainPoint& p = t->points[r * t->Nu + c];
        p.pos.z = 0.5 + 0.1 * r + 0.05 * c * c;
        double w = 1 - fabs(c - 6) / 4.0;
        p.par = w > 0 ? w : 0;
        p.flag = w > 0 ? kGridInZone : 0;
      }
    SaveTerrainBackup();
    return t;
  }
};

TEST_F(TerrainLift, TheLiftFollowsTheProfileOfEachWeight) {
  for (int profile = 0; profile < kFalloffProfileCount; ++profile) {
    TRRN* t = Grid(kFrames[1]);
    FalloffProfile = profile;
    ASSERT_EQ(1, LiftZoneFromBackup(2.0));
    for (int i = 0; i < t->Nu * t->Nv; ++i) {
      const TerrainPoint& p = t->points[i];
      double want = t->backup->points[i].pos.z + FalloffProfiles[profile](p.par) * 2.0;
      EXPECT_DOUBLE_EQ(want, p.pos.z) << "profile " << profile << " point " << i;
      EXPECT_EQ(0, p.stamp);
    }
    // a point of weight 0.25 rises by 0.5, 0.125 or 0.25
    const double rise[] = {0.5, 0.125, 0.25};
    const int at = 3 * t->Nu + 7 + 2;  // column 9: weight 0.25
    EXPECT_NEAR(rise[profile], t->points[at].pos.z - t->backup->points[at].pos.z, 1e-12);
    FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
  }
}

TEST_F(TerrainLift, DraggingBackToTheStartRestoresEveryHeightExactly) {
  for (const GridFrame& f : kFrames) {
    TRRN* t = Grid(f);
    FalloffProfile = 2;
    for (double h : {0.3, 1.7, -2.25, 0.0001, 5.0}) LiftZoneFromBackup(h);
    LiftZoneFromBackup(0.0);
    for (int i = 0; i < t->Nu * t->Nv; ++i)
      EXPECT_EQ(t->backup->points[i].pos.z, t->points[i].pos.z) << i;
    FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
  }
}

TEST_F(TerrainLift, TheAddedLiftBuildsOnThePresentHeights) {
  TRRN* t = Grid(kFrames[0]);
  AddZoneLift(1.0);
  AddZoneLift(1.0);
  for (int i = 0; i < t->Nu * t->Nv; ++i)
    EXPECT_NEAR(t->backup->points[i].pos.z + 2 * t->points[i].par, t->points[i].pos.z, 1e-12);
}

TEST_F(TerrainLift, ALiftWithoutABackupOfTheGridChangesNothing) {
  Vec3 A = {0, 0, 0}, B = {4, 0, 0}, C = {0, 4, 0};
  CurrentTerrain = MakeRectTerrain(2, 2, &A, &B, &C);
  for (int i = 0; i < 9; ++i) CurrentTerrain->points[i].par = 1;
  EXPECT_EQ(0, LiftZoneFromBackup(1.0));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(0.0, CurrentTerrain->points[i].pos.z);
}

TEST_F(TerrainLift, TheZoneIsLaidOntoATiltedPlaneAtItsWorldPositions) {
  for (const GridFrame& f : kFrames) {
    for (bool local : {false, true}) {
      TRRN* t = Grid(f);
      FalloffProfile = 1;
      if (local) CurrentTerrainToLocal();
      // z = 3 + 0.2 x - 0.1 y: a = -0.2, b = 0.1, c = 1, d = -3
      const double plane[4] = {-0.2, 0.1, 1, -3};
      ASSERT_EQ(1, BlendZoneToPlane(plane));
      CurrentTerrainToWorld();
      for (int i = 0; i < t->Nu * t->Nv; ++i) {
        const TerrainPoint& p = t->points[i];
        const double old = t->backup->points[i].pos.z;
        if (!(p.flag & kGridInZone)) {
          EXPECT_EQ(old, p.pos.z) << i;
          continue;
        }
        double onPlane = 3 + 0.2 * p.pos.x - 0.1 * p.pos.y;
        double s = p.par * p.par;
        EXPECT_NEAR((1 - s) * old + s * onPlane, p.pos.z, 1e-9) << i;
        if (p.par == 1) {
          EXPECT_NEAR(onPlane, p.pos.z, 1e-9) << i;
        }
      }
      FreeTerrain(CurrentTerrain);
      CurrentTerrain = nullptr;
    }
  }
}

TEST_F(TerrainLift, AVerticalPlaneChangesNothing) {
  TRRN* t = Grid(kFrames[2]);
  const double planes[][4] = {{1, 0, 0, -2}, {0.6, 0.8, 0, 1}, {1, 0, 0.9e-5, 0}};
  for (const auto& plane : planes) {
    EXPECT_EQ(0, BlendZoneToPlane(plane));
    for (int i = 0; i < t->Nu * t->Nv; ++i)
      EXPECT_EQ(t->backup->points[i].pos.z, t->points[i].pos.z) << i;
  }
}

}  // namespace
