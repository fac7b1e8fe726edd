// Polygon drawing and shading: the diffuse intensity of a face from its normal, the sun and the
// eye, and the colour each shade-table entry gives it in the picture; the split of a
// quadrilateral; triangles cut at the near plane; the scanline fill of a polygon with a hole
// (even-odd, depths on the face's plane); which polygons get filled and outlined in each
// display mode.
#include "tests/model/model_test_env.h"

#include <math.h>

#include <algorithm>
#include <set>
#include <vector>

#include "colour/colour.h"
#include "display/disp_device.h"
#include "tests/display/display_test_env.h"
#include "tests/support/test_views.h"

using namespace model_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kW = 96, kH = 72;

POLY* Face(std::initializer_list<Vec3> points, int shade = 0) {
  POLY* p = MakePoly(points);
  p->attr |= kPolyClosed;
  p->shade = (int16_t)shade;
  EXPECT_EQ(0, FitPolyPlane(p, 0));
  return p;
}

class PolyDrawTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    InitPlaneHash(&PlaneHash, kPlaneHashBuckets, kPlaneHashLow, kPlaneHashHigh);
    SaveViewTransform(&savedView);
    ConfigureDisplay(kBufferOnly, kW, kH, true);
    InitColors(1);
    background = PaletteToSystem[BgIndex];
    keptSun = SunPosition;
  }
  void TearDown() override {
    SunPosition = keptSun;
    SetSmoothShading(0);
    SetFastPolygonDraw(0);
    DispDC.depthPlane = nullptr;
    RestoreViewTransform(&savedView);
    FreeColorTables();
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    FreePolyDrawBuffers();
    ModelTest::TearDown();
  }
  void Look(int perspective, Vec3 eye, Vec3 target, double fov = 40) {
    ViewRecord v = MakeView(perspective, 0, eye, target, fov);
    SetViewTransform(&v, 0, 0, kW, kH);
  }
  void Clear() {
    Disp.clp = Disp.view;
    ClearBuffer(background);
    for (int i = 0; i < Disp.bufferSize; ++i) Disp.depthValues[i] = 0x7f7f;
  }
  int16_t DepthAt(int x, int y) { return Disp.depthValues[BufferRow(y) * Disp.rowBytes + x]; }
  // Shaded with the depth buffer, as the view draws its faces.
  void Shaded(int contours = 0) {
    SetDisplayMode(1, 1, 1, contours);
    DispCfg.depthStale = 0;
    SetHiddenPass(0);
  }
  SavedViewTransform savedView;
  uint8_t background = 0;
  Vec3 keptSun;
};

// ---- light ---------------------------------------------------------------------------------------

TEST_F(PolyDrawTest, FaceIntensityFollowsTheAngleToTheSunAndGoesDarkSeenFromTheOtherSide) {
  SunPosition = Vec3{0, -1e6, 1e6};  // the sun 45 degrees up toward -y
  const Vec3 above = {0, -20, 5}, below = {0, -20, -5};
  struct Case {
    const char* name;
    std::vector<Vec3> points;
    Vec3 eye;
    double intensity;
  } cases[] = {
      // its normal toward the sun: |n.l| = cos 0
      {"toward the sun", {{-1, 0, 0}, {1, 0, 0}, {1, 1, 1}, {-1, 1, 1}}, above, 1.0},
      // ground and a wall facing the eye: 45 degrees to the sun
      {"ground", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, above, sqrt(0.5)},
      {"front wall", {{-1, 0, 0}, {1, 0, 0}, {1, 0, 2}, {-1, 0, 2}}, above, sqrt(0.5)},
      // its normal at right angles to the sun
      {"edge-on to the sun", {{-1, 0, 0}, {1, 0, 0}, {1, -1, 1}, {-1, -1, 1}}, above, 0.0},
      // the eye below the ground sees its side away from the sun: dark
      {"seen from below", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, below, 0.0},
      // the same with the points in the other order (the normal's sign does not count)
      {"reversed", {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, below, 0.0},
      {"reversed, above", {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, above, sqrt(0.5)},
  };
  for (const Case& c : cases) {
    Look(1, c.eye, Vec3{0, 0, 0});
    POLY* p = MakePoly({c.points[0], c.points[1], c.points[2], c.points[3]});
    p->attr |= kPolyClosed;
    ASSERT_EQ(0, FitPolyPlane(p, 0)) << c.name;
    UpdatePolyView(p);
    EXPECT_NEAR(c.intensity, PolyLightIntensity(p), 1e-4) << c.name;
  }
}

TEST_F(PolyDrawTest, EveryShadeEntryColoursAFaceByItsIntensity) {
  Look(0, Vec3{0, 0, 20}, Vec3{0, 0, 0});
  SunPosition = Vec3{0, -1e6, 1e6};
  Shaded();
  POLY* face = Face({{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}});
  UpdatePolyView(face);
  double t = PolyLightIntensity(face);
  ASSERT_NEAR(sqrt(0.5), t, 1e-6);
  Vec3 centre;
  const Vec3 origin = {0, 0, 0};
  ProjectPoint(&centre, &origin);
  int cx = (int)centre.x, cy = (int)centre.y;
  for (int shade = 0; shade < 10; ++shade) {
    SCOPED_TRACE(shade);
    // the lit colour: (t sun + ambient) x the entry's colour, per channel
    uint32_t rgb = ShadeRGB(shade, t);
    const double* c = ShadeTable[shade].colour;
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ((int)((t * SunLight[k] + AmbientLight[k]) * c[k]), (int)(rgb >> (8 * k) & 0xFF));
    // the face is filled in the dither pattern of that colour
    Clear();
    face->shade = (int16_t)shade;
    DrawPolygon(face);
    MakeDitherPattern(GammaRGB(rgb));
    for (int y = cy - 4; y < cy + 4; ++y)
      for (int x = cx - 4; x < cx + 4; ++x)
        ASSERT_EQ(DitherPattern[4 * (y & 3) + (x & 3)], PixelAt(x, y)) << x << "," << y;
  }
  // smooth shading with vertex normals: the corners are lit by their own normals, so the
  // picture differs from the flat one
  face->shade = 1;
  Clear();
  DrawPolygon(face);
  std::vector<uint8_t> flat(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  SetSmoothShading(1);
  Vec3 up = {0, 0, 1}, towardSun = {0, -sqrt(0.5), sqrt(0.5)};
  face->edges->word = PackNormal(&towardSun);
  face->edges->next->word = PackNormal(&up);
  Clear();
  DrawPolygon(face);
  int differ = 0, filled = 0;
  for (int i = 0; i < Disp.bufferSize; ++i) {
    differ += flat[i] != Disp.drawPixels[i];
    filled += Disp.drawPixels[i] != background;
  }
  EXPECT_GT(differ, 0);
  EXPECT_EQ(filled, (int)std::count_if(flat.begin(), flat.end(), [&](uint8_t v) { return v != background; }));
}

// ---- fills ---------------------------------------------------------------------------------------

TEST_F(PolyDrawTest, AQuadrilateralIsSplitByItsModelPoints) {
  Look(0, Vec3{0, 0, 20}, Vec3{0, 0, 0});
  Shaded();
  // t = (v3 - v1).(v1 - v0) inside [0, |v3 - v1|^2]: (v0 v1 v2) and (v0 v2 v3); else the other
  // diagonal. A dart-shaped quadrilateral shows which: the reflex corner v2 decides the fill.
  // A dart shows which diagonal was taken: the triangles of the other split cover other pixels.
  struct Case {
    std::vector<Vec3> p;
    bool firstSplit;
  } cases[] = {
      {{{0, 0, 0}, {-2, -4, 0}, {0, -1, 0}, {2, -4, 0}}, false},  // t = -8
      {{{0, 0, 0}, {1.5, 0, 0}, {6, -1.5, 0}, {4.5, 1.5, 0}}, true},  // t = 4.5 of 11.25
      {{{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}}, false},  // a square: t = -36
  };
  for (const Case& c : cases) {
    Vec3 a = {c.p[3].x - c.p[1].x, c.p[3].y - c.p[1].y, 0};
    Vec3 b = {c.p[1].x - c.p[0].x, c.p[1].y - c.p[0].y, 0};
    double t = a.x * b.x + a.y * b.y;
    EXPECT_EQ(c.firstSplit, t >= 0 && t <= a.x * a.x + a.y * a.y);
    POLY* q = Face({c.p[0], c.p[1], c.p[2], c.p[3]});
    UpdatePolyView(q);
    Clear();
    DrawPolygon(q);
    // the triangles of the chosen split
    int i0 = 0, i1 = 1, i2 = 2, j0 = 0, j1 = 2, j2 = 3;
    if (!c.firstSplit) i0 = 0, i1 = 1, i2 = 3, j0 = 1, j1 = 2, j2 = 3;
    Vec3 s[4];
    for (int k = 0; k < 4; ++k) ProjectPoint(&s[k], &c.p[k]);
    std::vector<uint8_t> drawn(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
    Clear();
    FillTriangle(&s[i0], &s[i1], &s[i2], kFillSolid, 200, nullptr, nullptr, nullptr);
    FillTriangle(&s[j0], &s[j1], &s[j2], kFillSolid, 200, nullptr, nullptr, nullptr);
    for (int k = 0; k < Disp.bufferSize; ++k)
      ASSERT_EQ(drawn[k] != background, Disp.drawPixels[k] != background) << k;
  }
}

TEST_F(PolyDrawTest, APolygonWithAHoleFillsOnlyBetweenItsRingsOnItsPlane) {
  for (int perspective = 0; perspective <= 1; ++perspective) {
    SCOPED_TRACE(perspective);
    Look(perspective, Vec3{3, -9, 8}, Vec3{0, 0, 1});
    Shaded();
    // a tilted face with a square hole
    POLY* face = Face({{-3, -2, 0}, {3, -2, 0}, {3, 2, 2}, {-3, 2, 2}});
    POLY* hole = Face({{-1, -1, 0.5}, {1, -1, 0.5}, {1, 1, 1.5}, {-1, 1, 1.5}});
    hole->attr |= kPolyHole;
    AdoptPolys(face, hole);
    UpdatePolyView(face);
    Clear();
    DrawPolygon(face);
    int inside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        Vec3 m;
        if (!ScreenPointOnPlane(&m, face->plane, x, y)) continue;
        // a margin of a pixel and a half about the rings
        bool inFace = fabs(m.x) < 2.75 && fabs(m.y) < 1.75;
        bool inHole = fabs(m.x) < 0.75 && fabs(m.y) < 0.75;
        bool outFace = fabs(m.x) > 3.25 || fabs(m.y) > 2.25;
        bool outHole = fabs(m.x) > 1.25 || fabs(m.y) > 1.25;
        bool filled = PixelAt(x, y) != background;
        if (inFace && outHole) {
          EXPECT_TRUE(filled) << x << "," << y;
          ++inside;
          // the depth is the face's own at the pixel
          Vec3 s;
          ProjectPoint(&s, &m);
          EXPECT_NEAR(s.z, DepthAt(x, y), 1.5) << x << "," << y;
        }
        if (outFace || inHole) {
          EXPECT_FALSE(filled) << x << "," << y;
        }
      }
    EXPECT_GT(inside, 300);
  }
}

TEST_F(PolyDrawTest, TrianglesAreCutAtTheNearPlane) {
  // the eye at y = -10 looking along +y; near distance 1
  Look(1, Vec3{0, -10, 0}, Vec3{0, 0, 0}, 60);
  Shaded();
  struct Case {
    const char* name;
    std::vector<Vec3> p;
    bool drawn;
  } cases[] = {
      {"in front", {{-2, 0, -1}, {2, 0, -1}, {0, 0, 2}}, true},
      {"one corner behind the eye", {{-2, 0, -1}, {2, 0, -1}, {0, -20, 0.5}}, true},
      {"two corners behind", {{-2, -20, -1}, {2, -20, -1}, {0, 0, 2}}, true},
      {"all behind", {{-2, -20, -1}, {2, -20, -1}, {0, -20, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    POLY* t = Face({c.p[0], c.p[1], c.p[2]});
    UpdatePolyView(t);
    Clear();
    DrawPolygon(t);
    int n = 0;
    for (int i = 0; i < Disp.bufferSize; ++i) n += Disp.drawPixels[i] != background;
    EXPECT_EQ(c.drawn, n > 0);
    if (!c.drawn) continue;
    // every pixel filled lies on the triangle's plane in front of the eye, within the
    // triangle's model extent
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (PixelAt(x, y) == background) continue;
        Vec3 m;
        ASSERT_EQ(1, ScreenPointOnPlane(&m, t->plane, x, y));
        EXPECT_GT(m.y, -9.0 - 1e-6) << "at or beyond the near plane";
        EXPECT_GT(m.z, -1.2);
        EXPECT_LT(m.z, 2.2);
      }
  }
}

// ---- display modes -------------------------------------------------------------------------------

TEST_F(PolyDrawTest, ShadedWithoutContoursOutlinesOnlyConstructorPolygonsAndFillsNoneOfThem) {
  Look(0, Vec3{0, 0, 20}, Vec3{0, 0, 0});
  POLY* face = Face({{-4, -2, 0}, {-1, -2, 0}, {-1, 2, 0}, {-4, 2, 0}}, 2);
  POLY* constructor = Face({{1, -2, 0}, {4, -2, 0}, {4, 2, 0}, {1, 2, 0}}, 2);
  constructor->attr |= kPolyCnstr;
  UpdatePolyView(face);
  UpdatePolyView(constructor);
  auto pixels = [&](POLY* p) {
    Vec3 a, b;
    const Vec3 lo = {p->boxMin.x, p->boxMin.y, 0}, hi = {p->boxMax.x, p->boxMax.y, 0};
    ProjectPoint(&a, &lo);
    ProjectPoint(&b, &hi);
    int n = 0, xs = (int)fmin(a.x, b.x) - 1, xe = (int)fmax(a.x, b.x) + 1;
    int ys = (int)fmin(a.y, b.y) - 1, ye = (int)fmax(a.y, b.y) + 1;
    for (int y = ys; y <= ye; ++y)
      for (int x = xs; x <= xe; ++x) n += PixelAt(x, y) != background;
    return n;
  };
  struct Case {
    const char* name;
    int shaded, contours, hiddenPass;
    bool faceFilled, faceOutlined, constructorOutlined;
  } cases[] = {
      {"shaded", 1, 0, 0, true, false, true},
      {"shaded with contours", 1, 1, 0, true, true, false},
      {"wire frame", 0, 0, 0, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDisplayMode(c.shaded, c.shaded, 1, c.contours);
    SetHiddenPass(c.hiddenPass);
    DispCfg.depthStale = 0;
    Clear();
    DisplayPolygon(face);
    DisplayPolygon(constructor);
    int outline = pixels(constructor);
    // the constructor: an outline at most, never filled (its inside stays empty)
    Vec3 mid;
    const Vec3 centre = {2.5, 0, 0};
    ProjectPoint(&mid, &centre);
    EXPECT_EQ(background, PixelAt((int)mid.x, (int)mid.y));
    EXPECT_EQ(c.constructorOutlined, outline > 0);
    // the face: filled inside when shaded
    const Vec3 faceCentre = {-2.5, 0, 0};
    ProjectPoint(&mid, &faceCentre);
    EXPECT_EQ(c.faceFilled, PixelAt((int)mid.x, (int)mid.y) != background);
    if (!c.faceFilled) {
      EXPECT_EQ(c.faceOutlined, pixels(face) > 0);
    }
  }
  SetHiddenPass(0);
  EXPECT_EQ(0, SetSmoothShading(-1));
  EXPECT_EQ(0, SetSmoothShading(-1)) << "a query leaves the switch";
}

}  // namespace
