// Writing drawings: the records handed to the DXF library (surface references grouped by shade
// and plane, edge codes of triangulated polygons, 3D lines in the model or flattened into the
// working plane, terrain triangles), the export box, the selection against the whole depth
// list, refused names with their messages, a failed write that keeps the file there, and the
// drawing read back through the library's reader as the same faces.
#include "exchange/dxf/dxf_export.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/exchange.h"
#include "colour/colour.h"
#include "panels/panel_config.h"
#include "textures/textures.h"
#include "tests/exchange/drawing_read_back.h"
#include "tests/model/model_test_env.h"
#include "tests/terrain/small_terrain.h"

#include <math.h>

#include <algorithm>

using namespace model_test;

namespace {

std::string Texts() {
  std::string s = StringSource();
  for (int n = 3601; n <= 3609; ++n)
    s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  s += "9018 \"m9018 %1\"\n";
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

struct Seen {
  std::vector<DxfTriangleRecord> triangles;
  std::vector<DxfLine3DRecord> lines;
  std::vector<DxfSurfaceRecord> refs;
  std::string order;  // one letter a record: S, T, L
};
Seen* Watching = nullptr;

void Watch(int kind, const void* record) {
  Watching->order += (char)kind;
  if (kind == 'T') Watching->triangles.push_back(*static_cast<const DxfTriangleRecord*>(record));
  if (kind == 'L') Watching->lines.push_back(*static_cast<const DxfLine3DRecord*>(record));
  if (kind == 'S') Watching->refs.push_back(*static_cast<const DxfSurfaceRecord*>(record));
}

const int kTextured = 7;  // a surface of the library that is not the default one

class DxfExportTest : public PlaneHashTest {
 protected:
  void SetUp() override {
    PlaneHashTest::SetUp();
    for (int i = 0; i < 6; ++i) {
      memset(&shades[i], 0, sizeof shades[i]);
      shades[i].flags = kColorUsed;
      shades[i].code = (int16_t)(400 + 20 * i + 3);
      shades[i].texture = GetDefSurfaceIndex();
    }
    shades[2].texture = kTextured;
    ShadeTable = shades;
    ShadeEntries = 6;
    Watching = &seen;
    DxfExportWatch = Watch;
    params = DxfExportParams{1, 0, 0, 1.0, {0, 0, 0}, {0, 0, 0}};
    Dxf.lineColour = -1;
  }
  void TearDown() override {
    DxfExportWatch = nullptr;
    Watching = nullptr;
    ClearDepthList();
    ShadeTable = nullptr;
    ShadeEntries = 0;
    PlaneHashTest::TearDown();
  }
  // The polygons as the depth list, in this order.
  void Depth(std::initializer_list<POLY*> polys) {
    for (POLY* p : polys) AppendDepthList(p);
  }
  int Save(const char* file = "drawing.dxf") {
    seen = Seen();
    BoxRecorder boxes;
    int ok = SaveDxfWith(scratch.File(file).c_str(), &params);
    shown.clear();
    for (const RecordedBox& b : boxes.boxes) shown.push_back(b.caption + "|" + b.text);
    return ok;
  }
  static POLY* Square(double x0, double z, int shade) {
    return ShadedFace({{x0, 0, z}, {x0 + 1, 0, z}, {x0 + 1, 1, z}, {x0, 1, z}}, shade);
  }

  SHADE_ENTRY shades[6];
  Seen seen;
  DxfExportParams params;
  ScratchFolder scratch;
  std::vector<std::string> shown;
};

// Surface references: one before a run of polygons of one shade on one plane; another plane
// starts a new one unless the shade's surface is the default one; another shade always does.
TEST_F(DxfExportTest, SurfaceReferencesGroupPolygonsByShadeAndPlane) {
  const struct {
    const char* what;
    int shade;
    const char* order;
  } cases[] = {
      {"default surface: one reference for both planes", 1, "STTTTTT"},
      {"a texture: a new reference on the other plane", 2, "STTTTSTT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Depth({Square(0, 0, c.shade), Square(1, 0, c.shade), Square(0, 3, c.shade)});
    // the two squares side by side at z = 0 share their plane
    ASSERT_EQ(1, Save());
    EXPECT_EQ(c.order, seen.order);
    EXPECT_EQ(6u, seen.triangles.size());
    const int texture = c.shade == 2 ? kTextured : GetDefSurfaceIndex();
    for (const DxfSurfaceRecord& r : seen.refs) {
      EXPECT_EQ(1, r.one);
      EXPECT_EQ(texture, r.texture);
      EXPECT_DOUBLE_EQ(1, r.normal[2] * r.normal[2]);
    }
    for (const DxfTriangleRecord& t : seen.triangles) {
      EXPECT_EQ((int16_t)FlipCodeLightness(shades[c.shade].code), t.colour);
      EXPECT_EQ(t.colour, t.colour2);
      EXPECT_EQ(texture, t.surface);
    }
    TearDown();
    SetUp();
  }
  // another shade starts a new group at once
  Depth({Square(0, 0, 1), Square(1, 0, 3)});
  ASSERT_EQ(1, Save());
  EXPECT_EQ("STTSTT", seen.order);
}

// The first triangle of a polygon carries edge code 3, its further ones 4; terrain triangles 2.
TEST_F(DxfExportTest, EdgeCodesMarkEachPolygonsFirstTriangle) {
  const struct {
    const char* what;
    std::vector<Vec3> points;
    std::string codes;
  } cases[] = {
      {"triangle", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, "3"},
      {"square", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, "34"},
      {"pentagon", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}}, "344"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    POLY* p = MakePoly({});
    EdgeCursor cells = StartEdges(p);
    for (const Vec3& v : c.points) AppendNewVertex(&cells)->point->pos = v;
    p->attr |= kPolyClosed;
    p->shade = 1;
    ASSERT_EQ(0, FitPolyPlane(p, 0));
    Depth({p, Square(5, 0, 1)});
    ASSERT_EQ(1, Save());
    std::string codes;
    for (const DxfTriangleRecord& t : seen.triangles) codes += (char)('0' + t.edgeCode);
    EXPECT_EQ(c.codes + "34", codes);
    TearDown();
    SetUp();
  }
}

// Lines: every edge of a closed polygon and of its holes, in the model; in 2D mode no triangles
// and only lines in the working plane's frame (z 0), mirrored by "Invert projection".
TEST_F(DxfExportTest, LinesInTheModelOrFlattenedIntoTheWorkingPlane) {
  // a wall square in the plane y = 2, the working plane
  POLY* wall = ShadedFace({{0, 2, 0}, {3, 2, 0}, {3, 2, 2}, {0, 2, 2}}, 1);
  CurPlane = wall->plane;
  Depth({wall});
  const struct {
    const char* what;
    uint8_t flags;
    size_t triangles;
  } cases[] = {
      {"lines in the model", kDxfWithLines, 2},
      {"2D", kDxfWithLines | kDxf2DMode, 0},
      {"2D inverted", kDxfWithLines | kDxf2DMode | kDxfInvertProjection, 0},
  };
  std::vector<double> xs[3];
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].what);
    params.lineFlags = cases[i].flags;
    ASSERT_EQ(1, Save());
    EXPECT_EQ(cases[i].triangles, seen.triangles.size());
    ASSERT_EQ(4u, seen.lines.size());
    for (const DxfLine3DRecord& l : seen.lines) {
      xs[i].push_back(l.from[0]);
      EXPECT_EQ(WireCodeFlipped(wall->wire), l.colour);
      if (cases[i].flags & kDxf2DMode) {
        EXPECT_NEAR(0, l.from[2], 1e-12);
        EXPECT_NEAR(0, l.to[2], 1e-12);
      } else {
        EXPECT_NEAR(2, l.from[1], 1e-12);
      }
    }
    // the last edge closes the polygon
    EXPECT_DOUBLE_EQ(seen.lines[3].to[0], seen.lines[0].from[0]);
  }
  for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(-xs[1][k], xs[2][k], 1e-12) << k;
  // the lengths in the plane are those of the wall's edges: 3, 2, 3, 2
  const double lengths[] = {3, 2, 3, 2};
  for (size_t k = 0; k < 4; ++k)
    EXPECT_NEAR(lengths[k], hypot(seen.lines[k].to[0] - seen.lines[k].from[0],
                                  seen.lines[k].to[1] - seen.lines[k].from[1]), 1e-12) << k;
  CurPlane = nullptr;
}

// A scale multiplies every coordinate; a set line colour takes the place of the wire colours.
TEST_F(DxfExportTest, ScaleAndLineColour) {
  Depth({Square(1, 2, 1)});
  params.scale = 1000;
  params.lineFlags = kDxfWithLines;
  Dxf.lineColour = 0x123;
  ASSERT_EQ(1, Save());
  ASSERT_EQ(2u, seen.triangles.size());
  for (const DxfTriangleRecord& t : seen.triangles)
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(2000, t.corner[k][2]);
  EXPECT_DOUBLE_EQ(1000, seen.lines[0].from[0]);
  EXPECT_EQ((int16_t)FlipCodeLightness(0x123), seen.lines[0].colour);
}

// With a selection only its polygons go out; without one the whole depth list.
TEST_F(DxfExportTest, TheSelectionOrTheWholeDepthList) {
  POLY* a = Square(0, 0, 1);
  POLY* b = Square(0, 5, 1);
  SLAB* slab = NewSlab();
  a->link = b;
  AdoptPolys(slab, a);
  LinkChild(&ModelHead, slab);
  Depth({a, b});
  const struct {
    const char* what;
    bool selectB;
    size_t triangles;
    double low, high;  // of the export box in z
  } cases[] = {{"nothing selected", false, 4, 0, 5}, {"b selected", true, 2, 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.selectB) b->state |= kStateSelected;
    ASSERT_EQ(1, Save());
    EXPECT_EQ(c.triangles, seen.triangles.size());
    DxfExportBox(&params);
    EXPECT_DOUBLE_EQ(c.low, params.boxMin.z);
    EXPECT_DOUBLE_EQ(c.high, params.boxMax.z);
    EXPECT_DOUBLE_EQ(0, params.boxMin.x);
    EXPECT_DOUBLE_EQ(1, params.boxMax.y);
  }
}

// Constructor polygons give lines but no triangles.
TEST_F(DxfExportTest, ConstructorPolygonsGiveNoTriangles) {
  POLY* aid = Square(0, 0, 1);
  aid->attr |= kPolyCnstr;
  Depth({aid});
  params.lineFlags = kDxfWithLines;
  ASSERT_EQ(1, Save());
  EXPECT_EQ(0u, seen.triangles.size());
  EXPECT_EQ(4u, seen.lines.size());
}

// Names the library cannot write are refused with their message, nothing is written, and a
// file there stays.
TEST_F(DxfExportTest, RefusedNamesKeepTheFileThere) {
  Depth({Square(0, 0, 1)});
  const struct {
    const char* file;
    std::string box;
  } cases[] = {{"plan.bak", "m3601|m3608"}, {"plan", "m3601|m3608"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = scratch.File(c.file);
    WriteWholeFile(path, "keep me");
    BoxRecorder boxes;
    EXPECT_EQ(0, SaveDxfDrawing(path.c_str()));
    ASSERT_EQ(1u, boxes.boxes.size());
    std::string box = boxes.boxes[0].caption + "|" + boxes.boxes[0].text;
    EXPECT_EQ(c.box + (c.box.back() == ' ' ? path : ""), box);
    EXPECT_EQ("keep me", ReadWholeFile(path));
  }
}

// A drawing the library refuses (a point that is not finite) is not written: the box says so,
// the file there before stays and no work file is left.
TEST_F(DxfExportTest, AFailedWriteIsReportedAndKeepsTheFileThere) {
  POLY* p = Square(0, 0, 1);
  Depth({p});
  p->edges->point->pos.x = NAN;
  std::string path = scratch.File("broken.dxf");
  WriteWholeFile(path, "keep me");
  EXPECT_EQ(0, Save("broken.dxf"));
  EXPECT_EQ(std::vector<std::string>({"m3601|m9018 " + path}), shown);
  EXPECT_EQ("keep me", ReadWholeFile(path));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((path + ".wrk").c_str()));
}

// The drawing read back by the library's reader holds the same triangles, within the
// exchange's tolerance.
TEST_F(DxfExportTest, TheDrawingReadBackHoldsTheSameTriangles) {
  Depth({Square(0, 0, 1), Square(0, 3, 2),
         ShadedFace({{0, 0, 0}, {0, 1, 0}, {0, 1, 3}, {0, 0, 3}}, 3)});
  ASSERT_EQ(1, Save());
  ASSERT_EQ(6u, seen.triangles.size());
  dxf_test::DrawingRead back = dxf_test::ReadDrawingBack(scratch.File("drawing.dxf"));
  ASSERT_NE(0, back.level);
  ASSERT_EQ(6u, back.faces.size());
  EXPECT_EQ(0, back.lineCount);
  for (size_t i = 0; i < back.faces.size(); ++i)
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(seen.triangles[i].corner[k][a], back.faces[i].corner[k][a], Dxf.eps) << i;
}

// The polygons under a node, walked as the model holds them.
void CollectPolys(Node* node, std::vector<POLY*>* out) {
  for (Node* c = node->child; c; c = NextSibling(c)) CollectPolys(c, out);
  if (POLY** chain = PolyChainOf(node))
    for (POLY* p = *chain; p; p = NextSiblingPoly(p)) out->push_back(p);
}

// Whether the polygon has the corners (in any order and turn), each within the tolerance.
bool SameCorners(const POLY* p, const std::vector<Vec3>& corners, double tolerance) {
  if (p->count != (int)corners.size()) return false;
  for (const Vec3& c : corners) {
    bool found = false;
    for (EDGE* e = p->edges; e && !found; e = e->next)
      found = fabs(e->point->pos.x - c.x) < tolerance && fabs(e->point->pos.y - c.y) < tolerance &&
              fabs(e->point->pos.z - c.z) < tolerance;
    if (!found) return false;
  }
  return true;
}

// Export, then the import of the drawing into a new model: the same faces come back, the
// triangles of each polygon connected again into its outline, through DXF and through DWG.
class DxfRoundTrip : public DxfExportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DxfRoundTrip, ThroughTheImportGivesTheSameFaces) {
  const std::vector<std::vector<Vec3>> outlines = {
      {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}},
      {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}},
      {{0, 0, 0}, {0, 2, 0}, {0, 2, 2}, {0, 0, 2}},
      {{5, 0, 1}, {8, 0, 1}, {8, 1, 1}, {6, 1, 1}, {6, 3, 1}, {5, 3, 1}},  // an L: four triangles
  };
  const int shadesOf[] = {1, 1, 3, 2};
  for (size_t i = 0; i < outlines.size(); ++i) {
    POLY* p = MakePoly({});
    EdgeCursor cells = StartEdges(p);
    for (const Vec3& v : outlines[i]) AppendNewVertex(&cells)->point->pos = v;
    p->attr |= kPolyClosed;
    p->shade = (int16_t)shadesOf[i];
    ASSERT_EQ(0, FitPolyPlane(p, 0));
    AppendDepthList(p);
  }
  ASSERT_EQ(1, Save(GetParam()));
  EXPECT_EQ(10u, seen.triangles.size());
  // a new model with the program's own colour tables reads the drawing
  ClearDepthList();
  ShadeTable = nullptr;
  ShadeEntries = 0;
  ResetModel();
  ResetModelGlobals();
  Dxf.eps = 1e-4;
  BoxRecorder boxes;
  ASSERT_EQ(1, LoadDxfDrawing(scratch.File(GetParam()).c_str(), 1));
  EXPECT_TRUE(boxes.boxes.empty());
  std::vector<POLY*> back;
  CollectPolys(&ModelHead, &back);
  ASSERT_EQ(outlines.size(), back.size());
  for (const auto& outline : outlines) {
    int matches = 0;
    for (const POLY* p : back) matches += SameCorners(p, outline, Dxf.eps) ? 1 : 0;
    EXPECT_EQ(1, matches) << outline[0].x << " " << outline[0].y << " " << outline[0].z;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, DxfRoundTrip, ::testing::Values("round.dxf", "round.dwg"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(strchr(info.param, '.') + 1);
                         });

// The terrain's triangles go out with edge code 2 behind a reference at the origin point when
// asked, and not otherwise; with lines its grid lines follow.
class DxfTerrainExport : public DxfExportTest {
 protected:
  void SetUp() override {
    DxfExportTest::SetUp();
    small.Make(4);
  }
  void TearDown() override {
    small.Drop();
    DxfExportTest::TearDown();
  }
  terrain_test::SmallTerrain small;
};

TEST_F(DxfTerrainExport, TheTerrainsTrianglesWhenAsked) {
  Depth({Square(0, 5, 1)});
  const struct {
    const char* what;
    uint8_t withTerrain;
    size_t terrainTriangles;
    double boxLowZ;
  } cases[] = {{"terrain asked", 1, 8, 0}, {"terrain not asked", 0, 0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    params.withTerrain = c.withTerrain;
    ASSERT_EQ(1, Save());
    size_t terrain = 0;
    for (const DxfTriangleRecord& t : seen.triangles) {
      if (t.edgeCode != 2) continue;
      ++terrain;
      EXPECT_EQ((int16_t)FlipCodeLightness(shades[4].code), t.colour);
    }
    EXPECT_EQ(c.terrainTriangles, terrain);
    EXPECT_EQ(c.terrainTriangles + 2, seen.triangles.size());
    EXPECT_EQ(c.withTerrain ? 2u : 1u, seen.refs.size());
    DxfExportBox(&params);
    EXPECT_DOUBLE_EQ(c.boxLowZ, params.boxMin.z);
  }
}

// With lines, the terrain's grid lines follow the polygons' edges when the terrain is asked
// for, each between two grid points.
TEST_F(DxfTerrainExport, TheTerrainsGridLinesWithTheLines) {
  Depth({Square(0, 5, 1)});
  params.lineFlags = kDxfWithLines;
  for (uint8_t withTerrain : {0, 1}) {
    SCOPED_TRACE(withTerrain);
    params.withTerrain = withTerrain;
    ASSERT_EQ(1, Save());
    // the square's four edges; the 3 x 3 grid's six edges along each direction
    ASSERT_EQ(withTerrain ? 16u : 4u, seen.lines.size());
    for (size_t i = 4; i < seen.lines.size(); ++i) {
      const DxfLine3DRecord& l = seen.lines[i];
      for (const double* p : {l.from, l.to}) {
        const int k = (int)lround(p[0]) + 3 * (int)lround(p[1]);
        ASSERT_TRUE(k >= 0 && k < 9) << i;
        EXPECT_NEAR(small.grid[k].pos.z, p[2], 1e-12) << i;
      }
      EXPECT_NEAR(1, hypot(l.to[0] - l.from[0], l.to[1] - l.from[1]), 1e-12) << i;
    }
  }
}

}  // namespace
