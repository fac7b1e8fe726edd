// What both triangulation engines must give alike: two triangles for a convex quadrilateral,
// eight for a square with a square hole, an exact cover of concave polygons with holes,
// collinear runs and level edges on planes of any direction, the triangle lists of surface
// polygons, the corner normals, and the polygons they refuse.
#include "tests/support/mesh_records.h"
#include "tests/geometry/triangulate_support.h"

using namespace tri_test;

namespace {

struct EngineCase {
  const char* name;
  int glu;
};

class EngineTest : public ::testing::TestWithParam<EngineCase> {
 protected:
  int Engine() const { return GetParam().glu; }
};

const Vec3 kUp = {0, 0, 1};
const Vec3 kZero = {0, 0, 0};

// Planes the tables run on: the ground plane, a wall, and two slanted planes away from the
// origin; the polygons are given in each plane's frame.
struct PlaneCase {
  const char* name;
  Vec3 normal;
  Vec3 point;
};
const PlaneCase kPlanes[] = {
    {"ground", {0, 0, 1}, {0, 0, 0}},
    {"wall", {1, 0, 0}, {3, 0, 0}},
    {"slope", {1, 2, 3}, {5, -7, 11}},
    {"overhang", {-2, 1, -0.5}, {-40, 25, 3}},
};

struct ShapeCase {
  const char* name;
  Ring outer;
  std::vector<Ring> holes;
};

Ring Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Ring Reversed(Ring r) {
  std::reverse(r.begin(), r.end());
  return r;
}

// A regular star of n points between the two radii.
Ring Star(Vec2 c, int n, double r0, double r1, double turn) {
  Ring r;
  for (int i = 0; i < 2 * n; ++i) {
    double a = turn + M_PI * i / n;
    double rad = i % 2 ? r0 : r1;
    r.push_back({c.x + rad * cos(a), c.y + rad * sin(a)});
  }
  return r;
}

std::vector<ShapeCase> Shapes() {
  std::vector<ShapeCase> s;
  s.push_back({"square with square hole", Square(0, 0, 10, 10), {Reversed(Square(3, 3, 7, 7))}});
  s.push_back({"L", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 7}, {0, 7}}, {}});
  s.push_back({"U, notch from above", {{0, 0}, {9, 0}, {9, 8}, {6, 8}, {6, 3}, {3, 3}, {3, 8}, {0, 8}},
               {}});
  s.push_back({"arch, notch from below",
               {{0, 0}, {3, 0}, {3, 5}, {6, 5}, {6, 0}, {9, 0}, {9, 8}, {0, 8}}, {}});
  s.push_back({"comb up and down",
               {{0, 0}, {2, 0}, {2, 3}, {3, 3}, {3, -2}, {5, -2}, {5, 3}, {6, 3}, {6, 0}, {8, 0},
                {8, 6}, {6, 6}, {6, 9}, {5, 9}, {5, 6}, {3, 6}, {3, 10}, {2, 10}, {2, 6}, {0, 6}},
               {}});
  s.push_back({"star", Star({1, 2}, 9, 2, 7, 0.1), {}});
  s.push_back({"star with star holes", Star({0, 0}, 7, 6, 14, 0.05),
               {Reversed(Star({-1.5, 0.5}, 5, 0.8, 2.2, 0.3)), Reversed(Star({2.5, -1}, 4, 0.7, 1.8, 1.1))}});
  s.push_back({"collinear runs on every side",
               {{0, 0}, {2, 0}, {5, 0}, {10, 0}, {10, 3}, {10, 4}, {10, 10}, {7, 10}, {4, 10},
                {0, 10}, {0, 6}, {0, 2}},
               {}});
  s.push_back({"two holes side by side, level edges at one height", Square(0, 0, 12, 6),
               {Reversed(Square(1, 2, 4, 4)), Reversed(Square(6, 2, 9, 4))}});
  s.push_back({"hole tops level with the outline's corners",
               {{0, 0}, {4, 0}, {4, 3}, {6, 3}, {6, 0}, {10, 0}, {10, 8}, {6, 8}, {6, 5}, {4, 5},
                {4, 8}, {0, 8}},
               {Reversed(Square(1, 3, 3, 5)), Reversed(Square(7, 3, 9, 5))}});
  s.push_back({"hole top below a hole bottom between chains",
               Square(0, 0, 10, 10),
               {Reversed({{4, 2.5}, {5.9, 2.5}, {5.5, 3}}), Reversed({{5, 6}, {5.5, 7}, {4.5, 7}}),
                Reversed({{6, 1}, {7, 1}, {7, 9}, {6, 9}})}});
  Ring tall = {{6, 1}, {7, 1}, {7, 9}, {6, 9}};
  for (int i = 80; i >= 11; --i) tall.push_back({6, i / 10.0});
  s.push_back({"the same with a many-cornered tall hole", Square(0, 0, 10, 10),
               {Reversed({{4, 2.5}, {5.9, 2.5}, {5.5, 3}}), Reversed({{5, 6}, {5.5, 7}, {4.5, 7}}),
                Reversed(tall)}});
  s.push_back({"spiral",
               {{0, 0}, {10, 0}, {10, 10}, {2, 10}, {2, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 8},
                {8, 8}, {8, 2}, {0, 2}},
               {}});
  s.push_back({"turned square with turned hole", {{5, 0}, {10, 5}, {5, 10}, {0, 5}},
               {Reversed({{5, 3}, {7, 5}, {5, 7}, {3, 5}})}});
  s.push_back({"staircase",
               {{0, 0}, {8, 0}, {8, 1}, {7, 1}, {7, 2}, {6, 2}, {6, 3}, {5, 3}, {5, 4}, {4, 4},
                {4, 5}, {3, 5}, {3, 6}, {2, 6}, {2, 7}, {0, 7}},
               {}});
  s.push_back({"hole in the outline's winding", Square(0, 0, 10, 10),
               {Square(2, 2, 5, 5), Square(6, 6, 8, 9)}});
  s.push_back({"outline clockwise", Reversed(Square(0, 0, 10, 10)), {Square(2, 2, 8, 8)}});
  s.push_back({"level runs at top and bottom with a hole",
               {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {9, 5}, {9, 9}, {6, 9}, {3, 9}, {0, 9}},
               {Reversed({{3, 3}, {4, 3}, {5, 3}, {6, 3}, {6, 6}, {3, 6}})}});
  s.push_back({"zigzag bottom and top",
               {{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 2}, {6, 0}, {6, 8}, {5, 6}, {4, 8},
                {3, 6}, {2, 8}, {1, 6}, {0, 8}},
               {Reversed(Square(2, 3, 4, 5))}});
  return s;
}

TEST_P(EngineTest, ConvexQuadrilateralGivesTwoTriangles) {
  PLANE* plane = MakePlane(kUp, kZero);
  POLY* p = MakeRing(plane, {{0, 0}, {4, 0}, {5, 3}, {1, 2}});
  int result = 0;
  std::vector<Triangle> tris = Triangulate(Engine(), p, &result);
  EXPECT_EQ(1, result);
  EXPECT_EQ(2u, tris.size());
  EXPECT_TRUE(CoversExactly(plane, {{0, 0}, {4, 0}, {5, 3}, {1, 2}}, {}, tris, 0));
}

TEST_P(EngineTest, SquareWithSquareHoleGivesEightTriangles) {
  PLANE* plane = MakePlane(kUp, kZero);
  Ring outer = Square(0, 0, 10, 10), hole = Reversed(Square(3, 3, 7, 7));
  POLY* p = MakePolygon(plane, outer, {hole});
  int result = 0;
  std::vector<Triangle> tris = Triangulate(Engine(), p, &result);
  EXPECT_EQ(1, result);
  EXPECT_EQ(8u, tris.size());
  EXPECT_TRUE(CoversExactly(plane, outer, {hole}, tris, 0));
}

TEST_P(EngineTest, TrianglesCoverConcavePolygonsWithHolesExactlyOnEveryPlane) {
  for (const PlaneCase& pc : kPlanes)
    for (const ShapeCase& sc : Shapes()) {
      PLANE* plane = MakePlane(pc.normal, pc.point);
      POLY* p = MakePolygon(plane, sc.outer, sc.holes);
      int result = 0;
      std::vector<Triangle> tris = Triangulate(Engine(), p, &result);
      EXPECT_EQ(1, result) << pc.name << ": " << sc.name;
      EXPECT_TRUE(CoversExactly(plane, sc.outer, sc.holes, tris, Engine() ? 0 : 1))
          << pc.name << ": " << sc.name;
    }
}

TEST_P(EngineTest, EveryCornerLiesOnThePlane) {
  PLANE* plane = MakePlane({1, 2, 3}, {5, -7, 11});
  POLY* p = MakePolygon(plane, Square(0, 0, 10, 10), {Reversed(Square(3, 3, 7, 7))});
  int result = 0;
  for (const Triangle& t : Triangulate(Engine(), p, &result))
    for (const Vec3* q : {&t.a, &t.b, &t.c})
      EXPECT_NEAR(0, VecDot(q, &plane->normal) + plane->eq.d, 1e-9);
}

// A polygon whose surface attachment carries a triangle list reports exactly those triangles,
// with the normals of the surface vertices, even without a plane.
TEST_P(EngineTest, SurfaceTriangleListIsReportedAsItStands) {
  Vec3 n0 = {0, 0, 1}, n1 = {0.6, 0, 0.8}, n2 = {0, -0.6, 0.8};
  SurfaceVertex v[4] = {
      MeshVertex({0, 0, 0}, PackNormal(&n0)), MeshVertex({1, 0, 0.5}, PackNormal(&n1)),
      MeshVertex({1, 1, 0}, PackNormal(&n2)), MeshVertex({0, 1, 0.25}, PackNormal(&n0))};
  SurfaceTriangle t2 = MeshTriangle(nullptr, &v[0], &v[2], &v[3]);
  SurfaceTriangle t1 = MeshTriangle(&t2, &v[0], &v[1], &v[2]);
  POLY* p = NewPoly();  // no plane, no vertices, not even closed
  ASSERT_EQ(1, SetSurfaceTriangles(p, &t1));
  int result = 0;
  std::vector<Triangle> tris = Triangulate(Engine(), p, &result);
  EXPECT_EQ(1, result);
  ASSERT_EQ(2u, tris.size());
  EXPECT_TRUE(Near(v[0].pos, tris[0].a));
  EXPECT_TRUE(Near(v[1].pos, tris[0].b));
  EXPECT_TRUE(Near(v[2].pos, tris[0].c));
  EXPECT_TRUE(Near(v[0].pos, tris[1].a));
  EXPECT_TRUE(Near(v[2].pos, tris[1].b));
  EXPECT_TRUE(Near(v[3].pos, tris[1].c));
  Vec3 u0, u1, u2;
  UnpackNormal(v[0].normal, &u0);
  UnpackNormal(v[1].normal, &u1);
  UnpackNormal(v[2].normal, &u2);
  EXPECT_EQ(1, tris[0].normals);
  EXPECT_TRUE(Near(u0, tris[0].na));
  EXPECT_TRUE(Near(u1, tris[0].nb));
  EXPECT_TRUE(Near(u2, tris[0].nc));
}

// A corner without a packed normal takes the plane's normal; without a plane it gets zero.
TEST_P(EngineTest, CornerNormalsComeFromTheCellsOrThePlane) {
  PLANE* plane = MakePlane({0, -1, 1}, {0, 0, 2});
  Vec3 pn = {plane->eq.a, plane->eq.b, plane->eq.c};
  int result = 0;
  POLY* bare = MakeRing(plane, {{0, 0}, {4, 0}, {0, 3}});
  std::vector<Triangle> tris = Triangulate(Engine(), bare, &result);
  ASSERT_EQ(1u, tris.size());
  EXPECT_EQ(-1, tris[0].normals);
  EXPECT_TRUE(Near(pn, tris[0].na));
  EXPECT_TRUE(Near(pn, tris[0].nb));
  EXPECT_TRUE(Near(pn, tris[0].nc));

  POLY* smooth = MakeRing(plane, {{0, 0}, {4, 0}, {0, 3}});
  Vec3 n = {0.6, 0.8, 0};
  CellAt(smooth, 1)->word = PackNormal(&n);
  Vec3 unpacked;
  UnpackNormal(CellAt(smooth, 1)->word, &unpacked);
  tris = Triangulate(Engine(), smooth, &result);
  ASSERT_EQ(1u, tris.size());
  EXPECT_EQ(1, tris[0].normals);
  const Vec3* corner[3] = {&tris[0].a, &tris[0].b, &tris[0].c};
  const Vec3* normal[3] = {&tris[0].na, &tris[0].nb, &tris[0].nc};
  for (int i = 0; i < 3; ++i) {
    bool smoothCorner = Near(CellAt(smooth, 1)->point->pos, *corner[i]);
    EXPECT_TRUE(Near(smoothCorner ? unpacked : pn, *normal[i])) << i;
  }

  Vec3 s0 = {0, 1, 0};
  SurfaceVertex v[3] = {MeshVertex({0, 0, 0}, PackNormal(&s0)), MeshVertex({1, 0, 0}, 0),
                        MeshVertex({0, 1, 0}, 0)};
  SurfaceTriangle t = MeshTriangle(nullptr, &v[0], &v[1], &v[2]);
  POLY* planeless = NewPoly();
  ASSERT_EQ(1, SetSurfaceTriangles(planeless, &t));
  tris = Triangulate(Engine(), planeless, &result);
  ASSERT_EQ(1u, tris.size());
  EXPECT_EQ(0, tris[0].normals);
  EXPECT_TRUE(Near(s0, tris[0].na));
  EXPECT_TRUE(Near(kZero, tris[0].nb));
  EXPECT_TRUE(Near(kZero, tris[0].nc));
}

// What both engines refuse: nothing is reported and the result is 0.
TEST_P(EngineTest, RefusedPolygonsReportNothing) {
  PLANE* plane = MakePlane(kUp, kZero);
  Ring quad = Square(0, 0, 4, 4);
  POLY* open = MakeRing(plane, quad, 0);
  POLY* planeless = MakeRing(plane, quad);
  planeless->plane = nullptr;
  struct Case {
    const char* name;
    POLY* p;
  } cases[] = {{"not closed", open}, {"no plane", planeless}};
  for (const Case& c : cases) {
    int result = 7;
    std::vector<Triangle> tris = Triangulate(Engine(), c.p, &result);
    EXPECT_EQ(0, result) << c.name;
    EXPECT_EQ(0u, tris.size()) << c.name;
  }
  // Without an open batch.
  SetGluTriangulation(Engine());
  Reported().clear();
  EXPECT_EQ(0, TriangulatePoly(MakeRing(plane, quad)));
  EXPECT_EQ(0u, Reported().size());
}

INSTANTIATE_TEST_SUITE_P(Triangulation, EngineTest,
                         ::testing::Values(EngineCase{"Sweep", 0}, EngineCase{"Glu", 1}),
                         [](const ::testing::TestParamInfo<EngineCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
