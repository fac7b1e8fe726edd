// The placement geometry of library elements: frames carried onto frames by the segment
// matrix with orthonormal axes, the half turn between opposite frames, the quarter turn of the
// placement matrix, the composed placement matrix (translation, mirror, scale), the scale-step
// axes, path samples of open and closed curves, and the preview's copies.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "objects/objects.h"

namespace {

Vec3 Unit(double x, double y, double z) {
  Vec3 v = {x, y, z}, u;
  VecNormalize(&u, &v);
  return u;
}

ORIGO Frame(Vec3 origin, Vec3 x, Vec3 z) {
  ORIGO f;
  f.origin = origin;
  f.xAxis = x;
  f.zAxis = z;
  return f;
}

void ExpectNear(const Vec3& want, const Vec3& got, const char* what) {
  EXPECT_NEAR(want.x, got.x, 1e-9) << what;
  EXPECT_NEAR(want.y, got.y, 1e-9) << what;
  EXPECT_NEAR(want.z, got.z, 1e-9) << what;
}

double Det3(const Matrix4& m) {
  return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
         m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
         m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

TEST(PlacementGeometry, TheSegmentMatrixCarriesFramesOntoFramesWithOrthonormalAxes) {
  const struct {
    ORIGO a, b;
  } cases[] = {
      {Frame({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), Frame({5, 0, 0}, {1, 0, 0}, {0, 0, 1})},
      {Frame({1, 2, 3}, {1, 0, 0}, {0, 0, 1}), Frame({-2, 4, 1}, {0, 1, 0}, {0, 0, 1})},
      {Frame({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), Frame({0, 0, 0}, {0, 0, 1}, {1, 0, 0})},
      {Frame({3, 1, 0}, Unit(1, 1, 0), {0, 0, 1}), Frame({0, 0, 2}, Unit(0, 1, 1), Unit(0, -1, 1))},
      {Frame({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), Frame({1, 1, 1}, {-1, 0, 0}, {0, 0, 1})},
      {Frame({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), Frame({0, 0, 0}, {1, 0, 0}, {0, 0, -1})},
  };
  for (const auto& c : cases) {
    Matrix4 m;
    MakeSegmentMatrix(&m, &c.a, &c.b);
    Vec3 origin, x, z;
    MatTransformPoint(&origin, &m, &c.a.origin);
    MatTransformDir(&x, &m, &c.a.xAxis);
    MatTransformDir(&z, &m, &c.a.zAxis);
    ExpectNear(c.b.origin, origin, "origin");
    ExpectNear(c.b.xAxis, x, "x axis");
    ExpectNear(c.b.zAxis, z, "z axis");
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += m.m[i][k] * m.m[j][k];
        EXPECT_NEAR(i == j ? 1.0 : 0.0, dot, 1e-9);
      }
    EXPECT_NEAR(1.0, Det3(m), 1e-9);
  }
}

TEST(PlacementGeometry, OppositeFramesWithEqualXAxesGiveAHalfTurnThatKeepsXAndReversesZ) {
  ORIGO a = Frame({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  ORIGO b = Frame({0, 0, 0}, {1, 0, 0}, {0, 0, -1});
  Matrix4 m;
  MakeSegmentMatrix(&m, &a, &b);
  Vec3 x, y, z;
  MatTransformDir(&x, &m, &a.xAxis);
  Vec3 yAxis = {0, 1, 0};
  MatTransformDir(&y, &m, &yAxis);
  MatTransformDir(&z, &m, &a.zAxis);
  ExpectNear(Vec3{1, 0, 0}, x, "x kept");
  ExpectNear(Vec3{0, -1, 0}, y, "y reversed");
  ExpectNear(Vec3{0, 0, -1}, z, "z reversed");
}

TEST(PlacementGeometry, APlacementMatrixOfSineMinusOneTurnsAQuarterCounterClockwise) {
  Matrix4 m;
  Vec3 point = {1, 0, 0}, axis = {0, 0, 1}, p = {2, 0, 0}, out;
  ASSERT_EQ(1, MakePlacementMatrix(&m, &point, &axis, 0, -1));
  MatTransformPoint(&out, &m, &p);
  ExpectNear(Vec3{1, 1, 0}, out, "quarter turn");
}

// The element frame, box and panel values of a placement of the identity element.
void StartPlacement(Vec3 boxMin, Vec3 boxMax, int mirror, Vec3 scale) {
  FreeGhost();
  memset(&Placement, 0, sizeof Placement);
  Placement.elemFrame = IdentityFrame();
  Placement.boxMin = boxMin;
  Placement.boxMax = boxMax;
  Placement.mirror = mirror;
  Placement.scale = scale;
  BuildElementMatrices();
}

TEST(PlacementGeometry, ComposedPlacementMatricesTranslateMirrorAndScaleInTheElementsAxes) {
  const struct {
    Vec3 base;
    double rotz;
    int mirror;
    Vec3 scale;
    Vec3 point, want;
  } cases[] = {
      // a pure translation onto the base point
      {{5, 0, 0}, 0, 0, {1, 1, 1}, {1, 2, 3}, {6, 2, 3}},
      // mirrored in x about the box centre (box -1 .. 3): x = 0 goes to 2
      {{0, 0, 0}, 0, 1, {1, 1, 1}, {0, 0, 0}, {2, 0, 0}},
      // scaled by 2 in x and 3 in z
      {{0, 0, 0}, 0, 0, {2, 1, 3}, {1, 1, 1}, {2, 1, 3}},
      // turned by 90 degrees in the plane and moved
      {{1, 1, 0}, 90, 0, {1, 1, 1}, {1, 0, 0}, {1, 2, 0}},
  };
  for (const auto& c : cases) {
    StartPlacement({-1, -1, 0}, {3, 1, 2}, c.mirror, c.scale);
    Placement.basePoint = c.base;
    PlacementFrameFromAngles(nullptr, 0, c.rotz, 0);
    Vec3 out;
    MatTransformPoint(&out, &Placement.matrix, &c.point);
    ExpectNear(c.want, out, "placed point");
    EXPECT_NEAR(c.mirror ? -c.scale.x * c.scale.y * c.scale.z : c.scale.x * c.scale.y * c.scale.z,
                Det3(Placement.matrix), 1e-9);
  }
}

TEST(PlacementGeometry, TheScaleAxisTakesTheBoxFaceFartherFromTheOrigin) {
  StartPlacement({-4, -1, 0}, {3, 2, 0}, 0, {1, 1, 1});
  Placement.basePoint = Vec3{1, 1, 0};
  PlacementFrameFromAngles(nullptr, 0, 0, 0);
  ASSERT_EQ(1, SetScaleAxis(0));
  EXPECT_DOUBLE_EQ(4, Placement.refLength);
  ExpectNear(Vec3{-1, 0, 0}, Placement.dragAxis, "x reversed");
  ExpectNear(Vec3{-3, 1, 0}, Placement.handle, "handle on the far face");
  ASSERT_EQ(1, SetScaleAxis(1));
  EXPECT_DOUBLE_EQ(2, Placement.refLength);
  ExpectNear(Vec3{0, 1, 0}, Placement.dragAxis, "y");
  EXPECT_EQ(0, SetScaleAxis(2));  // a flat element has no z step
}

// A straight curve of m unit segments along x, as the curve services give it.
struct Line {
  int segments;
};
void LinePoint(Vec3* out, const void*, double t) { *out = Vec3{t, 0, 0}; }
void LineTangent(Vec3* out, const void*, double) { *out = Vec3{2, 0, 0}; }

TEST(PlacementGeometry, CopiesAlongOpenAndClosedPathsSitAtEvenCurveParameters) {
  const struct {
    int segments, closed, count;
    double last;
  } cases[] = {{3, 0, 4, 3.0}, {4, 1, 4, 3.0}, {2, 0, 3, 2.0}, {6, 1, 3, 4.0}};
  Line line = {0};
  for (const auto& c : cases) {
    StartPlacement({0, 0, 0}, {1, 1, 1}, 0, {1, 1, 1});
    ASSERT_EQ(c.count, SamplePath(&line, c.segments, c.closed, c.count, LinePoint, LineTangent));
    double step = c.last / (c.count - 1);
    for (int k = 0; k < c.count; ++k) {
      EXPECT_NEAR(k * step, Placement.samples[k].x, 1e-12);
      ExpectNear(Vec3{1, 0, 0}, Placement.samples[c.count + k], "unit tangent");
    }
    FreeGhost();
  }
}

TEST(PlacementGeometry, CopiesOfThePreviewShareNoVerticesAndDropAgain) {
  StartPlacement({0, 0, 0}, {1, 1, 1}, 0, {1, 1, 1});
  PlacementGhost* g = static_cast<PlacementGhost*>(Allocate(sizeof(PlacementGhost)));
  memset(g, 0, sizeof *g);
  GhostVertex* a = static_cast<GhostVertex*>(Allocate(sizeof(GhostVertex)));
  GhostVertex* b = static_cast<GhostVertex*>(Allocate(sizeof(GhostVertex)));
  memset(a, 0, sizeof *a);
  memset(b, 0, sizeof *b);
  b->point = Vec3{1, 0, 0};
  a->next = b;
  g->vertices = a;
  GhostEdge* e = static_cast<GhostEdge*>(Allocate(sizeof(GhostEdge)));
  e->next = nullptr;
  e->first = a;
  e->second = b;
  g->edges = e;
  Placement.ghost = g;
  ASSERT_EQ(1, AddGhostCopies(5));
  EXPECT_EQ(6, GhostCount());
  PlacementGhost* copy = GhostAt(3);
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(a, copy->vertices);
  EXPECT_EQ(copy->vertices, copy->edges->first);
  EXPECT_EQ(copy->vertices->next, copy->edges->second);
  ExpectNear(Vec3{1, 0, 0}, copy->edges->second->point, "copied point");
  DropGhostCopies(2);
  EXPECT_EQ(2, GhostCount());
  FreeGhost();
  EXPECT_EQ(nullptr, Placement.ghost);
}

}  // namespace
