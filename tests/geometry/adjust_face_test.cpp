// Adjusting a face to targets: a wall face stretched up to a sloping roof, trimmed down to a
// lower one, fitted to the underside of a thick roof, fitted over the half of its width that a
// roof covers, and the refusals: a face not parallel to the direction, a plane meeting no
// target, an envelope beside the face. The face itself never changes.
#include "tests/geometry/point_poly_support.h"

using namespace model_test;
using namespace ptpoly_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class AdjustFace : public TargetsTest {
 protected:
  void SetUp() override {
    TargetsTest::SetUp();
    face = MakeModelPoly(kWall);
  }
  void TearDown() override {
    EXPECT_EQ(kWall, PointsOf(face)) << "the face is not changed";
    DeletePoly(face);
    TargetsTest::TearDown();
  }
  // A roof face across the wall's plane y = 0, at height z0 at x = -1 and z1 at x = 5.
  void AddRoof(double z0, double z1, double x0 = -1, double x1 = 5) {
    AddTarget({{x0, -2, z0}, {x1, -2, z1}, {x1, 2, z1}, {x0, 2, z0}});
  }
  // The wall 4 wide and 2 high in the plane y = 0.
  const Points kWall = {{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}};
  POLY* face = nullptr;
};

::testing::AssertionResult SamePointSet(const Points& want, const POLY* p) {
  if (!p) return ::testing::AssertionFailure() << "no polygon";
  Points got = PointsOf(p);
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " points instead of " << want.size();
  for (const Vec3& q : want)
    if (!HasPoint(got, q, 1e-9))
      return ::testing::AssertionFailure() << "no point (" << q.x << ", " << q.y << ", " << q.z
                                           << ")";
  return ::testing::AssertionSuccess();
}

struct FitCase {
  const char* what;
  double z0, z1, x0, x1;  // the roof (see AddRoof)
  bool thick;             // a box 1 thick with its underside at z0 instead
  Points want;
};

const FitCase kFits[] = {
    {"stretched up to a roof rising from 3 to 5", 2.5, 5.5, -1, 5, false,
     {{0, 0, 0}, {4, 0, 0}, {4, 0, 5}, {0, 0, 3}}},
    {"trimmed down to a roof from 1 to 1.5", 0.875, 1.625, -1, 5, false,
     {{0, 0, 0}, {4, 0, 0}, {4, 0, 1.5}, {0, 0, 1}}},
    {"the underside of a thick roof", 3, 3, -1, 5, true,
     {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}},
    {"a roof over half the width", 3, 3, -1, 2, false,
     {{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {2, 0, 2}, {2, 0, 3}, {0, 0, 3}}},
};

TEST_F(AdjustFace, FitsTheSideFacingAlongTheDirection) {
  for (const FitCase& c : kFits) {
    SCOPED_TRACE(c.what);
    for (POLY* p : polys) DeletePoly(p);
    polys.clear();
    if (c.thick) {  // the box [x0, x1] x [-2, 2] x [z0, z0 + 1]
      const Vec3 by = {c.x0, -2, c.z0};
      for (Points f : BoxFaces(c.x1 - c.x0, 4, 1)) {
        for (Vec3& v : f) VecAdd(&v, &v, &by);
        AddTarget(f);
      }
    } else {
      AddRoof(c.z0, c.z1, c.x0, c.x1);
    }
    Vec3 up = {0, 0, 2};
    face->shade = 7;
    POLY* fitted = AdjustPolyToTargets(face, targets, &up);
    EXPECT_NEAR(1, VecLength(&up), 1e-12) << "normalised in place";
    ASSERT_TRUE(SamePointSet(c.want, fitted));
    EXPECT_EQ(face->attr, fitted->attr);
    EXPECT_EQ(7, fitted->shade);
    ASSERT_NE(nullptr, fitted->plane);
    EXPECT_EQ(face->plane, fitted->plane) << "on the face's plane";
    Points got = PointsOf(fitted);
    Vec3 n = NormalOf(face->plane->eq);
    EXPECT_GT(SignedArea(kWall, n) * SignedArea(got, n), 0) << "wound as the face";
    DeletePoly(fitted);
  }
}

TEST_F(AdjustFace, Refusals) {
  AddRoof(2.5, 5.5);
  Vec3 sideways = {0, 1, 1};
  EXPECT_EQ(nullptr, AdjustPolyToTargets(face, targets, &sideways)) << "not parallel to D";
  FreeLinkList(&targets);
  for (POLY* p : polys) DeletePoly(p);
  polys.clear();
  AddTarget({{0, 5, 3}, {4, 5, 3}, {4, 8, 3}, {0, 8, 3}});
  Vec3 up = {0, 0, 1};
  EXPECT_EQ(nullptr, AdjustPolyToTargets(face, targets, &up)) << "the plane meets no target";
  AddRoof(3, 3, 10, 12);
  FreeLinkList(&targets);
  targets = LinkList({polys[1]});
  EXPECT_EQ(nullptr, AdjustPolyToTargets(face, targets, &up)) << "the roof lies beside the wall";
}

}  // namespace
