// The ray tracer's input files written from small models and read back with the reader that a
// ray tracer links: the camera and the picture ray through a pixel, the view-angle limits, the
// sun and the background, triangles that cover the visible faces twice with opposite windings,
// texture-axis records only where something changes, the surface file's records and colour
// codes, the light file, the failures that write nothing, and the check for raytrace.exe.
#include "render/render.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "display/display.h"
#include "interaction/tool_settings_service.h"
#include "terrain/terrain.h"
#include "textures/textures.h"
#include "tests/model/model_test_env.h"
#include "tests/render/render_folder_test.h"
#include "tools/model_lists_service.h"

#include <math.h>

#include <string>
#include <vector>

using namespace model_test;

namespace {

std::string Texts() {
  std::string s = StringSource();
  s += "9452 \"Ray tracing\"\n9453 \"no ray tracer\"\n";
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

Vec3 V(const float f[3]) { return Vec3{f[0], f[1], f[2]}; }
double Len(const Vec3& v) { return sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double TriangleArea(const RayTriangle& t) {
  return Len(Cross(Sub(V(t.corner[1]), V(t.corner[0])), Sub(V(t.corner[2]), V(t.corner[0])))) / 2;
}
// The area of a plane polygon through its points (the vector area's length).
double PolyArea(const POLY* p) {
  Vec3 sum = {0, 0, 0};
  const EDGE* e = p->edges;
  for (int i = 0; i < p->count; ++i, e = e->next) {
    const Vec3 a = e->point->pos, b = (e->next ? e->next : p->edges)->point->pos;
    Vec3 c = Cross(a, b);
    sum = Vec3{sum.x + c.x, sum.y + c.y, sum.z + c.z};
  }
  return Len(sum) / 2;
}

class RenderInput : public render_test::RenderFolderTest {
 protected:
  void SetUp() override { SetUpFolder(0, 0, 1, 3); }  // hue 1, lightness i, saturation 3
  void Show(POLY* p) { AppendDepthList(p); }
  POLY* Square(double z, int shade, double x0 = 0, double size = 4) {
    POLY* p = ShadedFace({{x0, 0, z}, {x0 + size, 0, z}, {x0 + size, size, z}, {x0, size, z}},
                         shade);
    Show(p);
    return p;
  }
  std::string File(const char* name) const { return folder.File(name); }
  bool Exists(const char* name) const { return GetFileAttributesA(File(name).c_str()) != INVALID_FILE_ATTRIBUTES; }
  void SetFlags(uint8_t set, uint8_t clear) {
    RenderSetup.extra[2] = (uint8_t)((RenderSetup.extra[2] | set) & ~clear);
  }

};

// ---- the camera ---------------------------------------------------------------------------------

struct CameraCase {
  const char* label;
  Vec3 eye, target, up;
  double angle;
  int width, height;
};

TEST_F(RenderInput, ThePictureRayThroughAPixelCentreMeetsThatPixelInTheView) {
  const CameraCase cases[] = {
      {"level, wide", {0, -20, 2}, {0, 0, 2}, {0, 0, 1}, 60, 640, 480},
      {"from above at a slant, tall", {15, -10, 12}, {1, 2, 0}, {0, 0, 1}, 45, 300, 500},
      {"square, narrow angle", {-8, 3, 5}, {2, 1, 1}, {0, 0, 1}, 10, 400, 400},
      {"wide angle, tilted up vector", {5, 5, 30}, {0, 0, 0}, {0.3, 0, 1}, 120, 800, 300},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.label);
    ViewRecord view = kInitialView;
    view.perspective = 1;
    view.zoomOn = 0;
    view.eye = c.eye;
    view.target = c.target;
    view.up = c.up;
    view.fieldOfView = c.angle;
    view.nearDistance = 0.1;
    view.farDistance = 1000;
    ViewWidth = c.width;
    ViewHeight = c.height;
    SetViewTransform(&view, 0, 0, c.width, c.height);
    ASSERT_EQ(1, WriteMainInput(&view));
    RayMainInput m;
    ASSERT_EQ(520, ReadRayMainInput(File("mainput.dac").c_str(), &m, nullptr));
    const Vec3 r = V(m.right), u = V(m.up), d = V(m.view), eye = V(m.eye);
    EXPECT_NEAR(1, Len(r), 1e-6);
    EXPECT_NEAR(1, Len(u), 1e-6);
    EXPECT_NEAR(0, Dot(r, d), 1e-4);
    EXPECT_NEAR(0, Dot(u, d), 1e-4);
    EXPECT_NEAR(0, Len(Sub(d, Sub(c.target, c.eye))), 1e-4);
    EXPECT_NEAR(0, Len(Sub(eye, c.eye)), 1e-5);
    EXPECT_EQ(-1, m.cameraWord3);
    // the ray of pixel (i, j): focal x unit view + x r + y u, x and y in half widths
    const Vec3 dn = {d.x / Len(d), d.y / Len(d), d.z / Len(d)};
    const int pixels[][2] = {{0, 0}, {c.width / 3, c.height - 1}, {c.width - 1, c.height / 2}};
    for (const auto& px : pixels) {
      const double x = (px[0] + 0.5 - c.width / 2.0) / (c.width / 2.0);
      const double y = (c.height / 2.0 - px[1] - 0.5) / (c.width / 2.0);
      const Vec3 dir = {m.focal * dn.x + x * r.x + y * u.x, m.focal * dn.y + x * r.y + y * u.y,
                        m.focal * dn.z + x * r.z + y * u.z};
      const Vec3 point = {eye.x + 3 * dir.x, eye.y + 3 * dir.y, eye.z + 3 * dir.z};
      Vec3 screen;
      ProjectPoint(&screen, &point);
      EXPECT_NEAR(px[0] + 0.5, screen.x, 0.02) << px[0] << "," << px[1];
      EXPECT_NEAR(px[1] + 0.5, screen.y, 0.02) << px[0] << "," << px[1];
    }
  }
  ViewWidth = ViewHeight = 0;
}

TEST_F(RenderInput, TheViewAngleIsLimitedToOneTo179Degrees) {
  ViewWidth = 300;
  ViewHeight = 200;
  ViewRecord view = kInitialView;
  view.fieldOfView = 1;
  ASSERT_EQ(1, WriteMainInput(&view));
  RayMainInput one, m;
  ReadRayMainInput(File("mainput.dac").c_str(), &one, nullptr);
  view.fieldOfView = 179;
  ASSERT_EQ(1, WriteMainInput(&view));
  RayMainInput most;
  ReadRayMainInput(File("mainput.dac").c_str(), &most, nullptr);
  const struct {
    double angle;
    const RayMainInput* same;
  } cases[] = {{0.5, &one}, {0, &one}, {-30, &one}, {180, &most}, {400, &most}};
  for (const auto& c : cases) {
    view.fieldOfView = c.angle;
    ASSERT_EQ(1, WriteMainInput(&view));
    ReadRayMainInput(File("mainput.dac").c_str(), &m, nullptr);
    EXPECT_EQ(c.same->focal, m.focal) << c.angle;
  }
  // the aspect factor of a view wider than high is height / width
  EXPECT_NEAR(200.0 / 300, one.focal * tan(M_PI / 360), 1e-6);
  ViewWidth = ViewHeight = 0;
}

// ---- the sun and the background -----------------------------------------------------------

TEST_F(RenderInput, AVisibleSunPointsUpAndAHiddenOneDown) {
  const Vec3 up = {0.36, -0.48, 0.8}, down = {0.6, 0.0, -0.8};
  const struct {
    bool real, hidden;
    Vec3 realSun, globalLight;
  } cases[] = {{false, false, up, down},   {false, false, down, up}, {false, true, up, up},
               {false, true, down, down},  {true, false, down, up},  {true, false, up, down},
               {true, true, up, down},     {true, true, down, up}};
  ViewRecord view = kInitialView;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.real ? "real" : "global") + (c.hidden ? " hidden" : " visible"));
    SunVector.direction = c.realSun;
    SunDirection = c.globalLight;
    SetFlags((c.real ? 0x40 : 0) | (c.hidden ? 0x20 : 0), (c.real ? 0 : 0x40) | (c.hidden ? 0 : 0x20));
    const Vec3 source = c.real ? c.realSun : c.globalLight;
    for (int form : {520, 628}) {
      ASSERT_EQ(1, form == 520 ? WriteMainInput(&view) : WriteMainInputMatrix(&view));
      RayMainInput m;
      RayMainInputMatrix mm;
      ASSERT_EQ(form, ReadRayMainInput(File("mainput.dac").c_str(), &m, &mm));
      const Vec3 s = V(form == 520 ? m.sun : mm.sun);
      EXPECT_NEAR(1, fabs(Dot(s, source)), 1e-6) << "along the chosen sun, form " << form;
      EXPECT_EQ(c.hidden, s.z < 0) << form;
    }
  }
}

TEST_F(RenderInput, ABlackBackgroundWritesTheCloudsComplementedAndFlipsTheColours) {
  ViewRecord view = kInitialView;
  RayMainInput settings;
  memcpy(&settings, RenderSetup.main, sizeof settings);
  for (bool sky : {true, false}) {
    SetFlags(sky ? 0x10 : 0, sky ? 0 : 0x10);
    for (int32_t clouds : {0, 3, 5}) {
      memcpy(RenderSetup.main + 416, &clouds, 4);
      ASSERT_EQ(1, WriteMainInput(&view));
      RayMainInput m;
      ReadRayMainInput(File("mainput.dac").c_str(), &m, nullptr);
      EXPECT_EQ(sky ? clouds : ~clouds, m.clouds);
      EXPECT_EQ((uint32_t)FlipCodeLightness((ColorCode)settings.earthColor), m.earthColor);
      EXPECT_EQ((uint32_t)FlipCodeLightness((ColorCode)settings.skyColor), m.skyColor);
    }
  }
  int32_t three = 3;
  memcpy(RenderSetup.main + 416, &three, 4);
  SetFlags(0, 0x10);
  ASSERT_EQ(1, WriteMainInput(&view));
  RayMainInput m;
  ReadRayMainInput(File("mainput.dac").c_str(), &m, nullptr);
  EXPECT_EQ(-4, m.clouds);
}

TEST_F(RenderInput, ThePreviewSizeTurnsAntiAliasingOffInBothForms) {
  ViewRecord view = kInitialView;
  int32_t level = 2;
  memcpy(RenderSetup.main + 400, &level, 4);
  for (uint8_t mode : {0, 3}) {
    RenderSetup.extra[5] = mode;
    RayMainInput m;
    RayMainInputMatrix mm;
    ASSERT_EQ(1, WriteMainInput(&view));
    ReadRayMainInput(File("mainput.dac").c_str(), &m, nullptr);
    ASSERT_EQ(1, WriteMainInputMatrix(&view));
    ReadRayMainInput(File("mainput.dac").c_str(), nullptr, &mm);
    EXPECT_EQ(mode == 3 ? 0 : level, m.aaLevel);
    EXPECT_EQ(mode == 3 ? 0 : level, mm.aaLevel);
    EXPECT_STREQ("image.bmp", mm.outputName);
  }
}

// ---- triangles and texture axes ---------------------------------------------------------------

TEST_F(RenderInput, TrianglesCoverTheVisibleFacesTwiceWithOppositeWindings) {
  std::vector<POLY*> faces = {
      Square(0, 1), Square(0, 1, 6, 2),
      ShadedFace({{0, 0, 0}, {0, 5, 0}, {0, 5, 3}, {0, 2, 4}, {0, 0, 3}}, 2),
      ShadedFace({{1, 1, 1}, {5, 1, 2}, {3, 6, 3}}, 3)};
  Show(faces[2]);
  Show(faces[3]);
  POLY* hidden = Square(7, 1);
  hidden->drawFlags |= kDrawLayerHidden;
  Terrain3x3(4, 2);
  ASSERT_EQ(1, WriteTriangles());
  std::vector<RayTextureAxes> axes;
  std::vector<RayTriangleItem> tris;
  ASSERT_EQ(1, ReadRayTriangles(File("trinp.dac").c_str(), &axes, &tris));
  double visible = 0;
  for (size_t i = 0; i < faces.size(); ++i) visible += PolyArea(faces[i]);
  visible += 4 * 4 * 1.0;  // the terrain's plan area grows with its slope: measured below
  double terrainArea = 0;
  ForEachTerrainTriangleAttr(
      4,
      [](TerrainPoint* a, TerrainPoint* b, TerrainPoint* c, int, void* sum) {
        *(double*)sum += Len(Cross(Sub(b->pos, a->pos), Sub(c->pos, a->pos))) / 2;
        return 1;
      },
      &terrainArea);
  visible += terrainArea - 16;
  ASSERT_EQ(0u, tris.size() % 2);
  double written = 0;
  for (size_t i = 0; i < tris.size(); i += 2) {
    const RayTriangle &a = tris[i].triangle, &b = tris[i + 1].triangle;
    EXPECT_EQ(-1, a.minusOne);
    EXPECT_EQ(0, memcmp(a.corner[0], b.corner[0], 12));
    EXPECT_EQ(0, memcmp(a.corner[1], b.corner[2], 12));
    EXPECT_EQ(0, memcmp(a.corner[2], b.corner[1], 12));
    EXPECT_GE(tris[i].axes, 0) << "every triangle comes after a texture-axis record";
    written += TriangleArea(a);
  }
  EXPECT_NEAR(visible, written, 1e-4);
  // the surfaces in shade order, each named by its position in the surface file
  ASSERT_FALSE(axes.empty());
  EXPECT_EQ(0, axes.front().surface);
  EXPECT_EQ(3, axes.back().surface) << "shades 1, 2, 3 and the terrain's 4";
}

TEST_F(RenderInput, AnEmptyModelWritesNothingAndFails) {
  EXPECT_EQ(0, WriteTriangles());
  EXPECT_FALSE(Exists("trinp.dac"));
  EXPECT_FALSE(Exists("surfinp.dac"));
}

TEST_F(RenderInput, AxisRecordsAreWrittenOnlyWhereTheSurfaceOrPlacementChanges) {
  const int defSurface = GetDefSurfaceIndex();
  TextureGroupNode* tree = LoadTextureTree();
  ASSERT_NE(nullptr, tree);
  // some surface of the library other than the default one
  int other = -1;
  for (int id = 0; id < 64 && other < 0; ++id)
    if (id != defSurface && strcmp(GetSurfaceName(id), kDefSurfaceName) != 0) other = id;
  ASSERT_GE(other, 0);
  shades[2].texture = other;
  const struct {
    const char* label;
    int shade;
    bool textures;
    bool ownMapping;
    bool samePlane;
    int records;
  } cases[] = {
      {"coplanar faces of one colour", 1, true, false, true, 1},
      {"faces of one colour on four planes", 1, true, false, false, 1},
      {"textured coplanar faces", 2, true, false, true, 1},
      {"textured faces on four planes", 2, true, false, false, 4},
      {"faces with their own placement", 1, true, true, true, 4},
      {"textures off: placements do not count", 2, false, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ClearDepthList();
    RenderSetup.extra[0] = c.textures ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
      POLY* p = Square(c.samePlane ? 0 : i, c.shade, 5.0 * i, 4);
      if (c.ownMapping) {
        TexMapping m = {{0.5 * i, 0, 2, 1, 10.0 * i}};
        SetPolyTexMapping(p, &m, 0, 0);
      }
    }
    ASSERT_EQ(1, WriteTriangles());
    std::vector<RayTextureAxes> axes;
    std::vector<RayTriangleItem> tris;
    ASSERT_EQ(1, ReadRayTriangles(File("trinp.dac").c_str(), &axes, &tris));
    EXPECT_EQ((size_t)c.records, axes.size());
    EXPECT_EQ(4u * 2 * 2, tris.size());
    for (const RayTextureAxes& a : axes) {
      EXPECT_EQ(1, a.one);
      EXPECT_EQ(0, a.surface);
    }
    // the surface list holds the texture, or the default surface while textures are off
    RaySurfaceHead head;
    std::vector<uint8_t> records;
    ASSERT_EQ(1, ReadRaySurfaces(File("surfinp.dac").c_str(), &head, &records));
    EXPECT_EQ(1, head.count);
  }
  FreeTextureTree();
}

TEST_F(RenderInput, TheAxisRecordOfAPlacedTextureIsTheExchangeFilesBasis) {
  POLY* p = Square(0, 1);
  TexMapping m = {{1, 0, 2, -1, 90}};
  SetPolyTexMapping(p, &m, 0, 0);
  float all[12], own[12];
  ASSERT_EQ(1, GetPolyTextureAxes(p, own));
  ASSERT_EQ(1, GetPolyTextureAxesAll(p, all));
  EXPECT_EQ(0, memcmp(all, own, sizeof all));
  ASSERT_EQ(1, WriteTriangles());
  std::vector<RayTextureAxes> axes;
  std::vector<RayTriangleItem> tris;
  ASSERT_EQ(1, ReadRayTriangles(File("trinp.dac").c_str(), &axes, &tris));
  ASSERT_EQ(1u, axes.size());
  EXPECT_EQ(0, memcmp(axes[0].u, own, sizeof own));
  // without its own placement only the family's "all" member answers: the plain axes
  POLY* plain = Square(1, 1);
  EXPECT_EQ(0, GetPolyTextureAxes(plain, nullptr));
  ASSERT_EQ(1, GetPolyTextureAxesAll(plain, all));
  Vec3 o, u, v;
  TexAxes(plain, &o, &u, &v);
  EXPECT_FLOAT_EQ((float)u.x, all[0]);
  EXPECT_FLOAT_EQ((float)v.y, all[4]);
  EXPECT_FLOAT_EQ((float)o.z, all[11]);
  POLY* two = MakePoly({{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(0, GetPolyTextureAxesAll(two, all)) << "fewer than three vertices";
  EXPECT_EQ(0, GetPolyTextureAxesAll(nullptr, all));
}

// ---- the surface files -------------------------------------------------------------------------

TEST_F(RenderInput, TheSurfaceFileHoldsTheUsedSurfacesWithTheirColourCodes) {
  Square(0, 3);
  Square(1, 7, 5);
  RenderSetup.extra[0] = 1;
  ASSERT_EQ(1, WriteTriangles());
  RaySurfaceHead head;
  std::vector<uint8_t> records;
  ASSERT_EQ(1, ReadRaySurfaces(File("surfinp.dac").c_str(), &head, &records));
  ASSERT_EQ(2, head.count);
  const char* folder = GetTextureFolder(nullptr);
  std::string expected = std::string(folder).substr(0, kRayFolderLongest);
  EXPECT_EQ(expected, std::string(head.folder));
  EXPECT_EQ(0, head.folder[80]);
  const int def = GetDefSurfaceIndex();
  SurfaceRecord* library = ReadSurfaceRecordsOrDefault(1, &def);
  ASSERT_NE(nullptr, library);
  const int used[2] = {3, 7};
  for (int j = 0; j < 2; ++j) {
    const uint8_t* r = &records[(size_t)j * kRaySurfaceRecordBytes];
    int32_t at64, at108;
    memcpy(&at64, r + 64, 4);
    memcpy(&at108, r + 108, 4);
    EXPECT_EQ(FlipCodeLightness(shades[used[j]].code), at64);
    EXPECT_EQ(at64, at108);
    EXPECT_EQ(0, r[35] & 0x80);
    // the rest is the library's record
    EXPECT_EQ(0, memcmp(r, library, 32));
    EXPECT_EQ(0, memcmp(r + 68, (const uint8_t*)library + 68, 40));
  }
  Free(library);
}

// A library of its own in a scratch folder: the default surface 0, whose bitmaps are there, and
// surface 1, whose colour bitmap is missing. A shade of surface 1 goes to the ray tracer with the
// default's record, its colour code and cleared bit as for any record.
TEST_F(RenderInput, ASurfaceWithAMissingBitmapIsWrittenAsTheDefaultSurface) {
  ScratchFolder library;
  UseOwnLibrary(library, {texture_test::Surface(0, "DEF"),
                          texture_test::Surface(1, "GONE", "gone.bmp")});
  const int ids[2] = {0, 1};
  SurfaceRecord* own = nullptr;
  {
    BoxRecorder boxes;
    own = ReadSurfaceRecordsEx(1, ids, 0);  // the default alone reads without a report
    EXPECT_TRUE(boxes.boxes.empty());
  }
  ASSERT_NE(nullptr, own);
  const uint8_t* def = (const uint8_t*)own;
  for (int i = 0; i < kShades; ++i) shades[i].texture = i == 3 ? 1 : 0;
  Square(0, 3);
  RenderSetup.extra[0] = 1;
  {
    BoxRecorder boxes;  // the missing bitmap is reported once
    ASSERT_EQ(1, WriteTriangles());
    EXPECT_EQ(1u, boxes.boxes.size());
  }
  RaySurfaceHead head;
  std::vector<uint8_t> records;
  ASSERT_EQ(1, ReadRaySurfaces(File("surfinp.dac").c_str(), &head, &records));
  ASSERT_EQ(1, head.count);
  const uint8_t* r = records.data();
  EXPECT_EQ(0, memcmp(r, def, 35)) << "the default's record";
  EXPECT_EQ(def[35] & 0x7F, r[35]) << "its transparency word's top bit cleared";
  EXPECT_EQ(0, memcmp(r + 36, def + 36, 28));
  EXPECT_EQ(0, memcmp(r + 68, def + 68, 40));
  EXPECT_EQ(0, memcmp(r + 112, def + 112, kRaySurfaceRecordBytes - 112));
  int c0 = -1, t = 0, c = 0;
  GetShadeInfo(3, &c0, &t, &c);
  int32_t at64, at108;
  memcpy(&at64, r + 64, 4);
  memcpy(&at108, r + 108, 4);
  int32_t expected = 0;
  memcpy(&expected, def + 64, 4);
  if (c0 >= 0) expected = (int32_t)FlipCodeLightness(c0);
  EXPECT_EQ(expected, at64);
  EXPECT_EQ(at64, at108);
  Free(own);
  UseSeedLibrary();
}

TEST_F(RenderInput, APreviewFileHoldsTheGivenRecordAndTellsItsFlag) {
  const int def = GetDefSurfaceIndex();
  SurfaceRecord* record = ReadSurfaceRecordsOrDefault(1, &def);
  ASSERT_NE(nullptr, record);
  for (int32_t flags : {0x00000001, (int32_t)0x80000001}) {
    record->surfaceFlags = flags;
    const SurfaceRecord before = *record;
    int out = -1;
    ASSERT_EQ(1, WriteSurfacePreviewFile(record, &out));
    EXPECT_EQ(flags >= 0 ? 1 : 0, out);
    EXPECT_EQ(0, memcmp(&before, record, sizeof before)) << "the record is left as it was";
    RaySurfaceHead head;
    std::vector<uint8_t> records;
    ASSERT_EQ(1, ReadRaySurfaces(File("surfinp.dac").c_str(), &head, &records));
    ASSERT_EQ(1, head.count);
    EXPECT_EQ(0, records[35] & 0x80);
  }
  // a record whose bitmaps are missing makes no file
  BoxRecorder boxes;
  DeleteFileA(File("surfinp.dac").c_str());
  strcpy(record->bumpBitmap, "nowhere.bmp");
  EXPECT_EQ(0, WriteSurfacePreviewFile(record, nullptr));
  EXPECT_FALSE(Exists("surfinp.dac"));
  Free(record);
}

TEST_F(RenderInput, AListFilePutsTheColourCodeIntoEveryRecord) {
  const int ids[2] = {GetDefSurfaceIndex(), GetDefSurfaceIndex()};
  for (int code : {-1, 1234}) {
    int out = -1;
    ASSERT_EQ(1, WriteSurfaceListFile(2, ids, code, &out));
    RaySurfaceHead head;
    std::vector<uint8_t> records;
    ASSERT_EQ(1, ReadRaySurfaces(File("surfinp.dac").c_str(), &head, &records));
    ASSERT_EQ(2, head.count);
    SurfaceRecord* library = ReadSurfaceRecords(1, ids);
    for (int j = 0; j < 2; ++j) {
      const uint8_t* r = &records[(size_t)j * kRaySurfaceRecordBytes];
      int32_t at64;
      memcpy(&at64, r + 64, 4);
      int32_t own;
      memcpy(&own, (const uint8_t*)library + 64, 4);
      EXPECT_EQ(code >= 0 ? code : own, at64);
    }
    EXPECT_EQ(((const uint8_t*)library)[35] & 0x80 ? 0 : 1, out);
    Free(library);
  }
}

// ---- short writes and the ray tracer --------------------------------------------------------------

TEST_F(RenderInput, ShortWritesFailAndLeaveNoSurfaceFile) {
  Square(0, 1);
  ViewRecord view = kInitialView;
  const struct {
    const char* label;
    int64_t limit;
    const char* gone;
  } cases[] = {{"the main input", 100, nullptr},
               {"the triangle file", 40, "surfinp.dac"},
               {"the surface file", 56 + 4 * 40 + 100, "surfinp.dac"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DeleteFileA(File("surfinp.dac").c_str());
    RenderWriteLimit = c.limit;
    int ok = c.gone ? WriteTriangles() : WriteMainInput(&view);
    RenderWriteLimit = -1;
    EXPECT_EQ(0, ok);
    if (c.gone) {
      EXPECT_FALSE(Exists(c.gone));
    }
  }
}

TEST_F(RenderInput, WithoutRaytraceExeTheCheckWarns) {
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, CheckRaytracerFiles());
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Ray tracing", boxes.boxes[0].caption);
    EXPECT_EQ("no ray tracer", boxes.boxes[0].text);
  }
  WriteWholeFile(File("raytrace.exe"), "MZ");
  BoxRecorder boxes;
  EXPECT_EQ(1, CheckRaytracerFiles());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(RenderInput, TheLightFileHoldsTheSwitchedOnLightsAndFailsOnAShortWrite) {
  ASSERT_EQ(1, WriteLightFile());
  std::vector<RendererLight> lights;
  ASSERT_EQ(1, ReadRayLights(File("lampinp.dac").c_str(), &lights));
  EXPECT_TRUE(lights.empty()) << "a model without lights: an empty file";
  LightRecord lamps[3] = {};
  for (int i = 0; i < 3; ++i) {
    lamps[i].kind = kLightPoint;
    lamps[i].flags = i == 1 ? 0 : kLightOn;  // the middle one is off
    lamps[i].intensity = 10.0 * (i + 1);
    lamps[i].position = Vec3{(double)i, 0, 3};
    lamps[i].next = i < 2 ? &lamps[i + 1] : nullptr;
  }
  LightList = lamps;
  const int64_t record = (int64_t)sizeof(RendererLight);
  const struct {
    int64_t limit;
    int ok;
  } cases[] = {{-1, 1}, {2 * record, 1}, {2 * record - 1, 0}, {record / 2, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    RenderWriteLimit = c.limit;
    EXPECT_EQ(c.ok, WriteLightFile());
    RenderWriteLimit = -1;
    if (!c.ok) continue;
    ASSERT_EQ(1, ReadRayLights(File("lampinp.dac").c_str(), &lights));
    ASSERT_EQ(2u, lights.size()) << "the switched-on lights";
    EXPECT_EQ(10.0f, lights[0].intensity);
    EXPECT_EQ(30.0f, lights[1].intensity);
  }
  LightList = nullptr;
}

}  // namespace
