// The flat stand-in of a patch cell: on a flat patch it is the cell itself, on a curved one a
// square in the tangent plane whose sides are the lengths of the iso-curve pieces and which
// keeps the point at its place in the cell; the far border of a closed patch stands for its
// first cell, that of an open one for its last; the source's colours and texture mapping go
// with it.
#include "tests/model/model_test_env.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "surfaces/curve_length.h"
#include "surfaces/surfaces.h"
#include "tests/surfaces/projection_samples.h"

using namespace model_test;
using namespace projection_samples;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class CellQuad : public PlaneHashTest {};

Vec3 Flat(double u, double v) { return Vec3{2 * u, 1.5 * v, 0}; }

std::vector<Vec3> Corners(const POLY* p) {
  std::vector<Vec3> out;
  for (EDGE* e = p->edges; e; e = e->next) out.push_back(e->point->pos);
  return out;
}

double Gap(const Vec3& a, const Vec3& b) { return hypot(hypot(a.x - b.x, a.y - b.y), a.z - b.z); }

TEST_F(CellQuad, OnAFlatPatchItIsTheCellUnderThePoint) {
  SurfacePatch* p = ShapedPatch(3, 2, Flat);
  struct {
    double u, v;
    Vec3 low, high;
  } cases[] = {
      {1.25, 0.5, {2, 0, 0}, {4, 1.5, 0}},
      {0.0, 0.0, {0, 0, 0}, {2, 1.5, 0}},
      {3.0, 2.0, {4, 1.5, 0}, {6, 3, 0}},  // the far corner of an open patch: its last cell
  };
  for (const auto& c : cases) {
    POLY* q = SurfaceCellQuad(nullptr, p, c.u, c.v);
    ASSERT_NE(nullptr, q) << c.u << " " << c.v;
    std::vector<Vec3> k = Corners(q);
    ASSERT_EQ(4u, k.size());
    Vec3 expected[4] = {c.low, {c.high.x, c.low.y, 0}, c.high, {c.low.x, c.high.y, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_LT(Gap(k[i], expected[i]), 1e-9) << c.u << " " << c.v << " corner " << i;
    EXPECT_NE(0, q->attr & kPolyClosed);
    EXPECT_NEAR(1, fabs(q->plane->eq.c), 1e-12) << "the plane z = 0";
    DeletePolyQuiet(q);
  }
  FreeSurfacePatches(p);
}

TEST_F(CellQuad, OnACurvedPatchItLiesInTheTangentPlaneWithTheCellsArcLengths) {
  SurfacePatch* p = ShapedPatch(4, 2, Tube);
  p->shapeFlags |= kShapeClosedU;
  double u = 1.3, v = 0.6;
  POLY* q = SurfaceCellQuad(nullptr, p, u, v);
  ASSERT_NE(nullptr, q);
  std::vector<Vec3> k = Corners(q);
  Vec3 r[3];
  InquireSurface(p, u, v, 1, r, 1);
  const PlaneEq& eq = q->plane->eq;
  double sign = (q->attr & kPolyFlipped) ? -1 : 1;
  Vec3 n = {sign * eq.a, sign * eq.b, sign * eq.c};
  EXPECT_NEAR(0, VecDot(&n, &r[1]), 1e-9) << "the plane holds S_v";
  EXPECT_NEAR(0, VecDot(&n, &r[2]), 1e-9) << "the plane holds S_u";
  double lu = PathSegmentLength(&p->uIsoCurves[0], 1), lv = PathSegmentLength(&p->vIsoCurves[1], 0);
  EXPECT_NEAR(lu, Gap(k[0], k[1]), 1e-9);
  EXPECT_NEAR(lv, Gap(k[1], k[2]), 1e-9);
  // the point keeps its place: 0.3 of the way along u, 0.6 along v
  Vec3 at = {k[0].x + 0.3 * (k[1].x - k[0].x) + 0.6 * (k[3].x - k[0].x),
             k[0].y + 0.3 * (k[1].y - k[0].y) + 0.6 * (k[3].y - k[0].y),
             k[0].z + 0.3 * (k[1].z - k[0].z) + 0.6 * (k[3].z - k[0].z)};
  EXPECT_LT(Gap(at, r[0]), 1e-9);
  DeletePolyQuiet(q);
  // the far border of the closed patch is the start of its first cell
  POLY* farBorder = SurfaceCellQuad(nullptr, p, 4.0, 0.6);
  POLY* start = SurfaceCellQuad(nullptr, p, 0.0, 0.6);
  ASSERT_NE(nullptr, farBorder);
  ASSERT_NE(nullptr, start);
  std::vector<Vec3> a = Corners(farBorder), b = Corners(start);
  for (int i = 0; i < 4; ++i) EXPECT_LT(Gap(a[i], b[i]), 1e-9) << "corner " << i;
  DeletePolyQuiet(farBorder);
  DeletePolyQuiet(start);
  FreeSurfacePatches(p);
}

TEST_F(CellQuad, TheSourcesColoursAndTextureMappingGoWithIt) {
  SurfacePatch* p = ShapedPatch(2, 2, Flat);
  POLY* source = NewPoly();
  source->shade = 7;
  source->wire = 3;
  POLY* plain = SurfaceCellQuad(source, p, 0.5, 0.5);
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(7, plain->shade);
  EXPECT_EQ(3, plain->wire);
  EXPECT_EQ(nullptr, plain->surface) << "no mapping, no attachment";
  DeletePolyQuiet(plain);
  source->surface = NewSurfaceAttachment();
  unsigned char mapping[kTexMappingSize];
  for (size_t i = 0; i < kTexMappingSize; ++i) mapping[i] = (unsigned char)(i * 7 + 1);
  source->surface->texMapping = DupTexMapping(mapping);
  POLY* mapped = SurfaceCellQuad(source, p, 0.5, 0.5);
  ASSERT_NE(nullptr, mapped);
  ASSERT_NE(nullptr, mapped->surface);
  EXPECT_EQ(nullptr, mapped->surface->patches);
  ASSERT_NE(nullptr, mapped->surface->texMapping);
  EXPECT_NE(source->surface->texMapping, mapped->surface->texMapping);
  EXPECT_EQ(0, memcmp(mapping, mapped->surface->texMapping, kTexMappingSize));
  DeletePolyQuiet(mapped);
  DeletePolyQuiet(source);
  FreeSurfacePatches(p);
}

}  // namespace
