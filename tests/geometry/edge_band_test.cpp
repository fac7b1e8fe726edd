// The edge projection band: curtain faces from an edge down to one or two target squares and
// to a box (whose section is clipped between the planes through the edge's two ends), the
// direction normalised in place, sections behind the edge left out, and the edges that give
// nothing: parallel to the direction, too short, missing every target, reaching past a
// target's border, with every target behind them.
#include "tests/geometry/point_poly_support.h"

using namespace model_test;
using namespace ptpoly_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class EdgeBand : public TargetsTest {
 protected:
  void AddBox(double sx, double sy, double sz) {
    for (const Points& f : BoxFaces(sx, sy, sz)) AddTarget(f);
  }
  void ClearTargets() {
    FreeLinkList(&targets);
    for (POLY* p : polys) DeletePoly(p);
    polys.clear();
  }
};

Points Square(double z, double size = 10) {
  return {{0, 0, z}, {size, 0, z}, {size, size, z}, {0, size, z}};
}

// Whether the polygon holds exactly these points, in some order.
::testing::AssertionResult SamePoints(const Points& want, const POLY* p) {
  Points got = PointsOf(p);
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " points instead of " << want.size();
  for (const Vec3& q : want)
    if (!HasPoint(got, q, 1e-9))
      return ::testing::AssertionFailure() << "no point (" << q.x << ", " << q.y << ", " << q.z << ")";
  return ::testing::AssertionSuccess();
}

const Vec3 kP0 = {2, 5, 10}, kP1 = {8, 5, 10};

TEST_F(EdgeBand, CurtainDownToOneSquare) {
  AddTarget(Square(0));
  Vec3 down = {0, 0, -3};
  POLY* chain = ProjectEdgeOnPolys(&kP0, &kP1, targets, &down, nullptr);
  EXPECT_TRUE(Near(Vec3{0, 0, -1}, down)) << "normalised in place";
  std::vector<POLY*> faces = ChainOf(chain);
  ASSERT_EQ(1u, faces.size());
  EXPECT_TRUE(SamePoints({kP0, {2, 5, 0}, {8, 5, 0}, kP1}, faces[0]));
  EXPECT_TRUE(Near(kP0, faces[0]->edges->point->pos));
  EXPECT_TRUE(faces[0]->attr & kPolyClosed);
  ASSERT_NE(nullptr, faces[0]->plane);
  EXPECT_NEAR(1, fabs(faces[0]->plane->eq.b), 1e-12) << "the curtain plane y = 5";
  EXPECT_TRUE(OnPlane(PointsOf(faces[0]), faces[0]->plane->eq));
  DeleteChain(chain);
}

TEST_F(EdgeBand, TwoStackedSquaresGiveTheFaceBetweenThemFirst) {
  AddTarget(Square(0));
  AddTarget(Square(4));
  for (Vec3 dir : {Vec3{0, 0, -1}, Vec3{0, 0, -0.5}}) {
    POLY* chain = ProjectEdgeOnPolys(&kP0, &kP1, targets, &dir, nullptr);
    std::vector<POLY*> faces = ChainOf(chain);
    ASSERT_EQ(2u, faces.size());
    EXPECT_TRUE(SamePoints({{2, 5, 4}, {8, 5, 4}, {8, 5, 0}, {2, 5, 0}}, faces[0]));
    EXPECT_TRUE(SamePoints({kP0, {2, 5, 4}, {8, 5, 4}, kP1}, faces[1]));
    DeleteChain(chain);
  }
}

// The section of a box is a closed loop; its top and bottom sides are clipped to the band
// between the planes x = 2 and x = 8 through the edge's ends.
TEST_F(EdgeBand, BoxSectionClippedToTheBand) {
  AddBox(10, 10, 3);
  struct Case {
    Vec3 p0, p1;
  };
  const Case cases[] = {{kP0, kP1}, {kP1, kP0}, {{2, 5, 10}, {8, 5, 12}}};
  for (const Case& c : cases) {
    Vec3 down = {0, 0, -1};
    POLY* chain = ProjectEdgeOnPolys(&c.p0, &c.p1, targets, &down, nullptr);
    std::vector<POLY*> faces = ChainOf(chain);
    ASSERT_EQ(2u, faces.size());
    double x0 = std::min(c.p0.x, c.p1.x), x1 = std::max(c.p0.x, c.p1.x);
    EXPECT_TRUE(SamePoints({{x0, 5, 3}, {x1, 5, 3}, {x1, 5, 0}, {x0, 5, 0}}, faces[0]));
    EXPECT_TRUE(SamePoints({c.p0, {c.p0.x, 5, 3}, {c.p1.x, 5, 3}, c.p1}, faces[1]));
    for (POLY* f : faces) {
      for (const Vec3& q : PointsOf(f)) {
        EXPECT_GE(q.x, x0 - 1e-9);
        EXPECT_LE(q.x, x1 + 1e-9);
      }
      EXPECT_TRUE(OnPlane(PointsOf(f), f->plane->eq));
    }
    DeleteChain(chain);
  }
}

TEST_F(EdgeBand, EdgesThatGiveNothing) {
  AddTarget(Square(0));
  struct Case {
    const char* what;
    Vec3 p0, p1, dir;
  };
  const Case cases[] = {
      {"parallel to the direction", {5, 5, 10}, {5, 5, 12}, {0, 0, -1}},
      {"too short", {5, 5, 10}, {5, 5 + 5e-6, 10}, {0, 0, -1}},
      {"band misses every target", {20, 5, 10}, {28, 5, 10}, {0, 0, -1}},
      {"band beside the targets", {2, 15, 10}, {8, 15, 10}, {0, 0, -1}},
      {"target behind the edge", {2, 5, -10}, {8, 5, -10}, {0, 0, -1}},
      {"target behind a slanted edge", {2, 5, -10}, {8, 5, -4}, {0, 0, -1}},
      {"target behind, looking up", {2, 5, 10}, {8, 5, 10}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    Vec3 dir = c.dir;
    EXPECT_EQ(nullptr, ProjectEdgeOnPolys(&c.p0, &c.p1, targets, &dir, nullptr)) << c.what;
  }
  Vec3 down = {0, 0, -1};
  EXPECT_EQ(nullptr, ProjectEdgeOnPolys(&kP0, &kP1, nullptr, &down, nullptr)) << "no targets";
}

// Sections behind the edge (against the direction) are never met: the curtain hangs from
// the edge to the first section ahead of it, and the faces run between the sections ahead.
TEST_F(EdgeBand, SectionsBehindTheEdgeGiveNoFace) {
  struct Case {
    const char* what;
    std::vector<double> heights;  // of the target squares
    Vec3 p0, p1, dir;
    std::vector<Points> faces;    // in chain order
  };
  const Case cases[] = {
      {"one square above, one below", {20, 0}, kP0, kP1, {0, 0, -1},
       {{kP0, {2, 5, 0}, {8, 5, 0}, kP1}}},
      {"two above, two below", {30, 20, 4, 0}, kP0, kP1, {0, 0, -1},
       {{{2, 5, 4}, {8, 5, 4}, {8, 5, 0}, {2, 5, 0}}, {kP0, {2, 5, 4}, {8, 5, 4}, kP1}}},
      {"looking up", {20, 0}, kP0, kP1, {0, 0, 1}, {{kP0, {2, 5, 20}, {8, 5, 20}, kP1}}},
      {"slanted edge above the square it crosses", {6, 0}, {2, 5, 10}, {8, 5, 4}, {0, 0, -1},
       {{{2, 5, 10}, {2, 5, 0}, {8, 5, 0}, {8, 5, 4}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (double z : c.heights) AddTarget(Square(z));
    Vec3 dir = c.dir;
    POLY* chain = ProjectEdgeOnPolys(&c.p0, &c.p1, targets, &dir, nullptr);
    std::vector<POLY*> faces = ChainOf(chain);
    ASSERT_EQ(c.faces.size(), faces.size());
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_TRUE(SamePoints(c.faces[i], faces[i])) << i;
    DeleteChain(chain);
    ClearTargets();
  }
}

// A target whose section ends inside the band (at x = 5, the band running from 2 to 8) gives no
// face; the curtain passes it and reaches the square below.
TEST_F(EdgeBand, TargetEndingInsideTheBandGivesNoFace) {
  AddTarget(Square(4, 5));
  Vec3 p0 = {2, 2.5, 10}, p1 = {8, 2.5, 10}, down = {0, 0, -1};
  EXPECT_EQ(nullptr, ProjectEdgeOnPolys(&p0, &p1, targets, &down, nullptr));
  AddTarget(Square(0));
  POLY* chain = ProjectEdgeOnPolys(&p0, &p1, targets, &down, nullptr);
  std::vector<POLY*> faces = ChainOf(chain);
  ASSERT_EQ(1u, faces.size());
  EXPECT_TRUE(SamePoints({p0, {2, 2.5, 0}, {8, 2.5, 0}, p1}, faces[0]));
  DeleteChain(chain);
}

}  // namespace
