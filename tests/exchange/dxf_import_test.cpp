// Reading drawings: the file kinds and the tolerance setting, faces clustered onto shared planes
// (boxes, cylinders, a terrain-like mesh, noise within the tolerance, any order), vertices fitted
// onto their planes, triangles connected into polygons with holes, lines strung into polylines
// and joined, the plane fitting of polygons, and whole drawings written through the DXF
// library's writer and read back into a new model.
#include "exchange/dxf/dxf_import.h"
#include "exchange/exchange.h"
#include "colour/colour.h"
#include "textures/textures.h"
#include "tests/model/model_test_env.h"

#include <math.h>

#include <algorithm>
#include <random>
#include <set>

using namespace model_test;

namespace {

std::string DxfStrings() {
  std::string s = StringSource();
  for (int n = 3601; n <= 3609; ++n)
    s += std::to_string(n) + " \"m" + std::to_string(n) +
         (n == 3607 ? " %1" : n == 3609 ? " %1 %2" : "") + "\"\n";
  return s;
}

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(DxfStrings()));

DxfFaceRecord Face(Vec3 a, Vec3 b, Vec3 c, int32_t material = 7) {
  DxfFaceRecord f = {};
  const Vec3 p[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    f.corner[i][0] = p[i].x;
    f.corner[i][1] = p[i].y;
    f.corner[i][2] = p[i].z;
  }
  f.material = material;
  f.trueColour = -1;
  return f;
}

DxfLineRecord Line(Vec3 a, Vec3 b, int32_t entity) {
  DxfLineRecord l = {};
  l.from[0] = a.x, l.from[1] = a.y, l.from[2] = a.z;
  l.to[0] = b.x, l.to[1] = b.y, l.to[2] = b.z;
  l.entity = entity;
  return l;
}

// The two triangles of a quad a b c d.
void Quad(std::vector<DxfFaceRecord>* faces, Vec3 a, Vec3 b, Vec3 c, Vec3 d, int32_t material = 7) {
  faces->push_back(Face(a, b, c, material));
  faces->push_back(Face(a, c, d, material));
}

std::vector<DxfFaceRecord> Box(double x, double y, double z) {
  std::vector<DxfFaceRecord> f;
  Vec3 p[8] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0},
               {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
  Quad(&f, p[0], p[3], p[2], p[1]);
  Quad(&f, p[4], p[5], p[6], p[7]);
  Quad(&f, p[0], p[1], p[5], p[4]);
  Quad(&f, p[1], p[2], p[6], p[5]);
  Quad(&f, p[2], p[3], p[7], p[6]);
  Quad(&f, p[3], p[0], p[4], p[7]);
  return f;
}

std::vector<DxfFaceRecord> Cylinder(int sides, double r, double h) {
  std::vector<DxfFaceRecord> f;
  for (int i = 0; i < sides; ++i) {
    double a0 = 2 * M_PI * i / sides, a1 = 2 * M_PI * (i + 1) / sides;
    Vec3 b0 = {r * cos(a0), r * sin(a0), 0}, b1 = {r * cos(a1), r * sin(a1), 0};
    Vec3 t0 = {b0.x, b0.y, h}, t1 = {b1.x, b1.y, h};
    Quad(&f, b0, b1, t1, t0);
    f.push_back(Face({0, 0, 0}, b1, b0));
    f.push_back(Face({0, 0, h}, t0, t1));
  }
  return f;
}

// A terrain-like mesh of n x n cells whose heights follow four tilted planes, one over each
// quarter (the slopes change at the grid lines x = 4 and y = 4).
std::vector<DxfFaceRecord> Terrain(int n) {
  std::vector<DxfFaceRecord> f;
  auto height = [](int i, int j) {
    return (i <= 4 ? 0.5 * i : 2.0 + 0.25 * (i - 4)) + (j <= 4 ? 0.0 : 0.3 * (j - 4));
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      Vec3 a = {(double)i, (double)j, height(i, j)}, b = {(double)i + 1, (double)j, height(i + 1, j)};
      Vec3 c = {(double)i + 1, (double)j + 1, height(i + 1, j + 1)},
           d = {(double)i, (double)j + 1, height(i, j + 1)};
      Quad(&f, a, b, c, d);
    }
  return f;
}

// A flat square of n x n cells at height z with corner noise below the tolerance.
std::vector<DxfFaceRecord> NoisyFloor(int n, double z, double noise, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(-noise, noise);
  std::vector<std::vector<Vec3>> grid(n + 1, std::vector<Vec3>(n + 1));
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) grid[i][j] = Vec3{(double)i, (double)j, z + jitter(random)};
  std::vector<DxfFaceRecord> f;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      Quad(&f, grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]);
  return f;
}

class DxfImport : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    Dxf.eps = 1e-4;
    Dxf.relTol = 0;
    Dxf.errorCount = 0;
    Dxf.colours = nullptr;
    Dxf.colourCount = Dxf.surfaceCount = 0;
    Dxf.total = 0;
  }
  // The faces through the face import, on their planes.
  std::vector<POLY*> Import(const std::vector<DxfFaceRecord>& records) {
    EXPECT_EQ(1, BeginDxfFaces());
    std::vector<POLY*> faces;
    for (const DxfFaceRecord& r : records)
      if (POLY* p = MakeDxfFace(&r)) faces.push_back(p);
    ResolveProvisionalFaces();
    FitDxfVertices();
    CollectDxfPlanes();
    ReplaneProvisionalFaces(&faces);
    return faces;
  }
  static std::set<PLANE*> PlanesOf(const std::vector<POLY*>& faces) {
    std::set<PLANE*> planes;
    for (POLY* p : faces) planes.insert(p->plane);
    return planes;
  }
  // The largest distance of a vertex from its polygon's plane.
  static double WorstDistance(const std::vector<POLY*>& faces) {
    double worst = 0;
    for (POLY* p : faces) {
      const PlaneEq& e = p->plane->eq;
      for (EDGE* c = p->edges; c; c = c->next)
        worst = std::max(worst, fabs(e.a * c->point->pos.x + e.b * c->point->pos.y +
                                     e.c * c->point->pos.z + e.d));
    }
    return worst;
  }
  void TearDown() override {
    EndDxfFaces();
    ModelTest::TearDown();
  }
};

TEST_F(DxfImport, FileKindsByTheirExtensionInAnyCase) {
  const struct {
    const char* name;
    int kind;
  } cases[] = {{"a.dxf", 1},  {"C:\\d\\A.DXF", 1}, {"b.Dwg", 2},       {"plan", 0},
               {"plan.bak", 0}, {"dir.dxf\\plan", 0}, {"plan.dxf.txt", 0}, {nullptr, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.kind, DxfFileKind(c.name)) << (c.name ? c.name : "null");
}

TEST_F(DxfImport, TheToleranceIsRaisedToItsLeastValue) {
  const struct {
    double set, eps;
  } cases[] = {{0, 1e-6}, {-1, 1e-6}, {1e-7, 1e-6}, {1e-6, 1e-6}, {2e-6, 2e-6}, {0.001, 0.001}};
  double kept = DxfTolerance.Get();
  for (const auto& c : cases) {
    DxfTolerance.Set(c.set);
    ReadDxfSettings();
    EXPECT_DOUBLE_EQ(c.eps, Dxf.eps) << c.set;
    EXPECT_EQ(0, Dxf.relTolSetting);
  }
  DxfTolerance.Set(kept);
  ReadDxfSettings();
}

TEST_F(DxfImport, FacesOfOnePlaneShareItAndOtherPlanesStayApart) {
  const struct {
    const char* what;
    std::vector<DxfFaceRecord> faces;
    size_t planes;
  } cases[] = {
      {"box", Box(2, 3, 1), 6},
      {"long thin box", Box(40, 0.3, 0.2), 6},
      {"cylinder of 12 sides", Cylinder(12, 1.5, 2), 14},
      {"cylinder of 40 sides", Cylinder(40, 3, 1), 42},
      {"terrain of 8 x 8 cells", Terrain(8), 4},
      {"noisy floor", NoisyFloor(6, 1.5, 2e-5, 7), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    ResetModelGlobals();
    std::vector<POLY*> faces = Import(c.faces);
    EXPECT_EQ(c.faces.size(), faces.size());
    EXPECT_EQ(c.planes, PlanesOf(faces).size());
    EXPECT_LT(WorstDistance(faces), Dxf.eps);
    EndDxfFaces();
  }
}

TEST_F(DxfImport, ThePlanesDoNotDependOnTheOrderOfTheFaces) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::vector<DxfFaceRecord> records = Cylinder(16, 2, 1.5);
    std::vector<DxfFaceRecord> more = Box(1, 1, 1);
    for (DxfFaceRecord& r : more)
      for (auto& corner : r.corner) corner[0] += 10;
    records.insert(records.end(), more.begin(), more.end());
    std::shuffle(records.begin(), records.end(), std::mt19937(seed));
    ResetModel();
    ResetModelGlobals();
    std::vector<POLY*> faces = Import(records);
    std::set<std::vector<long>> equations;
    for (PLANE* p : PlanesOf(faces))
      equations.insert({lround(p->eq.a * 1e4), lround(p->eq.b * 1e4), lround(p->eq.c * 1e4),
                        lround(p->eq.d * 1e4)});
    EXPECT_EQ(23u, equations.size()) << "16 sides, the box's 6 faces and one top: the bottoms share z = 0";
    EXPECT_LT(WorstDistance(faces), Dxf.eps);
    EndDxfFaces();
  }
}

TEST_F(DxfImport, CornersWithinTheToleranceShareOneVertex) {
  std::vector<DxfFaceRecord> records = {Face({0, 0, 0}, {1, 0, 0}, {1, 1, 0}),
                                        Face({0, 0, 0.00003}, {1.00004, 1, 0}, {0, 1, 0})};
  std::vector<POLY*> faces = Import(records);
  ASSERT_EQ(2u, faces.size());
  EXPECT_EQ(faces[0]->plane, faces[1]->plane);
  EXPECT_EQ(faces[0]->edges->point, faces[1]->edges->point);
  EXPECT_EQ(faces[0]->edges->next->next->point, faces[1]->edges->next->point);
  EXPECT_EQ(BasePlane, faces[0]->plane) << "z = 0 is the base plane";
  EXPECT_EQ(0, faces[0]->edges->point->pos.z);
}

TEST_F(DxfImport, AVertexOfThreePerpendicularFacesEndsAtTheirCorner) {
  // three faces meeting near (1, 1, 1), each slightly off the exact corner
  std::vector<DxfFaceRecord> records = {Face({1, 1, 1.00003}, {0, 1, 1}, {1, 0, 1}),
                                        Face({1, 1, 1.00003}, {1, 0, 1}, {1, 0, 0}),
                                        Face({1, 1, 1.00003}, {1, 1, 0}, {0, 1, 0})};
  std::vector<POLY*> faces = Import(records);
  ASSERT_EQ(3u, faces.size());
  EXPECT_EQ(3u, PlanesOf(faces).size());
  Vec3 corner = faces[0]->edges->point->pos;
  EXPECT_LT(WorstDistance(faces), 1e-9);
  EXPECT_NEAR(1, corner.x, 1e-4);
  EXPECT_NEAR(1, corner.y, 1e-4);
  EXPECT_NEAR(1, corner.z, 1e-4);
}

TEST_F(DxfImport, DegenerateFacesAreDroppedAndSliversFindTheirNeighboursPlane) {
  std::vector<DxfFaceRecord> records;
  Quad(&records, {0, 0, 2}, {4, 0, 2}, {4, 4, 2}, {0, 4, 2});
  records.push_back(Face({0, 0, 2}, {0, 0, 2}, {1, 1, 2}));     // two corners the same
  records.push_back(Face({0, 0, 0}, {1, 1, 1}, {2, 2, 2}));     // collinear
  records.push_back(Face({0, 0, 2}, {4, 0, 2}, {2, 0.000005, 2}));  // a sliver on the edge
  std::vector<POLY*> faces = Import(records);
  ASSERT_EQ(3u, faces.size());
  EXPECT_EQ(1u, PlanesOf(faces).size());
  EXPECT_LT(WorstDistance(faces), Dxf.eps);
}

// The polygons a connection leaves: their corner counts, with the corner counts of their holes.
std::multiset<std::vector<int>> Shapes(const std::vector<POLY*>& polys) {
  std::multiset<std::vector<int>> shapes;
  for (POLY* p : polys) {
    std::vector<int> shape = {p->count};
    for (POLY* h = p->chain; h; h = NextSiblingPoly(h)) shape.push_back(h->count);
    shapes.insert(shape);
  }
  return shapes;
}

TEST_F(DxfImport, TrianglesConnectIntoTheOutlinesOfTheirPlane) {
  std::vector<DxfFaceRecord> square, rectangle, shape, ring, twice, colours, opposite;
  Quad(&square, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  rectangle = {Face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), Face({1, 0, 0}, {2, 1, 0}, {0, 1, 0}),
               Face({1, 0, 0}, {2, 0, 0}, {2, 1, 0})};
  // an L of three unit squares
  Quad(&shape, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1});
  Quad(&shape, {1, 0, 1}, {2, 0, 1}, {2, 1, 1}, {1, 1, 1});
  Quad(&shape, {0, 1, 1}, {1, 1, 1}, {1, 2, 1}, {0, 2, 1});
  // a 3 x 3 square without its middle cell
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != 1 || j != 1)
        Quad(&ring, {(double)i, (double)j, 0}, {i + 1.0, (double)j, 0}, {i + 1.0, j + 1.0, 0},
             {(double)i, j + 1.0, 0});
  twice = {Face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), Face({0, 0, 0}, {1, 0, 0}, {0, 1, 0})};
  colours = {Face({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 1), Face({0, 0, 0}, {1, 1, 0}, {0, 1, 0}, 2)};
  opposite = {Face({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), Face({0, 0, 0}, {0, 1, 0}, {1, 1, 0})};
  const struct {
    const char* what;
    std::vector<DxfFaceRecord> faces;
    std::multiset<std::vector<int>> shapes;
  } cases[] = {
      {"square", square, {{4}}},
      {"rectangle in three", rectangle, {{4}}},
      {"L-shape", shape, {{6}}},
      {"square with a hole", ring, {{4, 4}}},
      {"the same triangle twice", twice, {{3}}},
      {"two colours", colours, {{3}, {3}}},
      {"opposite windings", opposite, {{4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel();
    ResetModelGlobals();
    std::vector<POLY*> faces = Import(c.faces);
    // the colour table is not read here: each material number is its own shade
    for (size_t i = 0; i < faces.size(); ++i) faces[i]->shade = (int16_t)c.faces[i].material;
    EndDxfFaces();
    ConnectDxfTriangles(&faces);
    EXPECT_EQ(c.shapes, Shapes(faces));
    for (POLY* p : faces) EXPECT_TRUE(p->attr & kPolyClosed);
  }
}

// The polylines of a list of line records, before or after joining.
std::vector<POLY*> Polylines(const std::vector<DxfLineRecord>& records, bool join) {
  EXPECT_EQ(1, BeginDxfFaces());
  std::vector<POLY*> lines;
  DxfChain chain;
  chain.entity = 0;
  DxfPlaneFit fit = {0, {0, 0, 0, 0}};
  auto finish = [&](DxfChain* done) {
    if (done->points.empty()) return;
    if (POLY* p = MakeDxfPolyline(done, &fit)) lines.push_back(p);
    fit.known = 0;
  };
  for (const DxfLineRecord& r : records) {
    DxfChain done = ChainDxfLine(&r, &chain, &fit);
    finish(&done);
  }
  finish(&chain);
  if (join) JoinDxfPolylines(&lines);
  EndDxfFaces();
  return lines;
}

std::multiset<int> Counts(const std::vector<POLY*>& lines) {
  std::multiset<int> counts;
  for (POLY* p : lines) counts.insert(p->count);
  return counts;
}

TEST_F(DxfImport, LinesBecomePolylinesAndMeetingPolylinesAreJoined) {
  std::vector<DxfLineRecord> straight = {Line({0, 0, 0}, {1, 0, 0}, 5), Line({1, 0, 0}, {2, 0, 0}, 5),
                                         Line({2, 0, 0}, {3, 0, 0}, 5)};
  std::vector<DxfLineRecord> bent = {Line({0, 0, 0}, {1, 0, 0}, 5), Line({1, 0, 0}, {1, 1, 0}, 5),
                                     Line({1, 1, 0}, {0, 1, 0}, 5)};
  std::vector<DxfLineRecord> zero = {Line({0, 0, 0}, {0.00001, 0, 0}, 5)};
  std::vector<DxfLineRecord> entities = {Line({0, 0, 0}, {1, 0, 0}, 5), Line({1, 0, 0}, {1, 1, 0}, 6),
                                         Line({5, 5, 0}, {6, 5, 0}, 7)};
  std::vector<DxfLineRecord> twisted = {Line({0, 0, 0}, {1, 0, 0}, 5), Line({1, 0, 0}, {1, 1, 0}, 5),
                                        Line({1, 1, 0}, {1, 1, 1}, 5)};
  const struct {
    const char* what;
    std::vector<DxfLineRecord> lines;
    std::multiset<int> before, after;
  } cases[] = {
      {"three collinear segments", straight, {2, 2, 2}, {4}},
      {"a bent line of one entity", bent, {4}, {4}},
      {"a line of zero length", zero, {}, {}},
      {"entities meeting end to end", entities, {2, 2, 2}, {3, 2}},
      {"a line leaving its plane", twisted, {3, 2}, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.before, Counts(Polylines(c.lines, false)));
    std::vector<POLY*> joined = Polylines(c.lines, true);
    EXPECT_EQ(c.after, Counts(joined));
    for (POLY* p : joined) EXPECT_TRUE(p->attr & kPolyCnstr);
  }
}

TEST_F(DxfImport, PolylinesLieOnTheirPlane) {
  std::vector<POLY*> flat = Polylines({Line({0, 0, 0}, {1, 0, 0}, 5), Line({1, 0, 0}, {1, 1, 0}, 5)}, false);
  ASSERT_EQ(1u, flat.size());
  EXPECT_EQ(BasePlane, flat[0]->plane);
  std::vector<POLY*> wall = Polylines({Line({0, 2, 0}, {1, 2, 0}, 5), Line({1, 2, 0}, {1, 2, 1}, 5)}, false);
  ASSERT_EQ(1u, wall.size());
  EXPECT_NEAR(1, fabs(wall[0]->plane->eq.b), 1e-12);
  EXPECT_NEAR(2, fabs(wall[0]->plane->eq.d), 1e-12);
  std::vector<POLY*> lifted = Polylines({Line({0, 0, 1}, {1, 0, 2}, 5)}, false);
  ASSERT_EQ(1u, lifted.size());
  EXPECT_EQ(HyperPlane, lifted[0]->plane);
}

TEST_F(DxfImport, APolygonFitsItsPlaneWithinTheTolerance) {
  // the fitted plane shares a lifted corner's height out: the farthest vertex is three eighths
  // of the lift off, so a lift of up to 8/3 of the tolerance still fits
  const struct {
    double lift;
    int fits;
  } cases[] = {{0, 1}, {0.5, 1}, {2, 1}, {2.6, 1}, {2.75, 0}, {8, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lift);
    POLY* p = MakePoly({{0, 0, 3}, {1, 0, 3}, {1, 1, 3 + c.lift * Dxf.eps}, {0, 1, 3}});
    PlaneEq eq = {9, 9, 9, 9};
    EXPECT_EQ(c.fits, FitPolyPlaneWithin(p, &eq));
    if (c.fits) {
      EXPECT_NEAR(1, fabs(eq.c), 1e-6);
      EXPECT_NEAR(-3, eq.d * eq.c, 1e-3);
    } else {
      EXPECT_EQ(9, eq.a);
    }
  }
  EXPECT_EQ(0, FitPolyPlaneWithin(MakePoly({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), nullptr));
}

// ---- whole drawings --------------------------------------------------------------------------------

// A drawing written through the DXF library's own writer: the faces and the lines given.
void WriteDrawing(const std::string& path, const std::vector<DxfFaceRecord>& faces,
                  const std::vector<DxfLineRecord>& lines) {
  DxfIdeatorParams(nullptr, 0);
  ASSERT_NE(0, DxfWriteInit(path.c_str(), 1));
  ASSERT_NE(0, DxfStartBlocks());
  double base[3] = {0, 0, 0};
  ASSERT_NE(0, DxfWriteBlock(base, 0));
  for (const DxfFaceRecord& f : faces) {
    DxfTriangleRecord t = {};
    memcpy(t.corner, f.corner, sizeof t.corner);
    t.edgeCode = 3;
    ASSERT_NE(0, DxfWriteTriangle(&t));
  }
  for (const DxfLineRecord& l : lines) {
    DxfLine3DRecord r = {};
    memcpy(r.from, l.from, sizeof r.from);
    memcpy(r.to, l.to, sizeof r.to);
    ASSERT_NE(0, DxfWriteLine3D(&r));
  }
  ASSERT_NE(0, DxfEndBlocks());
  ASSERT_NE(0, DxfWriteEnd());
}

int CountPolys(Node* node, int* lines) {
  int n = 0;
  for (Node* c = node->child; c; c = NextSibling(c)) n += CountPolys(c, lines);
  if (POLY** chain = PolyChainOf(node))
    for (POLY* p = *chain; p; p = NextSiblingPoly(p)) {
      ++n;
      if (p->attr & kPolyCnstr) ++*lines;
    }
  return n;
}

TEST_F(DxfImport, DrawingsOpenedFromTheCommandLineBecomeOneObject) {
  ScratchFolder scratch;
  std::vector<DxfLineRecord> outline = {Line({0, 0, 0}, {4, 0, 0}, 1), Line({4, 0, 0}, {4, 3, 0}, 1),
                                        Line({4, 3, 0}, {0, 3, 0}, 1)};
  const struct {
    const char* name;
    std::vector<DxfFaceRecord> faces;
    std::vector<DxfLineRecord> lines;
    int polygons, polylines;
  } cases[] = {
      {"box.dxf", Box(2, 3, 1), {}, 6, 0},
      {"outline.dxf", {}, outline, 1, 1},
      {"both.DXF", Box(1, 1, 1), outline, 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = scratch.File(c.name);
    WriteDrawing(path, c.faces, c.lines);
    ResetModel();
    ResetModelGlobals();
    BoxRecorder boxes;
    ASSERT_EQ(1, LoadDxfDrawing(path.c_str(), 1));
    EXPECT_TRUE(boxes.boxes.empty());
    int lines = 0;
    EXPECT_EQ(c.polygons, CountPolys(&ModelHead, &lines));
    EXPECT_EQ(c.polylines, lines);
    EXPECT_EQ(0, DxfHeldBlocks());
  }
}

TEST_F(DxfImport, RefusedAndUnreadableDrawingsLeaveTheModelAlone) {
  ScratchFolder scratch;
  std::string damaged = scratch.File("damaged.dxf");
  FILE* f = fopen(damaged.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  fputs("0\nSECTION\n2\nENTITIES\n0\n3DFACE\n10\nnot a number", f);
  fclose(f);
  std::string older(4096, '\0');
  older.replace(0, 6, "AC1009");  // a DWG drawing of a release the library does not read
  WriteWholeFile(scratch.File("older.dwg"), older);
  const struct {
    std::string name;
    std::string box;
  } cases[] = {
      {scratch.File("plan.dwg"), "m3607 " + scratch.File("plan.dwg")},
      {scratch.File("older.dwg"), "m3609 " + scratch.File("older.dwg") + " R11/R12"},
      {scratch.File("plan.bak"), "m3608"},
      {scratch.File("plan"), "m3608"},
      {scratch.File("missing.dxf"), "m3607 " + scratch.File("missing.dxf")},
  };
  POLY* kept = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  (void)kept;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t vertices = LiveCounters[kCountVrtx];
    BoxRecorder boxes;
    EXPECT_EQ(0, LoadDxfDrawing(c.name.c_str(), 0));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(c.box, boxes.boxes[0].text);
    EXPECT_EQ(vertices, LiveCounters[kCountVrtx]);
  }
  BoxRecorder boxes;
  EXPECT_EQ(0, LoadDxfDrawing(damaged.c_str(), 0));
  EXPECT_EQ(0, DxfHeldBlocks());
}

}  // namespace

namespace {

// Face colours come from the colour table the library returned; a colour number beyond the
// count the library reported (or below 0) takes the default colour 7 and reads nothing beyond,
// and a surface entry beyond the surface-name table takes the default surface.
TEST_F(DxfImport, ColourNumbersBeyondTheReportedTableTakeTheDefaultColour) {
  std::vector<DxfColourEntry> table(256);
  for (int i = 0; i < 256; ++i) table[i].colourCode = 0x10000 + 37 * i;
  // the table is taken as if the library had reported ten entries
  Dxf.colours = table.data();
  Dxf.colourCount = 10;
  Dxf.surfaceNames = nullptr;
  Dxf.surfaceCount = 0;
  const struct {
    int32_t material;
    int entry;
  } cases[] = {{1, 1}, {3, 3}, {7, 7}, {9, 9}, {10, 7}, {100, 7}, {250, 7}, {-4, 7}, {1023, 7}};
  int defaultSurface = GetSurfaceIdByName(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.material);
    DxfFaceRecord f = Face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, c.material);
    int code = -1, surface = -1, flag = -1;
    DxfFaceColour(&f, &code, &surface, &flag);
    int expected = (int)FlipCodeLightness((ColorCode)table[c.entry].colourCode);
    EXPECT_EQ(expected < 0 ? 0 : expected, code);
    EXPECT_EQ(defaultSurface, surface);
    EXPECT_EQ(0, flag);
  }
  // a surface face beyond the surface-name table: the default surface, its own colour code
  DxfFaceRecord f = Face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kDxfSurfaceMaterial + 5);
  f.colourCode = -(0x10000 + 74);
  int code = -1, surface = -1, flag = -1;
  DxfFaceColour(&f, &code, &surface, &flag);
  EXPECT_EQ(defaultSurface, surface);
  EXPECT_EQ((int)FlipCodeLightness((ColorCode)(0x10000 + 74)), code);
  EXPECT_EQ(1, flag) << "a negative code takes the opposite lightness";
  Dxf.colours = nullptr;
  Dxf.colourCount = 0;
}

}  // namespace
