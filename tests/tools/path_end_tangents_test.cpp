// The free end tangents of a placement path: each end's tangent becomes its neighbour's tangent
// mirrored about the end chord, keeps its own length and is both tangents of its node; a
// straight end (the neighbour's tangent along the chord) is left as it is.
#include "tests/model/model_test_env.h"

#include <math.h>

#include "surfaces/surfaces.h"
#include "tools/place_tool.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(model_test::StringSource()));

class PathEndTangents : public model_test::ModelTest {};

Vec3 Unit(Vec3 v) {
  VecNormalize(&v, &v);
  return v;
}

// t mirrored about the line along u (u of unit length): 2 (t . u) u - t.
Vec3 MirroredAbout(const Vec3& t, const Vec3& u) {
  double d = 2 * VecDot(&t, &u);
  return Vec3{d * u.x - t.x, d * u.y - t.y, d * u.z - t.z};
}

void ExpectNear(const Vec3& want, const Vec3& got, const char* what) {
  EXPECT_NEAR(want.x, got.x, 1e-9) << what;
  EXPECT_NEAR(want.y, got.y, 1e-9) << what;
  EXPECT_NEAR(want.z, got.z, 1e-9) << what;
}

TEST_F(PathEndTangents, EachEndMirrorsItsNeighboursTangentAboutTheEndChord) {
  struct Case {
    const char* name;
    Vec3 p[3];
    Vec3 inner;      // the tangent of the middle node (both sides)
    double end0, endN;  // the old lengths of the end tangents
  } cases[] = {
      {"a bend in the plane", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}}, {1, 0, 0}, 3, 1.5},
      {"a bend up and sideways", {{0, 0, 0}, {1, 2, 1}, {3, 2, 0}}, {1, 1, 0.5}, 1, 2},
      {"a turn back", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}, {1, 1, 0}, 2, 2},
  };
  for (const Case& c : cases) {
    CurveRecord* curve = NewCurve(2);
    ASSERT_NE(nullptr, curve);
    for (int i = 0; i < 3; ++i) curve->nodes[i].position = c.p[i];
    curve->nodes[1].incoming = curve->nodes[1].outgoing = c.inner;
    Vec3 chord0 = Unit(Vec3{c.p[1].x - c.p[0].x, c.p[1].y - c.p[0].y, c.p[1].z - c.p[0].z});
    Vec3 chordN = Unit(Vec3{c.p[2].x - c.p[1].x, c.p[2].y - c.p[1].y, c.p[2].z - c.p[1].z});
    curve->nodes[0].outgoing = Vec3{c.end0, 0, 0};
    curve->nodes[2].incoming = Vec3{0, 0, c.endN};
    FixPathEndTangents(curve);
    Vec3 want0 = MirroredAbout(Unit(c.inner), chord0);
    VecScale(&want0, &want0, c.end0);
    Vec3 wantN = MirroredAbout(Unit(c.inner), chordN);
    VecScale(&wantN, &wantN, c.endN);
    ExpectNear(want0, curve->nodes[0].outgoing, c.name);
    ExpectNear(want0, curve->nodes[0].incoming, c.name);
    ExpectNear(wantN, curve->nodes[2].incoming, c.name);
    ExpectNear(wantN, curve->nodes[2].outgoing, c.name);
    ExpectNear(c.inner, curve->nodes[1].incoming, c.name);
    FreeBlock(curve);
  }
}

TEST_F(PathEndTangents, AStraightEndAndACurveWithoutSegmentsStayAsTheyAre) {
  CurveRecord* curve = NewCurve(1);
  ASSERT_NE(nullptr, curve);
  curve->nodes[0].position = Vec3{0, 0, 0};
  curve->nodes[1].position = Vec3{2, 0, 0};
  curve->nodes[0].outgoing = Vec3{0, 1, 0};
  curve->nodes[0].incoming = Vec3{0, 1, 0};
  curve->nodes[1].incoming = Vec3{2, 0, 0};
  curve->nodes[1].outgoing = Vec3{2, 0, 0};
  FixPathEndTangents(curve);
  // the last node's neighbour (node 0) turns off the chord: its end mirrors it
  ExpectNear(Vec3{0, -1, 0}, Unit(curve->nodes[1].incoming), "the last end");
  EXPECT_NEAR(2.0, VecLength(&curve->nodes[1].incoming), 1e-9);
  // node 1's tangent runs along the chord: the first end keeps its own
  ExpectNear(Vec3{0, 1, 0}, curve->nodes[0].outgoing, "the first end");
  FreeBlock(curve);
  CurveRecord* point = NewCurve(0);
  ASSERT_NE(nullptr, point);
  point->nodes[0].outgoing = Vec3{1, 2, 3};
  FixPathEndTangents(point);
  ExpectNear(Vec3{1, 2, 3}, point->nodes[0].outgoing, "no segment");
  FreeBlock(point);
  FixPathEndTangents(nullptr);
}

}  // namespace
