// Gravity on free-form faces: the triangle picked under a pixel (nearest wins, edge-on never),
// mesh vertices and mesh edges hit and missed at pixel distances around the four-pixel
// threshold, vertices before edges, an edge of a neighbouring triangle, the re-check that turns
// an edge hit into a vertex hit, the snapped point and edge, the resumption on the surface
// snapped last, the cursor point on a face picked through the view, a deleted face forgotten,
// and a peeled face brought back through its triangles.
#include "tests/support/mesh_records.h"
#include "tests/shell/cursor_fixture.h"

using namespace cursor_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The mesh of a small face in the top view (screen = 10 x model + 100, depth = z + 1000):
// A(0,0) B(10,0) C(10,10) D(0,10) on the ground, F(5,5,5) folded behind; triangles ABC, ACD and
// BCF (the last seen over ABC, farther away).
struct Mesh {
  SurfaceVertex A = MeshVertex({0, 0, 0}, 0), B = MeshVertex({10, 0, 0}, 0),
                C = MeshVertex({10, 10, 0}, 0), D = MeshVertex({0, 10, 0}, 0),
                F = MeshVertex({5, 5, 5}, 0);
  SurfaceTriangle bcf = MeshTriangle(nullptr, &B, &C, &F);
  SurfaceTriangle acd = MeshTriangle(&bcf, &A, &C, &D);
  SurfaceTriangle abc = MeshTriangle(&acd, &A, &B, &C);
};

class SurfaceGravityTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    face = PolyOnPlane({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    SetSurfaceTriangles(face, &mesh.abc);
    LastSelPoly = nullptr;
  }
  void TearDown() override {
    ClearGravity();
    ForgetSurfacePoly(face);
    SetSurfaceTriangles(face, nullptr);  // the mesh belongs to the test
    CursorTest::TearDown();
  }
  // Picks the face's triangle at the pixel and searches there, as a mouse move does.
  void SearchAt(double x, double y) {
    ClearGravity();
    CursorPoint = Vec2{x, y};
    double depth = 1e10;
    PickSurfaceTriangle(face, (int)x, (int)y, &depth);
    CursorPoint = Vec2{x, y};
    GravitySearch();
  }
  Mesh mesh;
  POLY* face = nullptr;
};

TEST_F(SurfaceGravityTest, TheNearestTriangleUnderThePixelIsPicked) {
  struct {
    const char* what;
    int x, y;
    SurfaceTriangle* triangle;  // expected, null none
    double depth;
  } cases[] = {
      {"below the diagonal", 170, 120, &mesh.abc, 1000},
      {"above the diagonal", 120, 170, &mesh.acd, 1000},
      {"on the shared corner A (borders count)", 100, 100, &mesh.abc, 1000},
      {"outside the face", 250, 150, nullptr, 1e10},
  };
  for (const auto& c : cases) {
    ResetSurfGravity();
    LastSelPlane = nullptr;
    double depth = 1e10;
    EXPECT_EQ(c.triangle ? 1 : 0, PickSurfaceTriangle(face, c.x, c.y, &depth)) << c.what;
    EXPECT_NEAR(c.depth, depth, 1e-9) << c.what;
    EXPECT_EQ(c.triangle ? face : nullptr, GetCurSurfacePoly()) << c.what;
    if (!c.triangle) continue;
    ASSERT_NE(nullptr, LastSelPlane) << c.what;
    EXPECT_TRUE(IsSurfaceTempPlane(LastSelPlane)) << c.what;
    EXPECT_NEAR(1, fabs(LastSelPlane->eq.c), 1e-12) << c.what;
    EXPECT_EQ(nullptr, LastSelPoly) << c.what;
  }
  // a nearer depth given: nothing under the pixel is nearer, nothing changes
  ResetSurfGravity();
  double depth = 500;
  EXPECT_EQ(0, PickSurfaceTriangle(face, 170, 120, &depth));
  EXPECT_EQ(500, depth);
  EXPECT_EQ(nullptr, GetCurSurfacePoly());
  // a triangle seen edge-on is never picked
  SurfaceVertex p = MeshVertex({0, 0, 0}, 0), q = MeshVertex({10, 0, 0}, 0),
                r = MeshVertex({10, 0, 10}, 0);
  SurfaceTriangle edgeOn = MeshTriangle(nullptr, &p, &q, &r);
  SetSurfaceTriangles(face, &edgeOn);
  depth = 1e10;
  EXPECT_EQ(0, PickSurfaceTriangle(face, 150, 100, &depth));
  SetSurfaceTriangles(face, &mesh.abc);
}

struct SnapCase {
  const char* what;
  double x, y;
  int kind;
  const SurfaceVertex* a;  // the snapped vertex, or the edge's first end
  const SurfaceVertex* b;  // the edge's second end
};

TEST_F(SurfaceGravityTest, VerticesAndEdgesAreHitWithinFourPixelsVerticesFirst) {
  const Mesh& m = mesh;
  const SnapCase cases[] = {
      {"A 4 and 3 away", 104, 103, kGravitySurfacePoint, &m.A, nullptr},
      {"B 4.9 away (truncated)", 195.1, 104, kGravitySurfacePoint, &m.B, nullptr},
      {"5 from B, on edge AB", 195, 100, kGravitySurfaceEdge, &m.A, &m.B},
      {"3.9 from edge AB", 150, 103.9, kGravitySurfaceEdge, &m.A, &m.B},
      {"4 from edge AB", 150, 104, kGravityNone, nullptr, nullptr},
      {"3.5 from edge BC", 196.5, 130, kGravitySurfaceEdge, &m.B, &m.C},
      {"near the diagonal CA", 150, 148, kGravitySurfaceEdge, &m.C, &m.A},
      {"B beside edge AB: the vertex wins", 197, 102, kGravitySurfacePoint, &m.B, nullptr},
      {"the folded triangle's edge FB over ABC", 175, 126, kGravitySurfaceEdge, &m.F, &m.B},
      {"inside, far from every edge", 180, 140, kGravityNone, nullptr, nullptr},
  };
  for (const SnapCase& c : cases) {
    SearchAt(c.x, c.y);
    EXPECT_EQ(c.kind, GravityHit.kind) << c.what;
    if (c.kind == kGravityNone) continue;
    EXPECT_EQ(nullptr, GravityHit.polygon) << c.what;
    Vec3 p = {0, 0, 0};
    ASSERT_EQ(1, SurfaceGravityPoint(&p)) << c.what;
    Vec3 first, second;
    if (c.kind == kGravitySurfacePoint) {
      EXPECT_EQ(c.a->pos.x, p.x) << c.what;
      EXPECT_EQ(c.a->pos.y, p.y) << c.what;
      EXPECT_EQ(0, GetSurfHitEdge(&first, &second)) << c.what;
      continue;
    }
    ASSERT_EQ(1, GetSurfHitEdge(&first, &second)) << c.what;
    EXPECT_EQ(c.a->pos.x, first.x) << c.what;
    EXPECT_EQ(c.a->pos.y, first.y) << c.what;
    EXPECT_EQ(c.b->pos.x, second.x) << c.what;
    EXPECT_EQ(c.b->pos.y, second.y) << c.what;
  }
}

TEST_F(SurfaceGravityTest, TheSnappedEdgePointIsTheFootOfTheCursorPoint) {
  SearchAt(150, 102);
  ASSERT_EQ(kGravitySurfaceEdge, GravityHit.kind);
  struct {
    Vec3 cursor, point;
  } cases[] = {{{5, 0.2, 0}, {5, 0, 0}}, {{2.5, 1, 3}, {2.5, 0, 0}}, {{12, 1, 0}, {12, 0, 0}}};
  for (const auto& c : cases) {
    Vec3 p = c.cursor;
    ASSERT_EQ(1, SurfaceGravityPoint(&p));
    EXPECT_NEAR(c.point.x, p.x, 1e-12);
    EXPECT_NEAR(c.point.y, p.y, 1e-12);
    EXPECT_NEAR(c.point.z, p.z, 1e-12);
  }
  CursorModelPoint = Vec3{7.5, 3, 0};
  EXPECT_NEAR(0.75, ParamOnSegment(&mesh.A, &mesh.B), 1e-12);
  EXPECT_EQ(0, ParamOnSegment(&mesh.A, &mesh.A));  // a segment without length
}

TEST_F(SurfaceGravityTest, TheRecheckTurnsAnEdgeHitIntoTheVertexTheCursorReaches) {
  SearchAt(150, 102);
  ASSERT_EQ(kGravitySurfaceEdge, GravityHit.kind);
  struct {
    double x, y;
    int holds, kind;
  } moves[] = {
      {170, 101, 1, kGravitySurfaceEdge},
      {196.5, 103, 1, kGravitySurfacePoint},  // B reached without a new search
      {199, 99, 1, kGravitySurfacePoint},
      {180, 100, 0, kGravitySurfacePoint},
  };
  for (const auto& m : moves) {
    CursorPoint = Vec2{m.x, m.y};
    EXPECT_EQ(m.holds, GravityRecheck()) << m.x;
    EXPECT_EQ(m.kind, GravityHit.kind) << m.x;
  }
  Vec3 p;
  ASSERT_EQ(1, SurfaceGravityPoint(&p));
  EXPECT_EQ(10, p.x);
  EXPECT_EQ(0, p.y);
}

TEST_F(SurfaceGravityTest, WithoutACurrentSurfaceTheSurfaceSnappedLastIsResumed) {
  SearchAt(104, 103);
  ASSERT_EQ(kGravitySurfacePoint, GravityHit.kind);
  ClearGravity();  // the current surface polygon goes with the hit
  EXPECT_EQ(nullptr, GetCurSurfacePoly());
  CursorPoint = Vec2{150, 102};
  GravitySearch();
  EXPECT_EQ(kGravitySurfaceEdge, GravityHit.kind);
  EXPECT_EQ(face, GetCurSurfacePoly());
  // a polygon picked under the cursor comes first: the surface is not searched
  POLY* other = PolyOnPlane({{30, 30, 5}, {40, 30, 5}, {40, 40, 5}});
  LastSelPoly = other;
  ClearGravity();
  GravitySearch();
  EXPECT_EQ(kGravityNone, GravityHit.kind);
  // a deleted face is forgotten: nothing is resumed
  LastSelPoly = nullptr;
  ForgetSurfacePoly(face);
  ClearGravity();
  GravitySearch();
  EXPECT_EQ(kGravityNone, GravityHit.kind);
}

TEST_F(SurfaceGravityTest, TheCursorPointSnapsOntoAFacePickedThroughTheView) {
  AppendDepthList(face);
  PressPanelItem(kItem3DCursor);
  struct {
    const char* what;
    int x, y;
    int kind;
    Vec3 point;
  } cases[] = {
      {"on edge AB", 150, 102, kGravitySurfaceEdge, {5, 0, 0}},
      {"on vertex C", 198, 197, kGravitySurfacePoint, {10, 10, 0}},
      {"inside: the triangle's plane", 170, 120, kGravityNone, {7, 2, 0}},
  };
  for (const auto& c : cases) {
    ClearGravity();
    ASSERT_EQ(1, CursorPointAt(c.x, c.y)) << c.what;
    EXPECT_EQ(face, GetCurSurfacePoly()) << c.what;
    EXPECT_EQ(c.kind, GravityHit.kind) << c.what;
    EXPECT_NEAR(c.point.x, CursorModelPoint.x, 1e-9) << c.what;
    EXPECT_NEAR(c.point.y, CursorModelPoint.y, 1e-9) << c.what;
    EXPECT_NEAR(c.point.z, CursorModelPoint.z, 1e-9) << c.what;
  }
  RemoveDepthList(face);
}

// Peeling brings a peeled free-form face back through its triangles even when no plane with a
// depth lists it (as a face on the HyperPlane), and leaves the current surface as it was.
TEST_F(SurfaceGravityTest, APeeledFaceOnNoPlaneOfItsOwnComesBackThroughItsTriangles) {
  POLY* bent = MakePoly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  Mesh own;
  SetSurfaceTriangles(bent, &own.abc);
  AppendDepthList(bent);
  const uint8_t kPeeled = 0x01;
  bent->state |= kPeeled;
  SetCurSurfacePoly(nullptr);
  PressPanelItem(kItem3DCursor);  // the picked polygon and plane as they stand
  LastSelPoly = nullptr;
  LastSelPlane = BasePlane;
  CursorPoint = Vec2{170, 120};
  PeelAtCursor(1);
  EXPECT_EQ(0, bent->state & kPeeled);
  EXPECT_EQ(nullptr, GetCurSurfacePoly());
  EXPECT_EQ(BasePlane, LastSelPlane);
  RemoveDepthList(bent);
  ForgetSurfacePoly(bent);
  SetSurfaceTriangles(bent, nullptr);
}

TEST_F(SurfaceGravityTest, TheSnapResultCarriesThePatchParametersOfTheVertexOrEdgePoint) {
  // the corners' surface parameters: the face is the cell (0..1, 0..1)
  const struct {
    SurfaceVertex* v;
    float u, w;
  } params[] = {{&mesh.A, 0, 0}, {&mesh.B, 1, 0}, {&mesh.C, 1, 1}, {&mesh.D, 0, 1}, {&mesh.F, 0.5f, 0.5f}};
  for (const auto& p : params) {
    p.v->uf = p.u;
    p.v->vf = p.w;
  }
  struct {
    const char* what;
    double x, y;
    Vec3 cursor;
    int kind;
    double u, v;
    Vec3 point;
  } cases[] = {
      {"vertex B", 197, 102, {10, 0.2, 0}, kGravitySurfacePoint, 1, 0, {10, 0, 0}},
      {"edge AB a quarter along", 125, 102, {2.5, 0.2, 0}, kGravitySurfaceEdge, 0.25, 0, {2.5, 0, 0}},
      {"edge BC at its middle", 197, 150, {10.2, 5, 0}, kGravitySurfaceEdge, 1, 0.5, {10, 5, 0}},
  };
  for (const auto& c : cases) {
    CursorModelPoint = c.cursor;
    SearchAt(c.x, c.y);
    ASSERT_EQ(c.kind, GravityHit.kind) << c.what;
    EXPECT_NEAR(c.u, SurfSnap.u, 1e-6) << c.what;
    EXPECT_NEAR(c.v, SurfSnap.v, 1e-6) << c.what;
    EXPECT_EQ((int32_t)c.u, SurfSnap.i) << c.what;
    EXPECT_EQ((int32_t)c.v, SurfSnap.j) << c.what;
    Vec3 point = {0, 0, 0};
    ASSERT_EQ(1, GetSurfaceSnapPoint(&point)) << c.what;
    EXPECT_NEAR(c.point.x, point.x, 1e-9) << c.what;
    EXPECT_NEAR(c.point.y, point.y, 1e-9) << c.what;
    Vec3 a, b;
    EXPECT_EQ(c.kind == kGravitySurfaceEdge ? 1 : 0, GetSurfaceSnapEdge(&a, &b)) << c.what;
  }
  ClearCurSurfacePoly();
  EXPECT_EQ(nullptr, GetCurSurfacePoly());
  GravityHit.kind = kGravityNone;
  Vec3 point;
  EXPECT_EQ(0, GetSurfaceSnapPoint(&point));
}

}  // namespace
