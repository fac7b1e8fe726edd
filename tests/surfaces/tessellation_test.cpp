// The tessellation of free-form surfaces: untrimmed patches (flat, curved, collapsed at a pole)
// at several tolerances with every vertex on the surface, triangle centres within the
// tolerance, every inner edge shared by two triangles of opposite direction and no vertex made
// twice; the trim scan tables against a brute-force point-in-polygon test on seeded random
// loops; trimmed patches (outer trims, holes, islands, loops on grid lines) whose triangles lie
// in the kept region, cover its area once; the mesh records' edge cases; and the tolerance
// floor, the crease splits and the tessellator's error trace.
#include "tests/model/model_test_env.h"
#include "tests/surfaces/patch_test_nets.h"

#include <algorithm>
#include <map>
#include <set>

#include "surfaces/tess_internal.h"

using namespace model_test;
using namespace patch_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// ---- patches ---------------------------------------------------------------------------------

typedef Vec3 (*NetShape)(double x, double y);

Vec3 FlatShape(double x, double y) { return Vec3{2 * x, 3 * y, 1}; }
Vec3 WavyShape(double x, double y) { return Vec3{x, y, 0.6 * sin(1.3 * x) * cos(0.9 * y)}; }
Vec3 DomeShape(double x, double y) { return Vec3{x, y, 0.5 - 0.3 * (x * x + y * y)}; }

// A patch of the shape: at each grid node the net takes the shape's point, its derivatives
// (a third of them to the points beside the node) and its twist, so that the patch is smooth
// across its cell borders; the iso-curves are made from the net.
SurfacePatch* ShapedPatch(int32_t nu, int32_t nv, NetShape shape) {
  SurfacePatch* p = NewSurfacePatch(nu, nv);
  size_t points = (size_t)(3 * nu + 1) * (size_t)(3 * nv + 1);
  p->net = (Vec3*)Allocate(points * sizeof(Vec3));
  const double h = 1e-4;
  for (int r = 0; r <= 3 * nv; ++r)
    for (int c = 0; c <= 3 * nu; ++c) {
      int i = (c + 1) / 3, j = (r + 1) / 3;
      double a = (c - 3 * i) / 3.0, b = (r - 3 * j) / 3.0;
      Vec3 f = shape(i, j);
      Vec3 fx0 = shape(i - h, j), fx1 = shape(i + h, j), fy0 = shape(i, j - h),
           fy1 = shape(i, j + h);
      Vec3 q00 = shape(i - h, j - h), q01 = shape(i - h, j + h), q10 = shape(i + h, j - h),
           q11 = shape(i + h, j + h);
      Vec3 out;
      out.x = f.x + a * (fx1.x - fx0.x) / (2 * h) + b * (fy1.x - fy0.x) / (2 * h) +
              a * b * (q11.x - q10.x - q01.x + q00.x) / (4 * h * h);
      out.y = f.y + a * (fx1.y - fx0.y) / (2 * h) + b * (fy1.y - fy0.y) / (2 * h) +
              a * b * (q11.y - q10.y - q01.y + q00.y) / (4 * h * h);
      out.z = f.z + a * (fx1.z - fx0.z) / (2 * h) + b * (fy1.z - fy0.z) / (2 * h) +
              a * b * (q11.z - q10.z - q01.z + q00.z) / (4 * h * h);
      NetPoint(p, r, c) = out;
    }
  UpdateCurvesFromNet(p);
  return p;
}

// A cap over a turn of 0.5 per cell along u, its radius shrinking to 0 at v = 2: the edge
// v = nv of a patch of two cells along v collapses onto the cap's top, a pole whose normal
// (Sv x Su) points down.
Vec3 CapShape(double x, double y) {
  double r = (2 - y) / 2, a = 0.5 * x;
  return Vec3{r * cos(a), r * sin(a), 1 - r * r};
}

SurfacePatch* PolePatch(int32_t nu) {
  SurfacePatch* p = ShapedPatch(nu, 2, CapShape);
  p->shapeFlags |= kShapeCollapsedVn;
  p->poleNormals[kPoleVn] = Vec3{0, 0, -1};
  return p;
}

Vec3 SurfaceAt(const SurfacePatch* p, double u, double v) {
  Vec3 r[3];
  InquireSurface(p, u, v, 1, r, 1);
  return r[0];
}

double Distance(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return VecLength(&d);
}

// A trim loop of nodes on the patch at the given parameters, with a node added wherever a
// segment crosses a grid line (as the trimming code makes them), flagged on the grid lines they
// lie on and indexed into the patch's line lists.
TrimLoop* AddLoop(SurfacePatch* p, const std::vector<std::pair<double, double>>& corners,
                  uint8_t loopFlags = 0) {
  std::vector<std::pair<double, double>> points;
  for (size_t k = 0; k < corners.size(); ++k) {
    auto a = corners[k], b = corners[(k + 1) % corners.size()];
    points.push_back(a);
    std::vector<double> ts;
    for (int line = 0; line <= std::max(p->nu, p->nv); ++line) {
      if (a.first != b.first) {
        double t = (line - a.first) / (b.first - a.first);
        if (t > 1e-9 && t < 1 - 1e-9) ts.push_back(t);
      }
      if (a.second != b.second) {
        double t = (line - a.second) / (b.second - a.second);
        if (t > 1e-9 && t < 1 - 1e-9) ts.push_back(t);
      }
    }
    std::sort(ts.begin(), ts.end());
    for (double t : ts) {
      double u = a.first + t * (b.first - a.first), v = a.second + t * (b.second - a.second);
      if (fabs(u - round(u)) < 1e-9) u = round(u);
      if (fabs(v - round(v)) < 1e-9) v = round(v);
      if (points.back() != std::make_pair(u, v)) points.push_back({u, v});
    }
  }
  TrimNode* ring = nullptr;
  TrimNode* last = nullptr;
  bool hole = (loopFlags & kLoopInverted) != 0;
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    uint8_t flags = 0;
    if (it->first == trunc(it->first)) flags |= kTrimOnULine;
    if (it->second == trunc(it->second)) flags |= kTrimOnVLine;
    if (hole) flags |= kTrimHole;
    ring = NewTrimNode(ring, p, it->first, it->second, flags, nullptr);
    if (!last) last = ring;
  }
  last->next = ring;
  TrimLoop* loop = (TrimLoop*)Allocate(sizeof(TrimLoop));
  memset(loop, 0, sizeof *loop);
  loop->ring = ring;
  loop->flags = loopFlags;
  bool anyOnLine = false;
  for (auto& q : points)
    if (q.first == trunc(q.first) || q.second == trunc(q.second)) anyOnLine = true;
  if (!anyOnLine) loop->flags |= kLoopInOneCell;
  loop->next = p->loops;
  p->loops = loop;
  IndexTrimNodes(loop);
  return loop;
}

// ---- the mesh made -----------------------------------------------------------------------

struct Mesh {
  TessTriangle* triangles = nullptr;
  TessVertex* vertices = nullptr;
  ~Mesh() { FreeTessLists(triangles, vertices); }
  int TriangleCount() const {
    int n = 0;
    for (TessTriangle* t = triangles; t; t = t->next) ++n;
    return n;
  }
  int VertexCount() const {
    int n = 0;
    for (TessVertex* v = vertices; v; v = v->next) ++n;
    return n;
  }
};

void Tessellate(SurfacePatch* p, double tolerance, Mesh* mesh) {
  mesh->triangles = TessellateSurfacePoly(p, tolerance, &mesh->vertices);
}

double SignedParamArea(const TessTriangle* t) {
  const TessVertex* a = t->corner[0];
  const TessVertex* b = t->corner[1];
  const TessVertex* c = t->corner[2];
  return 0.5 * (((double)b->uf - a->uf) * ((double)c->vf - a->vf) -
                ((double)c->uf - a->uf) * ((double)b->vf - a->vf));
}

typedef std::pair<float, float> Param;
Param ParamOf(const TessVertex* v) { return Param(v->uf, v->vf); }

// Directed edges by the parameters of their ends: crease copies of a vertex stand at the same
// parameters and still join the two sides.
std::map<std::pair<Param, Param>, int> DirectedEdges(const Mesh& mesh) {
  std::map<std::pair<Param, Param>, int> edges;
  for (TessTriangle* t = mesh.triangles; t; t = t->next)
    for (int k = 0; k < 3; ++k) ++edges[{ParamOf(t->corner[k]), ParamOf(t->corner[(k + 1) % 3])}];
  return edges;
}

bool OnPatchBorder(const Param& a, const Param& b, const SurfacePatch* p) {
  return (a.first == b.first && (a.first == 0 || a.first == p->nu)) ||
         (a.second == b.second && (a.second == 0 || a.second == p->nv));
}

class Tessellation : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    DefaultTessTolerance = 0.01;
  }
  void TearDown() override {
    for (SurfacePatch* p : patches) FreeSurfacePatches(p);
    ModelTest::TearDown();
  }
  SurfacePatch* Keep(SurfacePatch* p) {
    patches.push_back(p);
    return p;
  }
  std::vector<SurfacePatch*> patches;
};

// ---- untrimmed patches -----------------------------------------------------------------------

struct UntrimmedCase {
  const char* what;
  int32_t nu, nv;
  int shape;  // 0 flat, 1 wavy, 2 dome, 3 pole
  double tolerance;
};

class UntrimmedPatches : public Tessellation,
                         public ::testing::WithParamInterface<UntrimmedCase> {};

TEST_P(UntrimmedPatches, CoverThePatchOnceWithVerticesOnTheSurface) {
  const UntrimmedCase& c = GetParam();
  SurfacePatch* p = Keep(c.shape == 3   ? PolePatch(c.nu)
                         : c.shape == 0 ? ShapedPatch(c.nu, c.nv, FlatShape)
                         : c.shape == 1 ? ShapedPatch(c.nu, c.nv, WavyShape)
                                        : ShapedPatch(c.nu, c.nv, DomeShape));
  bool pole = c.shape == 3;
  Mesh mesh;
  Tessellate(p, c.tolerance, &mesh);
  ASSERT_NE(nullptr, mesh.triangles);
  EXPECT_DOUBLE_EQ(c.tolerance, TessToleranceInUse());

  // every vertex on the surface, inside, its border flag right, none made twice
  std::set<Param> seen;
  for (TessVertex* v = mesh.vertices; v; v = v->next) {
    EXPECT_LT(Distance(v->pos, SurfaceAt(p, v->u, v->v)), 1e-9) << c.what;
    EXPECT_TRUE(v->flags & kTessInside) << c.what;
    bool border = v->u == 0 || v->u == c.nu || v->v == 0 || v->v == c.nv;
    EXPECT_EQ(border, (v->flags & kTessBorder) != 0) << c.what << " at " << v->u << ", " << v->v;
    EXPECT_TRUE(seen.insert(ParamOf(v)).second)
        << c.what << ": two vertices at " << v->u << ", " << v->v;
    EXPECT_GE(v->refs, 1) << c.what;
  }
  // each triangle's vertices are on the list, its centre within the tolerance of the surface
  std::set<const TessVertex*> listed;
  for (TessVertex* v = mesh.vertices; v; v = v->next) listed.insert(v);
  double area = 0, absArea = 0;
  for (TessTriangle* t = mesh.triangles; t; t = t->next) {
    for (TessVertex* v : t->corner) EXPECT_TRUE(listed.count(v)) << c.what;
    EXPECT_EQ(p, t->patch);
    Vec3 centre = {0, 0, 0};
    double u = 0, v = 0;
    for (TessVertex* x : t->corner) {
      VecAdd(&centre, &centre, &x->pos);
      u += x->u / 3;
      v += x->v / 3;
    }
    VecScale(&centre, &centre, 1.0 / 3);
    EXPECT_LE(Distance(centre, SurfaceAt(p, u, v)), c.tolerance)
        << c.what << " at " << u << ", " << v;
    double a = SignedParamArea(t);
    area += a;
    absArea += fabs(a);
  }
  // clockwise in (u, v), covering the patch's parameter square exactly once; at a pole the
  // triangles with an edge on the collapsed border have no plane and are left out
  if (pole) {
    EXPECT_LT(-area, (double)c.nu * c.nv);
    EXPECT_GT(-area, (double)c.nu * c.nv - 0.25 * c.nu);
  } else {
    EXPECT_NEAR(-(double)c.nu * c.nv, area, 1e-6) << c.what;
  }
  EXPECT_NEAR(area, -absArea, 1e-9) << c.what << ": a triangle runs the other way";
  // every inner edge is used by two triangles, once in each direction; a border edge by one
  auto edges = DirectedEdges(mesh);
  for (auto& e : edges) {
    EXPECT_EQ(1, e.second) << c.what;
    bool back = edges.count({e.first.second, e.first.first}) != 0;
    if (pole && (e.first.first.second == c.nv || e.first.second.second == c.nv)) continue;
    EXPECT_EQ(!OnPatchBorder(e.first.first, e.first.second, p), back)
        << c.what << ": edge (" << e.first.first.first << ", " << e.first.first.second << ")-("
        << e.first.second.first << ", " << e.first.second.second << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UntrimmedPatches,
                         ::testing::Values(UntrimmedCase{"flat 1x1", 1, 1, 0, 0.01},
                                           UntrimmedCase{"flat 3x2", 3, 2, 0, 0.001},
                                           UntrimmedCase{"wavy 2x2 coarse", 2, 2, 1, 0.05},
                                           UntrimmedCase{"wavy 2x2", 2, 2, 1, 0.01},
                                           UntrimmedCase{"wavy 3x2 fine", 3, 2, 1, 0.001},
                                           UntrimmedCase{"dome 2x3", 2, 3, 2, 0.004},
                                           UntrimmedCase{"pole 2x2", 2, 2, 3, 0.01},
                                           UntrimmedCase{"pole 3x2 fine", 3, 2, 3, 0.002}));

TEST_F(Tessellation, AFlatOneCellPatchIsFourTrianglesAroundItsCentre) {
  SurfacePatch* p = Keep(ShapedPatch(1, 1, FlatShape));
  Mesh mesh;
  Tessellate(p, 0.01, &mesh);
  ASSERT_EQ(4, mesh.TriangleCount());
  ASSERT_EQ(5, mesh.VertexCount());
  int borders = 0;
  TessVertex* centre = nullptr;
  for (TessVertex* v = mesh.vertices; v; v = v->next) {
    if (v->flags & kTessBorder) ++borders;
    if (v->uf == 0.5f && v->vf == 0.5f) centre = v;
    EXPECT_TRUE(v->flags & kTessInside);
  }
  EXPECT_EQ(4, borders);
  ASSERT_NE(nullptr, centre);
  EXPECT_EQ(4, centre->refs) << "the four triangles";
  for (TessTriangle* t = mesh.triangles; t; t = t->next) {
    EXPECT_EQ(centre, t->corner[0]);
    // the edge along the patch border belongs to the wire, the two to the centre do not
    EXPECT_EQ(kTessEdge12, t->edges);
    EXPECT_NEAR(0, t->normal.x, 1e-12);
    EXPECT_NEAR(1, t->normal.z, 1e-12);
    EXPECT_NEAR(-1, t->d, 1e-12);
  }
}

TEST_F(Tessellation, TheToleranceFloorTakesTheDefault) {
  struct Case {
    double asked, defaultValue, used;
  } cases[] = {{0, 0.01, 0.01},  {1e-4, 0.02, 0.02}, {1.00001e-4, 0.02, 1.00001e-4},
               {-3, 0.05, 0.05}, {0, 0, 0.01},       {0, -1, 0.01},
               {0, 1e-4, 0.01},  {0.2, 0, 0.2}};
  SurfacePatch* p = Keep(ShapedPatch(1, 1, FlatShape));
  for (const Case& c : cases) {
    DefaultTessTolerance = c.defaultValue;
    Mesh mesh;
    Tessellate(p, c.asked, &mesh);
    EXPECT_DOUBLE_EQ(c.used, TessToleranceInUse()) << c.asked << " with default " << c.defaultValue;
    EXPECT_EQ(4, mesh.TriangleCount());
  }
}

TEST_F(Tessellation, RefinementStopsAtDepthFifteenOnAWildSurface) {
  // a net of random points far apart: no piece of it is within the smallest tolerance, yet the
  // tessellation ends, every grid segment split at most 2^15 times
  std::mt19937 random(7);
  SurfacePatch* p = Keep(RandomNetPatch(1, 1, &random, false));
  for (size_t k = 0; k < 16; ++k) VecScale(&p->net[k], &p->net[k], 1000);
  UpdateCurvesFromNet(p);
  Mesh mesh;
  Tessellate(p, 1.00001e-4, &mesh);
  EXPECT_NE(nullptr, mesh.triangles);
  int onLine = 0;
  for (TessVertex* v = mesh.vertices; v; v = v->next)
    if (v->vf == 0 && (v->flags & kTessOnVLine)) ++onLine;
  EXPECT_LE(onLine, (1 << 15) + 1);
  EXPECT_LE(mesh.VertexCount(), 2 * kRefineVerticesPerCell);
}

TEST_F(Tessellation, ASmoothSurfaceHasNoCreaseAndAKinkedOneSplitsItsVertices) {
  SurfacePatch* smooth = Keep(ShapedPatch(2, 1, WavyShape));
  Mesh a;
  Tessellate(smooth, 0.01, &a);
  for (TessVertex* v = a.vertices; v; v = v->next)
    EXPECT_FALSE(v->flags & (kTessCreaseU | kTessCreaseV)) << v->u << ", " << v->v;
  std::set<Param> params;
  for (TessVertex* v = a.vertices; v; v = v->next) EXPECT_TRUE(params.insert(ParamOf(v)).second);

  // a roof ridge along u = 1: the two cells slope down on either side
  SurfacePatch* ridge = Keep(NewSurfacePatch(2, 1));
  ridge->net = (Vec3*)Allocate(7 * 4 * sizeof(Vec3));
  for (int r = 0; r <= 3; ++r)
    for (int c = 0; c <= 6; ++c)
      NetPoint(ridge, r, c) = Vec3{c / 3.0, r / 3.0, c <= 3 ? c / 3.0 : 2 - c / 3.0};
  UpdateCurvesFromNet(ridge);
  Mesh b;
  Tessellate(ridge, 0.01, &b);
  int creased = 0, copies = 0;
  std::map<Param, int> atParam;
  for (TessVertex* v = b.vertices; v; v = v->next) {
    ++atParam[ParamOf(v)];
    if (v->flags & kTessCreaseU) {
      ++creased;
      EXPECT_EQ(1.0f, v->uf);
    }
  }
  for (auto& e : atParam) {
    if (e.second == 2) ++copies;
    EXPECT_LE(e.second, 2);
    if (e.second == 2) {
      EXPECT_EQ(1.0f, e.first.first) << "copies only on the ridge";
    }
  }
  EXPECT_GT(creased, 0);
  EXPECT_GT(copies, 0);
  // the triangles below u = 1 use the copies with the lower side's normal
  for (TessTriangle* t = b.triangles; t; t = t->next)
    for (TessVertex* v : t->corner) {
      if (v->uf != 1.0f) continue;
      bool lower = t->corner[0]->uf < 1 || t->corner[1]->uf < 1 || t->corner[2]->uf < 1;
      Vec3 n;
      UnpackNormal(v->normal, &n);
      EXPECT_EQ(lower, n.x > 0) << "normal " << n.x << " on the " << (lower ? "lower" : "upper")
                                << " side";
    }
}

// ---- the mesh records ----------------------------------------------------------------------

TEST_F(Tessellation, CollinearPointsMakeNoTriangleAndWindingsGiveOnePlane) {
  memset(&Tess, 0, sizeof Tess);
  Vec3 n = {0, 0, 1};
  Vec3 p0 = {0, 0, 0}, p1 = {1, 1, 1}, p2 = {2, 2, 2}, p3 = {0, 1, 3};
  TessVertex* a = NewTessVertex(0, 0, &p0, &n, kTessOnTrim);
  TessVertex* b = NewTessVertex(0.5, 0.25, &p1, &n, 0);
  TessVertex* c = NewTessVertex(1, 0.5, &p2, &n, 0);
  TessVertex* d = NewTessVertex(2, 3, &p3, &n, 0);
  EXPECT_EQ(kTessInside | kTessOnTrim | kTessOnULine | kTessOnVLine | kTessBorder, a->flags);
  EXPECT_EQ(kTessInside, b->flags) << "u = 0.5 is on no grid line";
  NewTessTriangle(a, b, c, 0);
  EXPECT_EQ(nullptr, Tess.triangles);
  EXPECT_EQ(1, a->refs);
  EXPECT_EQ(1, b->refs);
  EXPECT_EQ(1, c->refs);
  NewTessTriangle(a, b, d, 0);
  NewTessTriangle(d, b, a, 0);
  ASSERT_NE(nullptr, Tess.triangles);
  ASSERT_NE(nullptr, Tess.triangles->next);
  TessTriangle* t1 = Tess.triangles;
  TessTriangle* t2 = t1->next;
  EXPECT_EQ(t1->normal.x, t2->normal.x);
  EXPECT_EQ(t1->normal.y, t2->normal.y);
  EXPECT_EQ(t1->normal.z, t2->normal.z);
  EXPECT_EQ(t1->d, t2->d);
  EXPECT_GT(t1->normal.z, 0);
  EXPECT_EQ(3, a->refs);
  NewTessTriangle(a, nullptr, d, 0);
  EXPECT_EQ(t1, Tess.triangles) << "a missing corner makes nothing";
  FreeTessLists(Tess.triangles, nullptr);
  Tess.triangles = nullptr;
  for (TessVertex* v : {a, b, c, d}) FreeTessVertex(v);
}

// ---- scan tables -----------------------------------------------------------------------------

typedef std::vector<std::pair<double, double>> Loop;

bool InPolygon(const Loop& l, double u, double v) {
  bool in = false;
  for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
    double ui = l[i].first, vi = l[i].second, uj = l[j].first, vj = l[j].second;
    if ((vi > v) != (vj > v) && u < (uj - ui) * (v - vi) / (vj - vi) + ui) in = !in;
  }
  return in;
}

double SegmentDistance(double u, double v, double au, double av, double bu, double bv) {
  double du = bu - au, dv = bv - av, len = du * du + dv * dv;
  double t = len > 0 ? ((u - au) * du + (v - av) * dv) / len : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  double x = au + t * du - u, y = av + t * dv - v;
  return sqrt(x * x + y * y);
}

double LoopDistance(const Loop& l, double u, double v) {
  double best = 1e30;
  for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++)
    best = std::min(best, SegmentDistance(u, v, l[j].first, l[j].second, l[i].first, l[i].second));
  return best;
}

// A star-shaped loop around the centre, counter-clockwise; some points snapped to the grid
// lines (and corners) of the cells and to the scan lines.
Loop RandomLoop(std::mt19937* random, double cu, double cv, double radius) {
  std::uniform_real_distribution<double> r(0.3, 1.0), jitter(-0.2, 0.2), pick(0, 1);
  int n = 5 + (int)((*random)() % 12);
  Loop l;
  for (int k = 0; k < n; ++k) {
    double a = (k + 0.5 + jitter(*random)) * 2 * M_PI / n;
    double u = cu + radius * r(*random) * cos(a), v = cv + radius * r(*random) * sin(a);
    double s = pick(*random);
    if (s < 0.2)
      u = round(u);
    else if (s < 0.3)
      v = round(v);
    else if (s < 0.4)
      u = round(u * 128) / 128;
    else if (s < 0.45) {
      u = round(u);
      v = round(v);
    }
    l.push_back({u, v});
  }
  // drop repeated points and keep the star shape (angles increasing)
  Loop out;
  for (auto& q : l)
    if (out.empty() || out.back() != q) out.push_back(q);
  while (out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

bool IsSimpleStar(const Loop& l, double cu, double cv) {
  if (l.size() < 3) return false;
  double last = -10;
  for (auto& q : l) {
    double a = atan2(q.second - cv, q.first - cu);
    if (a < 0) a += 2 * M_PI;
    if (a <= last) return false;
    last = a;
  }
  return true;
}

TEST_F(Tessellation, ScanTablesAgreeWithPointInPolygonOnRandomLoops) {
  std::mt19937 random(20261216);
  std::uniform_real_distribution<double> at(0, 2);
  int tested = 0, loops = 0;
  for (int pass = 0; pass < 120; ++pass) {
    SurfacePatch* p = Keep(NewSurfacePatch(2, 2));
    Loop l = RandomLoop(&random, 1, 1, 0.95);
    if (!IsSimpleStar(l, 1, 1)) continue;
    bool hole = pass % 2 == 1;
    Loop ring = l;
    if (hole) std::reverse(ring.begin(), ring.end());
    AddLoop(p, ring, hole ? kLoopInverted : 0);
    ++loops;
    memset(&Tess, 0, sizeof Tess);
    Tess.patch = p;
    Tess.tableA = BuildScanTable(p, p->loops, 0);
    Tess.tableB = BuildScanTable(p, p->loops, 1);
    ASSERT_NE(nullptr, Tess.tableA);
    ASSERT_NE(nullptr, Tess.tableB);
    for (int k = 0; k < 400; ++k) {
      double u = at(random), v = at(random);
      if (k % 4 == 0) u = round(u * 128) / 128;  // on a scan line
      if (k % 8 == 1) v = round(v * 2) / 2;      // on a grid line
      if (LoopDistance(l, u, v) < 2.0 / 128) continue;
      bool kept = InPolygon(l, u, v) != hole;
      ASSERT_EQ(kept, PointInsideTrim(u, v) != 0)
          << "pass " << pass << (hole ? " hole" : " island") << " at " << u << ", " << v;
      ++tested;
    }
    FreeScanTable(Tess.tableA);
    FreeScanTable(Tess.tableB);
    memset(&Tess, 0, sizeof Tess);
  }
  EXPECT_GT(loops, 20);
  EXPECT_GT(tested, 5000);
}

TEST_F(Tessellation, ALoopAlongThePatchBorderKeepsTheInsideOfAHole) {
  SurfacePatch* p = Keep(NewSurfacePatch(2, 2));
  AddLoop(p, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  AddLoop(p, {{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}}, kLoopInverted);
  memset(&Tess, 0, sizeof Tess);
  Tess.patch = p;
  Tess.tableA = BuildScanTable(p, p->loops, 0);
  Tess.tableB = BuildScanTable(p, p->loops, 1);
  struct Case {
    double u, v;
    int inside;
  } cases[] = {{0.25, 0.25, 1}, {1, 1, 0}, {1.75, 1, 1}, {1, 0.1, 1},  {0.6, 1.4, 0},
               {0.5, 0.25, 1},  {0, 1, 1}, {2, 2, 1},    {1, 1.49, 0}, {1, 1.52, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.inside, PointInsideTrim(c.u, c.v)) << c.u << ", " << c.v;
  FreeScanTable(Tess.tableA);
  FreeScanTable(Tess.tableB);
  memset(&Tess, 0, sizeof Tess);
}

// ---- trimmed patches -----------------------------------------------------------------------

struct TrimCase {
  const char* what;
  std::vector<Loop> loops;  // counter-clockwise: kept inside; clockwise (flag): holes
  std::vector<int> holes;
  double area;  // of the kept region in (u, v)
};

class TrimmedPatches : public Tessellation, public ::testing::WithParamInterface<TrimCase> {};

bool KeptByLoops(const TrimCase& c, double u, double v) {
  bool anyOuter = false, inOuter = false;
  for (size_t k = 0; k < c.loops.size(); ++k) {
    bool hole = c.holes[k] != 0;
    bool in = InPolygon(c.loops[k], u, v);
    if (hole && in) return false;
    if (!hole) {
      anyOuter = true;
      inOuter = inOuter || in;
    }
  }
  return anyOuter ? inOuter : true;
}

TEST_P(TrimmedPatches, KeepOnlyTheTrimmedRegionOnce) {
  const TrimCase& c = GetParam();
  SurfacePatch* p = Keep(ShapedPatch(2, 2, FlatShape));
  for (size_t k = 0; k < c.loops.size(); ++k) {
    Loop ring = c.loops[k];
    AddLoop(p, ring, c.holes[k] ? kLoopInverted : 0);
  }
  Mesh mesh;
  Tessellate(p, 0.01, &mesh);
  ASSERT_NE(nullptr, mesh.triangles) << c.what;
  double area = 0;
  std::vector<const TessTriangle*> list;
  for (TessTriangle* t = mesh.triangles; t; t = t->next) {
    list.push_back(t);
    double a = SignedParamArea(t);
    area += fabs(a);
    double u = 0, v = 0;
    for (TessVertex* x : t->corner) {
      u += x->uf / 3.0;
      v += x->vf / 3.0;
      EXPECT_LT(Distance(x->pos, SurfaceAt(p, x->uf, x->vf)), 1e-5) << c.what;
    }
    EXPECT_TRUE(KeptByLoops(c, u, v)) << c.what << ": a triangle centre at " << u << ", " << v;
  }
  EXPECT_NEAR(c.area, area, 1e-4) << c.what;
  // no two triangles overlap: sampled points lie in at most one triangle
  std::mt19937 random(5);
  std::uniform_real_distribution<double> at(0, 2);
  for (int k = 0; k < 3000; ++k) {
    double u = at(random), v = at(random);
    int in = 0;
    for (const TessTriangle* t : list) {
      double s[3];
      for (int e = 0; e < 3; ++e) {
        const TessVertex* a = t->corner[e];
        const TessVertex* b = t->corner[(e + 1) % 3];
        s[e] = ((double)b->uf - a->uf) * (v - a->vf) - ((double)b->vf - a->vf) * (u - a->uf);
      }
      if ((s[0] > 1e-9 && s[1] > 1e-9 && s[2] > 1e-9) ||
          (s[0] < -1e-9 && s[1] < -1e-9 && s[2] < -1e-9))
        ++in;
    }
    EXPECT_LE(in, 1) << c.what << " at " << u << ", " << v;
    if (in == 0 && KeptByLoops(c, u, v)) {
      // a kept point away from every loop lies in a triangle
      double d = 1e30;
      for (auto& l : c.loops) d = std::min(d, LoopDistance(l, u, v));
      if (d > 0.01) ADD_FAILURE() << c.what << ": no triangle at " << u << ", " << v;
    }
  }
}

Loop Square(double u0, double v0, double u1, double v1, bool clockwise) {
  Loop l = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  if (clockwise) std::reverse(l.begin(), l.end());
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrimmedPatches,
    ::testing::Values(
        TrimCase{"hole inside one cell", {Square(0.3, 0.3, 0.7, 0.6, true)}, {1}, 4 - 0.12},
        TrimCase{"island inside one cell", {Square(1.2, 0.2, 1.8, 0.7, false)}, {0}, 0.3},
        TrimCase{"outer trim with a hole",
                 {Square(0.25, 0.25, 1.75, 1.75, false), Square(0.75, 0.75, 1.25, 1.25, true)},
                 {0, 1},
                 2.25 - 0.25},
        TrimCase{"hole on grid lines", {Square(0.5, 0, 1, 1, true)}, {1}, 3.5},
        TrimCase{
            "outer trim through a fan centre", {Square(0.25, 0.25, 1.75, 1.5, false)}, {0}, 1.875},
        TrimCase{
            "diamond through cell corners", {{{1, 0.2}, {1.8, 1}, {1, 1.8}, {0.2, 1}}}, {0}, 1.28},
        TrimCase{"triangle hole", {{{0.3, 0.4}, {1.1, 1.7}, {1.6, 0.3}}}, {1}, 4 - 0.885},
        // its corner (0.6, 0.7) lies inside a fan triangle, which the piece leaves exactly at
        // the trim node (0.6, 1) on the cell's top border
        TrimCase{"hole across four cells", {Square(0.6, 0.7, 1.4, 1.2, true)}, {1}, 4 - 0.4}));

// ---- robustness ------------------------------------------------------------------------------

struct GuardedRun {
  SurfacePatch* patch;
  Mesh* mesh;
};

void RunTessellation(void* data) {
  GuardedRun* run = (GuardedRun*)data;
  run->mesh->triangles = TessellateSurfacePoly(run->patch, 0.01, &run->mesh->vertices);
}

TEST_F(Tessellation, RandomTrimLoopsNeitherCrashNorKeepTrianglesOutside) {
  std::mt19937 random(65);
  std::uniform_real_distribution<double> size(0.001, 0.9);
  int runs = 0;
  for (int pass = 0; pass < 160; ++pass) {
    double radius = pass % 5 == 0 ? 0.002 : size(random);  // now and then a tiny loop
    Loop l = RandomLoop(&random, 1, 1, radius);
    if (!IsSimpleStar(l, 1, 1)) continue;
    bool hole = pass % 2 == 1;
    Loop ring = l;
    if (hole) std::reverse(ring.begin(), ring.end());
    SurfacePatch* p = Keep(ShapedPatch(2, 2, pass % 3 ? WavyShape : FlatShape));
    AddLoop(p, ring, hole ? kLoopInverted : 0);
    Mesh mesh;
    GuardedRun run = {p, &mesh};
    ASSERT_EQ(1, RunGuarded(RunTessellation, &run)) << "pass " << pass;
    ++runs;
    for (TessTriangle* t = mesh.triangles; t; t = t->next) {
      double u = 0, v = 0;
      for (TessVertex* x : t->corner) {
        u += x->uf / 3.0;
        v += x->vf / 3.0;
      }
      if (LoopDistance(l, u, v) < 0.01) continue;  // on the trim curve either side may hold it
      EXPECT_EQ(!hole, InPolygon(l, u, v)) << "pass " << pass << " at " << u << ", " << v;
    }
  }
  EXPECT_GE(runs, 20);
}

// ---- the tessellator ---------------------------------------------------------------------------

TEST_F(Tessellation, ATessellatorErrorIsTracedAndLeavesNoTriangle) {
  SetWindowTrace(1);
  if (GetTraceList()) SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
  memset(&Tess, 0, sizeof Tess);
  Tess.glu = NewTrimTessellator();
  ASSERT_NE(nullptr, Tess.glu);
  // two contours that cross: the tessellator would need to make a point
  Vec3 n = {0, 0, 1};
  TessVertex* v[6];
  const double at[6][2] = {{0, 0}, {1, 0}, {0.5, 1}, {0, 0.5}, {1, 0.5}, {0.5, -0.5}};
  for (int k = 0; k < 6; ++k) {
    Vec3 p = {at[k][0], at[k][1], 0};
    v[k] = NewTessVertex(at[k][0], at[k][1], &p, &n, 0);
  }
  ContourPoint a[3] = {{0, 0, 0, v[0]}, {1, 0, 0, v[1]}, {0.5, 1, 0, v[2]}};
  ContourPoint b[3] = {{0, 0.5, 0, v[3]}, {1, 0.5, 0, v[4]}, {0.5, -0.5, 0, v[5]}};
  const ContourPoint* contours[2] = {a, b};
  int32_t counts[2] = {3, 3};
  FeedTessContours(contours, counts, 2);
  std::vector<std::string> lines = TraceWindowLines();
  bool traced = false;
  for (auto& l : lines)
    if (l.find("Tesselation error: ") == 0) traced = true;
  EXPECT_TRUE(traced);
  EXPECT_EQ(1, TessTraceOn);
  // every triangle made has all its corners
  for (TessTriangle* t = Tess.triangles; t; t = t->next)
    for (TessVertex* x : t->corner) EXPECT_NE(nullptr, x);
  DeleteTrimTessellator(Tess.glu);
  FreeTessLists(Tess.triangles, nullptr);
  for (TessVertex* x : v) FreeTessVertex(x);
  memset(&Tess, 0, sizeof Tess);
  TessTraceOn = 0;
  SetWindowTrace(0);
}

TEST_F(Tessellation, FreeingAMeshLeavesNoBlock) {
  SurfacePatch* p = Keep(ShapedPatch(2, 2, WavyShape));
  AddLoop(p, Square(0.6, 0.7, 1.4, 1.2, true), kLoopInverted);
  int blocks = LiveBlocks();
  POLY* face = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  TessVertex* vertices = nullptr;
  TessTriangle* triangles = TessellateSurfacePoly(p, 0.01, &vertices);
  ASSERT_NE(nullptr, triangles);
  ASSERT_EQ(1, SetSurfaceMesh(face, triangles, vertices));
  EXPECT_EQ(1, MeshFaceCount());
  ASSERT_EQ(1, SetSurfaceMesh(face, nullptr, nullptr));
  EXPECT_EQ(0, MeshFaceCount());
  EXPECT_EQ(nullptr, face->surface->vertices);
  FreeSurfaceData(face);
  DeletePoly(face);
  EXPECT_EQ(blocks, LiveBlocks());
}

TEST_F(Tessellation, MeshRecordsComeZeroedFromChunksThatGoWhenTheLastRecordGoes) {
  int blocks = LiveBlocks();
  std::vector<TessVertex*> vertices;
  std::vector<TessTriangle*> triangles;
  for (int k = 0; k < 3000; ++k) {  // more than one chunk of each kind
    TessVertex* v = AllocTessVertex();
    TessTriangle* t = AllocTessTriangle();
    ASSERT_NE(nullptr, v);
    ASSERT_NE(nullptr, t);
    v->u = k;
    v->refs = 7;
    t->d = k;
    t->corner[0] = v;
    vertices.push_back(v);
    triangles.push_back(t);
  }
  EXPECT_LT(blocks, LiveBlocks());
  EXPECT_GT(blocks + 40, LiveBlocks());  // chunks, not a block a record
  for (size_t k = 0; k < vertices.size(); k += 2) {
    FreeTessVertex(vertices[k]);
    FreeTessTriangle(triangles[k]);
  }
  std::set<const void*> kept;
  for (size_t k = 1; k < vertices.size(); k += 2) {
    EXPECT_EQ((double)k, vertices[k]->u);  // the records still in use keep their values
    EXPECT_EQ((double)k, triangles[k]->d);
    kept.insert(vertices[k]);
    kept.insert(triangles[k]);
  }
  for (size_t k = 0; k < vertices.size(); k += 2) {
    vertices[k] = AllocTessVertex();
    triangles[k] = AllocTessTriangle();
    EXPECT_EQ(0u, kept.count(vertices[k]));
    EXPECT_EQ(0u, kept.count(triangles[k]));
    EXPECT_EQ(0, vertices[k]->refs);  // a reused record comes zeroed
    EXPECT_EQ(nullptr, triangles[k]->corner[0]);
  }
  for (size_t k = 0; k < vertices.size(); ++k) {
    FreeTessVertex(vertices[k]);
    FreeTessTriangle(triangles[k]);
  }
  FreeTessVertex(nullptr);
  EXPECT_EQ(blocks, LiveBlocks());
}

}  // namespace
