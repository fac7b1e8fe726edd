// Projection onto free-form surfaces: the parameter search against a plane and a ray line
// (fixed parameters, the damped step), the chord step, edges laid along a cylinder piece, a
// saddle, across the seam of a closed surface and across a joined patch border, with every
// inserted vertex on the surface and on the cutting plane; the failures; ray hits through the
// mesh against a brute-force test of every triangle; outlines laid onto a patch;
// contour polygons from snapped border nodes and edge points.
#include "tests/model/model_test_env.h"

#include <math.h>

#include <algorithm>
#include <random>
#include <vector>

#include "shell/gravity_service.h"
#include "surfaces/surfaces.h"
#include "tests/surfaces/projection_samples.h"

using namespace model_test;
using namespace projection_samples;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// Every vertex between a and b: on its patch at its parameters, and on the cutting plane.
int CheckChain(const Edge2& e, int* seams) {
  int inserted = 0;
  *seams = 0;
  for (EDGE* c = e.a->next; c && c != e.b; c = c->next) {
    ++inserted;
    VRTX* p = c->point;
    if (!p->surfPatch) {
      ++*seams;
      continue;
    }
    Vec3 s = At(p->surfPatch, p->surfU, p->surfV);
    EXPECT_NEAR(0, hypot(hypot(s.x - p->pos.x, s.y - p->pos.y), s.z - p->pos.z), 1e-9);
    EXPECT_NEAR(0, VecDot(&CutPlane.normal, &p->pos) + CutPlane.d, 1e-4);
  }
  return inserted;
}

TEST(SurfaceProjection, TheSearchFindsThePlaneAndHonoursFixedParameters) {
  SurfacePatch* p = ShapedPatch(3, 3, Saddle);
  CutPlane = CutPlaneRecord{{1, 0, 0}, -1.25};  // x = 1.25
  double u = 0.2, v = 0.7;
  Vec3 point;
  ASSERT_TRUE(FindSurfaceParams(p, &u, &v, &point, DistToCutPlane, 0, 0));
  EXPECT_NEAR(1.25, point.x, 1e-5);
  EXPECT_NEAR(0.7, v, 0.5);  // the step runs along x, so v moves little
  // both fixed: only the start is tested
  struct {
    double u, v;
    bool found;
  } fixed[] = {{u, v, true}, {0.2, 0.7, false}};
  for (const auto& c : fixed) {
    double a = c.u, b = c.v;
    EXPECT_EQ(c.found, FindSurfaceParams(p, &a, &b, nullptr, DistToCutPlane, 1, 1));
    EXPECT_EQ(c.u, a);
    EXPECT_EQ(c.v, b);
  }
  // v fixed: the solution stays on its iso-curve
  double a = 0.2, b = 2.0;
  ASSERT_TRUE(FindSurfaceParams(p, &a, &b, &point, DistToCutPlane, 0, 1));
  EXPECT_EQ(2.0, b);
  EXPECT_NEAR(1.25, point.x, 1e-5);
  // a ray line: the point on the ray through the saddle
  PickRay = PickRayRecord{{1.7, 2.2, 10}, {0, 0, -1}};
  a = 1, b = 1;
  ASSERT_TRUE(FindSurfaceParams(p, &a, &b, &point, DistToPickRay, 0, 0));
  EXPECT_NEAR(1.7, point.x, 1e-5);
  EXPECT_NEAR(2.2, point.y, 1e-5);
  FreeSurfacePatches(p);
}

TEST(SurfaceProjection, TheStepFollowsCurvature) {
  const Vec3 zero = {0, 0, 0}, d1 = {2, 0, 0}, along = {3, 0, 0}, bent = {1, 4, 0};
  struct {
    Vec3 d1, d2;
    double expected;
  } cases[] = {
      {zero, bent, 0},                            // no derivative: its square
      {d1, along, 1e10},                          // straight
      {d1, bent, sqrt(0.002 * 4 / 4)},            // radius |d1|^2 / 4
      {Vec3{1e-5, 0, 0}, bent, 1e-10},            // below 1e-8 squared
  };
  for (const auto& c : cases) EXPECT_NEAR(c.expected, ChordStepLength(&c.d1, &c.d2), 1e-12);
  double a, b;
  EXPECT_FALSE(SplitAlongTangents(&bent, &d1, &along, &a, &b));
  const Vec3 t2 = {0, 2, 0};
  ASSERT_TRUE(SplitAlongTangents(&bent, &d1, &t2, &a, &b));
  EXPECT_NEAR(0.5, a, 1e-12);
  EXPECT_NEAR(2, b, 1e-12);
}

TEST(SurfaceProjection, EdgesAreLaidAlongTheSurface) {
  struct {
    const char* what;
    Shape shape;
    int32_t nu, nv;
    double ua, va, ub, vb;
  } cases[] = {
      {"cylinder piece along u", Cylinder, 4, 2, 0.3, 0.5, 3.6, 1.2},
      {"cylinder piece along v", Cylinder, 4, 3, 1.5, 0.1, 1.7, 2.9},
      {"saddle diagonal", Saddle, 3, 3, 0.2, 0.3, 2.8, 2.6},
      {"saddle back", Saddle, 3, 3, 2.7, 2.2, 0.4, 0.5},
  };
  const Vec3 down = {0, 0, -1}, side = {1, 0, 0};
  for (const auto& c : cases) {
    SurfacePatch* p = ShapedPatch(c.nu, c.nv, c.shape);
    Edge2 e = TwoVertices(p, c.ua, c.va, p, c.ub, c.vb);
    Vec3 from = e.a->point->pos, to = e.b->point->pos;
    SetCutPlane(from, to, c.shape == Cylinder ? side : down);
    ASSERT_TRUE(ProjectOnSurface(e.polygon, e.a, &from, e.b, &to, 0)) << c.what;
    int seams = 0;
    int inserted = CheckChain(e, &seams);
    EXPECT_GE(inserted, 2) << c.what;
    EXPECT_EQ(0, seams) << c.what;
    EXPECT_EQ(2 + inserted, e.polygon->count) << c.what;
    DeletePolyQuiet(e.polygon);
    FreeSurfacePatches(p);
  }
}

TEST(SurfaceProjection, AWalkAcrossTheSeamOfAClosedSurfaceMarksTheSeam) {
  SurfacePatch* p = ShapedPatch(4, 2, Tube);
  p->shapeFlags |= kShapeClosedU;
  // from u = 3.6 round past u = 4 (= 0) to u = 0.5 at one height: the plane z = 0.5
  Edge2 e = TwoVertices(p, 3.6, 0.5, p, 0.5, 0.5);
  Vec3 from = e.a->point->pos, to = e.b->point->pos;
  SetCutPlane(from, to, Vec3{-(from.x + to.x), -(from.y + to.y), 0});
  ASSERT_TRUE(ProjectOnSurface(e.polygon, e.a, &from, e.b, &to, 0));
  int seams = 0;
  CheckChain(e, &seams);
  EXPECT_EQ(1, seams);
  DeletePolyQuiet(e.polygon);
  FreeSurfacePatches(p);
}

TEST(SurfaceProjection, AWalkCrossesAJoinedPatchBorder) {
  SurfacePatch* a = JoinedPair(2, kShapeCollapsedUn, kShapeCollapsedU0);
  SurfacePatch* b = a->next;
  Edge2 e = TwoVertices(a, 0.5, 0.4, b, 1.5, 1.7);
  Vec3 from = e.a->point->pos, to = e.b->point->pos;
  SetCutPlane(from, to, Vec3{0, 0, -1});
  ASSERT_TRUE(ProjectOnSurface(e.polygon, e.a, &from, e.b, &to, 0));
  int seams = 0;
  CheckChain(e, &seams);
  bool onA = false, onB = false;
  for (EDGE* c = e.a->next; c != e.b; c = c->next) {
    onA |= c->point->surfPatch == a;
    onB |= c->point->surfPatch == b;
  }
  EXPECT_TRUE(onA);
  EXPECT_TRUE(onB);
  // the crossing itself: a point on the edge u = 2 of a lands on u = 0 of b
  SurfacePatch* q = a;
  double u = 2, v = 0.9;
  CutPlane = CutPlaneRecord{{0, 1, 0}, -0.9 * 1.0};
  EXPECT_EQ(kShapeCollapsedUn, CrossPatchBorder(&q, &u, &v, kShapeCollapsedUn, DistToCutPlane));
  EXPECT_EQ(b, q);
  EXPECT_NEAR(0, u, 1e-3);
  EXPECT_NEAR(0.9, v, 1e-3);
  DeletePolyQuiet(e.polygon);
  FreeSurfacePatches(a);
}

TEST(SurfaceProjection, AWalkThatCannotGoOnFails) {
  // the cutting plane touches the dome at its top only: the walk from there finds no way on
  SurfacePatch* p = ShapedPatch(3, 3, Dome);
  Edge2 e = TwoVertices(p, 1.5, 1.5, p, 2.9, 1.5);
  Vec3 from = e.a->point->pos, to = e.b->point->pos;
  CutPlane = CutPlaneRecord{{0, 0, 1}, -from.z};
  EXPECT_FALSE(ProjectOnSurface(e.polygon, e.a, &from, e.b, &to, 0));
  DeletePolyQuiet(e.polygon);
  // coinciding ends: no chord
  Edge2 f = TwoVertices(p, 1, 1, p, 1, 1);
  Vec3 same = f.a->point->pos;
  EXPECT_FALSE(ProjectOnSurface(f.polygon, f.a, &same, f.b, &same, 0));
  EXPECT_EQ(2, f.polygon->count);
  DeletePolyQuiet(f.polygon);
  FreeSurfacePatches(p);
}

TEST(SurfaceProjection, AWalkStopsAtAFreeEdgeAndSucceeds) {
  SurfacePatch* p = ShapedPatch(2, 2, Sheet);
  POLY* polygon = NewPoly();
  EDGE* a = SurfaceVertexCell(polygon, p, 1.0, 1.0);
  EDGE* b = AppendNewVertex(polygon);  // beyond the patch's edge u = 2, on no patch
  b->point->pos = Vec3{3.5, 1.0, 0};
  Vec3 from = a->point->pos, to = b->point->pos;
  SetCutPlane(from, to, Vec3{0, 0, -1});
  EXPECT_TRUE(ProjectOnSurface(polygon, a, &from, b, &to, 0));
  EXPECT_GT(polygon->count, 2);
  for (EDGE* c = a->next; c != b; c = c->next) EXPECT_LE(c->point->surfU, 2.0);
  DeletePolyQuiet(polygon);
  FreeSurfacePatches(p);
}

// ---- ray hits -----------------------------------------------------------------------------------

bool RayTriangle(const Vec3& o, const Vec3& d, const TessTriangle* t, double* depth) {
  Vec3 e1, e2, h, s, q;
  VecSub(&e1, &t->corner[1]->pos, &t->corner[0]->pos);
  VecSub(&e2, &t->corner[2]->pos, &t->corner[0]->pos);
  VecCross(&h, &d, &e2);
  double a = VecDot(&e1, &h);
  if (fabs(a) < 1e-14) return false;
  VecSub(&s, &o, &t->corner[0]->pos);
  double f = 1 / a, u = f * VecDot(&s, &h);
  if (u < 0 || u > 1) return false;
  VecCross(&q, &s, &e1);
  double v = f * VecDot(&d, &q);
  if (v < 0 || u + v > 1) return false;
  *depth = f * VecDot(&e2, &q);
  return true;
}

TEST(SurfaceProjection, RayHitsAgreeWithEveryTriangleTested) {
  SurfacePatch* p = ShapedPatch(3, 3, Saddle);
  POLY* face = NewPoly();
  ASSERT_TRUE(SetSurfacePatches(face, p));
  TessVertex* vertices = nullptr;
  TessTriangle* triangles = TessellateSurfacePoly(p, 0.01, &vertices);
  ASSERT_NE(nullptr, triangles);
  ASSERT_TRUE(SetSurfaceMesh(face, triangles, vertices));
  std::mt19937 random(1234);
  std::uniform_real_distribution<double> in(0.1, 2.9), tilt(-0.4, 0.4);
  int withHits = 0;
  for (int ray = 0; ray < 200; ++ray) {
    Vec3 o = {in(random), in(random), 5}, d = {tilt(random), tilt(random), -1};
    VecNormalize(&d, &d);
    std::vector<std::pair<double, TessTriangle*>> expected;
    for (TessTriangle* t = triangles; t; t = t->next) {
      double depth;
      if (RayTriangle(o, d, t, &depth) && expected.size() < (size_t)kMaxSurfaceHits)
        expected.push_back({depth, t});
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    CollectSurfaceHits(face, &o, &d);
    // a ray through a shared edge or corner may meet both triangles there, or one
    if (expected.empty()) {
      EXPECT_EQ(0, SurfaceHitCount());
    } else {
      ASSERT_GE(SurfaceHitCount(), 1) << ray;
      ++withHits;
      EXPECT_NEAR(expected[0].first, SurfaceHitAt(0)->depth, 1e-6) << ray;
      Vec3 point;
      SurfacePatch* on = nullptr;
      double u, v;
      ASSERT_TRUE(NextSurfaceHit(1, &point, &on, &u, &v)) << ray;
      EXPECT_EQ(p, on);
      Vec3 s = At(p, u, v);
      EXPECT_NEAR(0, hypot(hypot(s.x - point.x, s.y - point.y), s.z - point.z), 1e-4) << ray;
      Vec3 correction;
      EXPECT_LT(DistToPickRay(&point, &correction), 1e-4) << ray;
    }
    EndSurfaceHits();
  }
  EXPECT_GT(withHits, 50);
  DeletePolyQuiet(face);
}

// ---- outlines -----------------------------------------------------------------------------------

TEST(SurfaceOutline, ASquareLaidOnACurvedPatchGivesAClosedRingOnTheSurface) {
  SurfacePatch* p = ShapedPatch(3, 3, Sheet);
  POLY* square = NewPoly();
  const double corners[4][2] = {{0.5, 0.5}, {2.5, 0.5}, {2.5, 2.5}, {0.5, 2.5}};
  for (const auto& c : corners) SurfaceVertexCell(square, p, c[0], c[1]);
  square->attr |= kPolyClosed;
  const Vec3 down = {0, 0, -1};
  ASSERT_EQ(1, ProjectPolyOutline(square, &down));
  EXPECT_GT(square->count, 8);
  int own = 0, k = 0;
  for (EDGE* e = square->edges; e && k < square->count; e = e->next, ++k) {
    own += (e->flags & kOwnOutlineVertex) ? 1 : 0;
    ASSERT_NE(nullptr, e->point->surfPatch);
    Vec3 s = At(p, e->point->surfU, e->point->surfV);
    EXPECT_NEAR(0, hypot(hypot(s.x - e->point->pos.x, s.y - e->point->pos.y),
                         s.z - e->point->pos.z), 1e-9);
  }
  EXPECT_EQ(4, own);
  EXPECT_EQ(nullptr, square->edges->prev);  // the ring is open again
  FreeUnmarkedVertices(square);
  EXPECT_EQ(4, square->count);
  DeletePolyQuiet(square);
  POLY* empty = NewPoly();
  EXPECT_EQ(0, ProjectPolyOutline(empty, &down));
  DeletePolyQuiet(empty);
  FreeSurfacePatches(p);
}

}  // namespace

namespace {

// The contour polygons go on the planes of the plane hash.
class SurfaceContour : public PlaneHashTest {};

TEST_F(SurfaceContour, ASnappedBorderNodeOrEdgeGivesItsCurveAsAPolygon) {
  SurfacePatch* p = ShapedPatch(3, 4, Sheet);
  POLY* face = NewPoly();
  ASSERT_TRUE(SetSurfacePatches(face, p));
  SetCurSurfacePoly(face);
  struct {
    const char* what;
    int kind;
    double u, v;
    CurveRecord* curve;  // null: none
  } cases[] = {
      {"node on the border u = 0", kGravitySurfacePoint, 0, 2, &p->vIsoCurves[0]},
      {"corner node", kGravitySurfacePoint, 0, 0, nullptr},
      {"interior node", kGravitySurfacePoint, 1, 2, nullptr},
      {"node on v = nv", kGravitySurfacePoint, 2, 4, &p->uIsoCurves[4]},
      {"edge point on v = 2", kGravitySurfaceEdge, 1.5, 2, &p->uIsoCurves[2]},
      {"edge point on no line", kGravitySurfaceEdge, 1.5, 2.5, nullptr},
  };
  for (const auto& c : cases) {
    GravityHit.kind = c.kind;
    SurfSnap.patch = p;
    SurfSnap.u = c.u;
    SurfSnap.v = c.v;
    EXPECT_EQ(c.curve ? 1 : 0, SnappedIsoCurveToPoly()) << c.what;
    POLY* made = TakeSurfaceContour();
    if (!c.curve) {
      EXPECT_EQ(nullptr, made) << c.what;
      continue;
    }
    ASSERT_NE(nullptr, made) << c.what;
    EXPECT_TRUE(made->attr & kPolyCnstr) << c.what;
    // the polygon runs through the curve's nodes, first and last
    EXPECT_TRUE(VecEqual(&made->edges->point->pos, &c.curve->nodes[0].position)) << c.what;
    EXPECT_GE(made->count, c.curve->n + 1) << c.what;
    DeletePolyQuiet(made);
  }
  GravityHit.kind = kGravityNone;
  SetCurSurfacePoly(nullptr);
  DeletePolyQuiet(face);
}

}  // namespace
