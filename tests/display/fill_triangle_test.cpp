// The triangle rasteriser: exact pixel sets for a table of triangles (thin, one row, one column,
// off-screen, huge, clipped), shared edges without gap and with overlap only on the pixels whose
// centres lie on the edge, the depth rules of the span routines, the dither patterns of a table
// of colours, and a reference picture of flat, smooth and depth-tested triangles compared by
// the hash of its BMP file.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "tests/display/display_test_env.h"

using namespace display_test;

namespace {

const int kW = 64, kH = 48;
const uint8_t kBg = 7, kInk = 200;

struct Pt {
  double x, y;
};

// Twice the signed area of (a, b, p): exact for the quarter-pixel coordinates of the tables.
double Side(Pt a, Pt b, double x, double y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); }

// The pixel centres inside the closed triangle (edges included), within [0, w) x [0, h).
PixelSet Inside(Pt a, Pt b, Pt c, int w = kW, int h = kH) {
  PixelSet s;
  double area = Side(a, b, c.x, c.y);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double e0 = Side(a, b, x, y), e1 = Side(b, c, x, y), e2 = Side(c, a, x, y);
      bool in = area > 0 ? e0 >= 0 && e1 >= 0 && e2 >= 0 : e0 <= 0 && e1 <= 0 && e2 <= 0;
      if (area != 0 && in) s.insert({x, y});
    }
  return s;
}

int Cube(int r, int g, int b) { return kCubeBase + (r * 6 + g) * 5 + b; }

class FillTriangleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigureDisplay(kBufferOnly, kW, kH, true);
    Disp.shaded = 1;
    Clear();
  }
  void TearDown() override {
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    DispDC.depthPlane = nullptr;
  }
  void Clear() {
    Disp.clp = Disp.view;
    ClearBuffer(kBg);
    if (Disp.depthValues)
      for (int i = 0; i < Disp.bufferSize; ++i) Disp.depthValues[i] = 0x7f7f;
  }
  PixelSet Fill(Pt a, Pt b, Pt c, double z = 100) {
    Vec3 p[3] = {{a.x, a.y, z}, {b.x, b.y, z}, {c.x, c.y, z}};
    FillTriangle(&p[0], &p[1], &p[2], kFillSolid, kInk, nullptr, nullptr, nullptr);
    return BufferPixelsNot(kBg);
  }
  int16_t DepthAt(int x, int y) { return Disp.depthValues[BufferRow(y) * Disp.rowBytes + x]; }
};

struct TriangleCase {
  const char* name;
  Pt a, b, c;
};

TEST_F(FillTriangleTest, PixelSetsFollowTheCentreRule) {
  const TriangleCase cases[] = {
      {"right angle", {2, 2}, {20, 2}, {2, 20}},
      {"thin sliver", {1, 1}, {60, 10}, {60, 10.5}},
      {"thin steep", {30, 0.5}, {31.25, 47}, {30.5, 46}},
      {"one column", {10, 2}, {10.25, 30}, {9.75, 17}},
      {"quarter coordinates", {3.25, 4.75}, {50.5, 12.25}, {17.75, 40.5}},
      {"clockwise", {3.25, 4.75}, {17.75, 40.5}, {50.5, 12.25}},
      {"flat top", {5, 5}, {40, 5}, {20.5, 30}},
      {"flat bottom", {20.5, 3}, {5, 30}, {40, 30}},
      {"left of view", {-20, 5}, {2, 20}, {-3, 40}},
      {"right and below", {50, 30}, {90, 44}, {55, 70}},
      {"above the view", {10, -20}, {40, -5}, {30, 10}},
      {"point", {5, 5}, {5, 5}, {5, 5}},
  };
  for (const TriangleCase& t : cases) {
    Clear();
    EXPECT_EQ(Inside(t.a, t.b, t.c), Fill(t.a, t.b, t.c)) << t.name;
  }
}

TEST_F(FillTriangleTest, SpecialTriangles) {
  struct Case {
    const char* name;
    Pt a, b, c;
    int rows[2];  // the rows filled whole between columns cols[0]..cols[1], or none
    int cols[2];
  };
  const Case cases[] = {
      // three points in one pixel row: the span runs from the smallest to the largest x
      {"one row", {5, 9.6}, {20, 10}, {12, 10.4}, {10, 10}, {5, 20}},
      {"one row, fractional ends", {4.5, 9.75}, {20.5, 10.25}, {12, 10}, {10, 10}, {5, 20}},
      // collinear points have no plane: seen edge-on
      {"collinear row", {5, 10}, {20, 10}, {12, 10}, {1, 0}, {0, 0}},
      {"collinear slope", {1, 1}, {11, 11}, {6, 6}, {1, 0}, {0, 0}},
      // wholly outside the view
      {"above", {5, -30}, {40, -29}, {20, -1}, {1, 0}, {0, 0}},
      {"left", {-30, 5}, {-1, 6}, {-10, 40}, {1, 0}, {0, 0}},
      {"right", {64, 5}, {90, 6}, {70, 40}, {1, 0}, {0, 0}},
      {"below", {5, 48}, {40, 49}, {20, 90}, {1, 0}, {0, 0}},
      // ends half a row above the view: no row of it lies in the view
      {"just above", {5, -6}, {30, -6}, {15, -0.5}, {1, 0}, {0, 0}},
      // just left: no column
      {"just left", {-6, 5}, {-6, 30}, {-0.5, 15}, {1, 0}, {0, 0}},
      // huge: the whole view, also with coordinates past the whole-number range
      {"huge", {-1e7, -1e7}, {1e7, -1e7}, {0, 1e7}, {0, kH - 1}, {0, kW - 1}},
      {"enormous", {-1e15, -1e15}, {1e15, -1e15}, {0, 1e15}, {0, kH - 1}, {0, kW - 1}},
  };
  for (const Case& t : cases) {
    Clear();
    PixelSet want;
    for (int y = t.rows[0]; y <= t.rows[1]; ++y)
      for (int x = t.cols[0]; x <= t.cols[1]; ++x) want.insert({x, y});
    EXPECT_EQ(want, Fill(t.a, t.b, t.c)) << t.name;
  }
}

TEST_F(FillTriangleTest, ClipRectangleBoundsTheFill) {
  Disp.clp = ScreenRect{10, 8, 30, 20};
  PixelSet got = Fill({-100, -100}, {200, -100}, {0, 200});
  PixelSet want;
  for (int y = 8; y < 20; ++y)
    for (int x = 10; x < 30; ++x) want.insert({x, y});
  EXPECT_EQ(want, got);
  // a triangle reaching above the clip starts its edges at the clip's top row
  Clear();
  Disp.clp = ScreenRect{0, 12, kW, kH};
  Pt a = {6, 2}, b = {60, 20}, c = {20, 44};
  PixelSet inside = Inside(a, b, c), cut;
  for (auto p : inside)
    if (p.second >= 12) cut.insert(p);
  EXPECT_EQ(cut, Fill(a, b, c));
}

// Shared edges: the two triangles of a quadrilateral (and a fan) leave no gap, and overlap only
// on the pixels whose centres lie exactly on the shared edge.
TEST_F(FillTriangleTest, SharedEdgesNeitherGapNorOverlapBesideTheEdge) {
  const Pt quads[][4] = {
      {{2, 2}, {40, 5}, {50, 40}, {6, 30}},
      {{10.25, 1.5}, {60.75, 8.25}, {33.5, 46.75}, {0.5, 20.25}},
      {{5, 5}, {45, 5}, {45, 45}, {5, 45}},           // the diagonal crosses pixel centres
      {{0, 0}, {63, 1}, {62, 47}, {1, 46}},
      {{20, 0.5}, {21, 0.5}, {23, 47.5}, {19, 47.5}},  // thin
  };
  for (const auto& q : quads) {
    Clear();
    PixelSet first = Fill(q[0], q[1], q[2]);
    Clear();
    PixelSet second = Fill(q[0], q[2], q[3]);
    PixelSet both, either;
    for (auto p : first) (second.count(p) ? both : either).insert(p);
    for (auto p : second) either.insert(p);
    PixelSet whole = Inside(q[0], q[1], q[2]);
    for (auto p : Inside(q[0], q[2], q[3])) whole.insert(p);
    EXPECT_EQ(whole, either) << "gap, quad at " << q[0].x;
    PixelSet onEdge;
    for (auto p : whole)
      if (Side(q[0], q[2], p.first, p.second) == 0) onEdge.insert(p);
    EXPECT_EQ(onEdge, both) << "overlap, quad at " << q[0].x;
  }
  // a fan of eight triangles around a centre covers its octagon once, edges aside
  Clear();
  const Pt centre = {31.5, 23.25};
  std::vector<Pt> ring;
  for (int i = 0; i < 8; ++i) {
    double angle = i * 3.14159265358979 / 4;
    ring.push_back({centre.x + 0.25 * (int)(4 * 28 * cos(angle)),
                    centre.y + 0.25 * (int)(4 * 21 * sin(angle))});
  }
  std::vector<int> count((size_t)kW * kH, 0);
  PixelSet whole;
  for (int i = 0; i < 8; ++i) {
    Clear();
    for (auto p : Fill(centre, ring[i], ring[(i + 1) % 8])) ++count[(size_t)p.second * kW + p.first];
    for (auto p : Inside(centre, ring[i], ring[(i + 1) % 8])) whole.insert(p);
  }
  for (auto p : whole) {
    int n = count[(size_t)p.second * kW + p.first];
    bool onSpoke = false;
    for (int i = 0; i < 8; ++i) onSpoke |= Side(centre, ring[i], p.first, p.second) == 0;
    if (!onSpoke) EXPECT_EQ(1, n) << p.first << "," << p.second;
    else EXPECT_GE(n, 1) << p.first << "," << p.second;
  }
}

TEST_F(FillTriangleTest, DepthRulesOfTheSpanRoutines) {
  Disp.hidden = 1;
  Disp.depthBuffer = 1;
  ASSERT_NE(nullptr, Disp.depthValues);
  Vec3 front[3] = {{0, 0, 100}, {40, 0, 100}, {0, 40, 100}};
  Vec3 back[3] = {{10, 10, 200}, {60, 10, 200}, {10, 45, 200}};
  FillTriangle(&front[0], &front[1], &front[2], kFillSolid, 50, nullptr, nullptr, nullptr);
  FillTriangle(&back[0], &back[1], &back[2], kFillSolid, 60, nullptr, nullptr, nullptr);
  EXPECT_EQ(50, PixelAt(12, 12));  // in both: the nearer stays
  EXPECT_EQ(60, PixelAt(40, 12));  // only in the far one
  EXPECT_EQ(100, DepthAt(12, 12));
  EXPECT_EQ(200, DepthAt(40, 12));
  // at the same depth a later fill takes the pixel (not strict) ...
  FillTriangle(&front[0], &front[1], &front[2], kFillSolid, 70, nullptr, nullptr, nullptr);
  EXPECT_EQ(70, PixelAt(12, 12));
  // ... but the hidden-line fill, which writes the background, does not (strict)
  Disp.hiddenPass = 1;
  FillTriangle(&front[0], &front[1], &front[2], kFillSolid, 80, nullptr, nullptr, nullptr);
  EXPECT_EQ(70, PixelAt(12, 12));
  Vec3 middle[3] = {{5, 5, 150}, {60, 5, 150}, {5, 40, 150}};
  FillTriangle(&middle[0], &middle[1], &middle[2], kFillSolid, 80, nullptr, nullptr, nullptr);
  EXPECT_EQ(70, PixelAt(12, 12));      // nearer than the fill: stays
  EXPECT_EQ(BgIndex, PixelAt(40, 12));  // farther: the background fill hides it
  Disp.hiddenPass = 0;

  // a sloped plane: the stored depth is the plane's depth rounded half to even
  Clear();
  Vec3 slope[3] = {{0, 0, 10}, {64, 0, 138}, {0, 48, 34}};  // z = 10 + 2x + 0.5y
  FillTriangle(&slope[0], &slope[1], &slope[2], kFillSolid, 90, nullptr, nullptr, nullptr);
  EXPECT_EQ(10, DepthAt(0, 0));
  EXPECT_EQ(22, DepthAt(5, 3));  // 21.5: halves go to the even neighbour
  EXPECT_EQ(26, DepthAt(7, 5));  // 26.5
  EXPECT_EQ(31, DepthAt(10, 2));  // 31 exactly
  // depths beyond the limit are not drawn
  Clear();
  Vec3 beyond[3] = {{0, 0, 30000}, {40, 0, 30000}, {0, 40, 30000}};
  FillTriangle(&beyond[0], &beyond[1], &beyond[2], kFillSolid, 90, nullptr, nullptr, nullptr);
  EXPECT_TRUE(BufferPixelsNot(kBg).empty());
  // seen edge-on through the current plane: nothing
  PLANE edgeOn = {};
  edgeOn.viewSlope[0] = 1e10;
  DispDC.depthPlane = &edgeOn;
  FillTriangle(&front[0], &front[1], &front[2], kFillSolid, 90, nullptr, nullptr, nullptr);
  DispDC.depthPlane = nullptr;
  EXPECT_TRUE(BufferPixelsNot(kBg).empty());
}

// The depth bounds pass over a span only where no column's test could pass: a triangle drawn
// behind a wall covering the left of the buffer (depth 100) leaves the same pixels and depths
// with them as without, and spans are passed over only when the whole span lies more than a
// unit behind the wall.
struct BehindWallCase {
  const char* name;
  double za, zb;  // the triangle's depth at its left and right corner (its lowest between)
  bool hiddenPass;
  bool passedOver;
};

TEST_F(FillTriangleTest, DepthBoundsPassOverOnlySpansNoColumnOfWhichCouldTakeItsPixel) {
  Disp.hidden = 1;
  Disp.depthBuffer = 1;
  ASSERT_NE(nullptr, Disp.depthValues);
  const BehindWallCase cases[] = {
      {"half a unit behind", 100.5, 100.5, false, false},
      {"one unit behind", 101, 101, false, false},
      {"a little more than a unit behind", 101.25, 101.25, false, true},
      {"far behind, sloped", 110, 150, false, true},
      {"partly in front", 90, 100, false, false},
      {"in front", 99, 99, false, false},
      {"hidden-line fill, far behind", 130, 130, true, true},
      {"hidden-line fill, half a unit behind", 100.5, 100.5, true, false},
  };
  for (const BehindWallCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> pixels[2];
    std::vector<int16_t> depths[2];
    uint32_t passedOver = 0;
    for (int bounded = 0; bounded < 2; ++bounded) {
      Clear();
      if (bounded) {
        ASSERT_TRUE(BeginDepthBounds());
      }
      const uint32_t before = SpansPassedOver;
      Vec3 wall[4] = {{0, 0, 100}, {39, 0, 100}, {39, 47, 100}, {0, 47, 100}};
      FillTriangle(&wall[0], &wall[1], &wall[2], kFillSolid, 50, nullptr, nullptr, nullptr);
      FillTriangle(&wall[0], &wall[2], &wall[3], kFillSolid, 50, nullptr, nullptr, nullptr);
      Disp.hiddenPass = c.hiddenPass ? 1 : 0;
      Vec3 t[3] = {{2, 2, c.za}, {60, 4, c.zb}, {10, 44, (c.za + c.zb) / 2}};
      FillTriangle(&t[0], &t[1], &t[2], kFillSolid, 60, nullptr, nullptr, nullptr);
      Disp.hiddenPass = 0;
      if (bounded) {
        passedOver = SpansPassedOver - before;
        EndDepthBounds();
      }
      pixels[bounded].assign(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
      depths[bounded].assign(Disp.depthValues, Disp.depthValues + Disp.bufferSize);
    }
    EXPECT_EQ(pixels[0], pixels[1]);
    EXPECT_EQ(depths[0], depths[1]);
    EXPECT_EQ(c.passedOver, passedOver > 0) << passedOver << " spans passed over";
    EXPECT_NE(0x7f7f, DepthAt(50, 5)) << "right of the wall the triangle is drawn";
  }
}

// A clear puts the depths back: the bounds made before it no longer hold and are ended.
TEST_F(FillTriangleTest, AClearEndsTheDepthBounds) {
  Disp.hidden = 1;
  Disp.depthBuffer = 1;
  ASSERT_TRUE(BeginDepthBounds());
  EXPECT_FALSE(BeginDepthBounds());  // kept already
  Vec3 wall[3] = {{0, 0, 100}, {63, 0, 100}, {0, 47, 100}};
  FillTriangle(&wall[0], &wall[1], &wall[2], kFillSolid, 50, nullptr, nullptr, nullptr);
  ClearBuffer(kBg);
  Vec3 behind[3] = {{0, 0, 200}, {63, 0, 200}, {0, 47, 200}};
  const uint32_t before = SpansPassedOver;
  FillTriangle(&behind[0], &behind[1], &behind[2], kFillSolid, 60, nullptr, nullptr, nullptr);
  EXPECT_EQ(before, SpansPassedOver);
  EXPECT_EQ(60, PixelAt(5, 5));
  EXPECT_EQ(200, DepthAt(5, 5));
  EndDepthBounds();
}

TEST_F(FillTriangleTest, NothingWithoutShadingOrHiddenLines) {
  Disp.shaded = 0;
  EXPECT_TRUE(Fill({0, 0}, {40, 0}, {0, 40}).empty());
  Disp.hiddenPass = 1;
  Disp.depthBuffer = 1;
  Disp.hidden = 1;
  Vec3 p[3] = {{0, 0, 100}, {40, 0, 100}, {0, 40, 100}};
  FillTriangle(&p[0], &p[1], &p[2], kFillSolid, kInk, nullptr, nullptr, nullptr);
  EXPECT_EQ(BgIndex, PixelAt(3, 3));  // the hidden-line fill writes the background
  Disp.hiddenPass = 0;
}

TEST_F(FillTriangleTest, SmoothTrianglesDitherTheirInterpolatedColours) {
  Disp.hidden = 1;
  Disp.depthBuffer = 1;
  // one colour at every corner: the pixels follow the 4 x 4 mask of its fraction
  const double flat[3] = {2.5, 0, 0};  // red level 2, fraction index 4 (0xA5A5)
  Vec3 p[3] = {{0, 0, 100}, {63, 0, 100}, {0, 47, 100}};
  FillTriangle(&p[0], &p[1], &p[2], kFillSmooth, 0, flat, flat, flat);
  int checked = 0;
  for (auto q : BufferPixelsNot(kBg)) {
    int k = 4 * (q.second & 3) + (q.first & 3);
    int red = 2 + ((0xA5A5 >> (15 - k)) & 1);
    ASSERT_EQ(Cube(red, 0, 0), PixelAt(q.first, q.second)) << q.first << "," << q.second;
    ++checked;
  }
  EXPECT_EQ((int)Inside({0, 0}, {63, 0}, {0, 47}).size(), checked);
  // a ramp of red along x: every pixel within one level of its interpolated value
  Clear();
  const double dark[3] = {0, 0, 0}, bright[3] = {5, 0, 0};
  Vec3 r[3] = {{0, 0, 100}, {50, 0, 100}, {0, 40, 100}};
  FillTriangle(&r[0], &r[1], &r[2], kFillSmooth, 0, dark, bright, dark);
  for (auto q : BufferPixelsNot(kBg)) {
    int red = (PixelAt(q.first, q.second) - kCubeBase) / 30;
    double exact = q.first / 10.0;  // linear over the triangle: 5 x / 50
    // the level below or above the span's value, which ends at the floor of the right edge
    EXPECT_NEAR(exact, red, 1.2) << q.first << "," << q.second;
  }
}

TEST_F(FillTriangleTest, FlatColoursAreGammaCorrectedBeforeDithering) {
  UseTestIniFile();
  double kept = Gamma.Get();
  Gamma.Set(2.0);
  InitDisplayGamma();
  EXPECT_EQ(2.0, Coloroid.gamma[1]);
  EXPECT_EQ(127, GammaTable[64]);
  Vec3 p[3] = {{0, 0, 100}, {63, 0, 100}, {0, 47, 100}};
  FillTriangle(&p[0], &p[1], &p[2], kFillFlat, 0x00404040, nullptr, nullptr, nullptr);
  std::vector<uint8_t> fill;
  for (int k = 0; k < 16; ++k) fill.push_back(PixelAt(k & 3, k >> 2));
  MakeDitherPattern(0x007F7F7F);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(DitherPattern[k], fill[k]) << k;
  Gamma.Set(kept);
  InitDisplayGamma();
}

// ---- dither patterns -----------------------------------------------------------------------

TEST(DitherPattern, MasksHaveTwoBitsPerLevel) {
  for (int k = 0; k < kDitherLevels; ++k) {
    int bits = 0;
    for (int b = 0; b < 16; ++b) bits += DitherMasks[k] >> b & 1;
    EXPECT_EQ(2 * k, bits) << k;
  }
}

TEST(DitherPattern, PatternsOfATableOfColours) {
  struct Case {
    uint32_t rgb;
    int pattern[16];
  };
  const int w = Cube(5, 5, 4), k = Cube(0, 0, 0), r2 = Cube(2, 0, 0), r3 = Cube(3, 0, 0);
  const int b1 = Cube(0, 0, 1), b2 = Cube(0, 0, 2);
  const Case cases[] = {
      {0x00FFFFFF, {w, w, w, w, w, w, w, w, w, w, w, w, w, w, w, w}},
      {0x00000000, {k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k}},
      // red 128: level 2.51, fraction index 4 (0xA5A5)
      {0x00000080, {r3, r2, r3, r2, r2, r3, r2, r3, r3, r2, r3, r2, r2, r3, r2, r3}},
      // blue 80: 1.25 levels, fraction index 2 (0xA050)
      {0x00500000, {b2, b1, b2, b1, b1, b1, b1, b1, b1, b2, b1, b2, b1, b1, b1, b1}},
  };
  for (const Case& c : cases) {
    MakeDitherPattern(c.rgb);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.pattern[i], DitherPattern[i]) << std::hex << c.rgb << " " << i;
  }
}

TEST(DitherPattern, MeanLevelFollowsTheColour) {
  for (int channel = 0; channel < 3; ++channel) {
    int top = channel == 2 ? 4 : 5;
    for (int v = 0; v < 256; ++v) {
      MakeDitherPattern((uint32_t)v << (8 * channel));
      double sum = 0;
      for (int i = 0; i < 16; ++i) {
        int cell = DitherPattern[i] - kCubeBase;
        int level = channel == 0 ? cell / 30 : channel == 1 ? cell / 5 % 6 : cell % 5;
        sum += level;
      }
      EXPECT_NEAR(v / 255.0 * top, sum / 16, 1.0 / 16 + 1e-9) << channel << " " << v;
    }
  }
}

TEST(DitherPattern, LitPatternUsesAmbientAndSun) {
  AmbientLight[0] = AmbientLight[1] = AmbientLight[2] = 51;
  SunLight[0] = SunLight[1] = SunLight[2] = 204;
  const double white[3] = {1, 1, 1};
  MakeLitDitherPattern(white, 1.0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Cube(5, 5, 4), DitherPattern[i]);
  MakeLitDitherPattern(white, 0.0);  // ambient alone: 51/255 -> levels 1, 1, 0.8
  for (int i = 0; i < 16; ++i) {
    int cell = DitherPattern[i] - kCubeBase;
    EXPECT_EQ(1, cell / 30);
    EXPECT_EQ(1, cell / 5 % 6);
  }
}

// ---- a reference picture -------------------------------------------------------------------

TEST_F(FillTriangleTest, PictureOfFlatSmoothAndDepthTestedTrianglesMatchesTheReference) {
  InitColors(1);
  Disp.hidden = 1;
  Disp.depthBuffer = 1;
  Clear();
  ClearBuffer(PaletteToSystem[BgIndex]);
  // flat triangles in a range of colours, overlapping in depth
  const uint32_t colours[] = {0x00FF4020, 0x0030C060, 0x00A02080, 0x00F0F0F0, 0x00406080};
  for (int i = 0; i < 5; ++i) {
    Vec3 p[3] = {{2.0 + 11 * i, 3, 100.0 + 40 * i}, {20.0 + 11 * i, 8, 300.0 - 40 * i},
                 {6.0 + 11 * i, 26, 200}};
    FillTriangle(&p[0], &p[1], &p[2], kFillFlat, colours[i], nullptr, nullptr, nullptr);
  }
  // a smooth quadrilateral from black to the colours of the cube's corners
  const double c0[3] = {0, 0, 0}, c1[3] = {5, 0, 0}, c2[3] = {5, 5, 4}, c3[3] = {0, 5, 2};
  Vec3 q[4] = {{3, 28, 50}, {60, 27, 50}, {62, 46, 50}, {1, 45, 50}};
  FillTriangle(&q[0], &q[1], &q[2], kFillSmooth, 0, c0, c1, c2);
  FillTriangle(&q[0], &q[2], &q[3], kFillSmooth, 0, c0, c2, c3);
  std::vector<uint8_t> got = BufferAsBmp();
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  std::string shot = std::string(KX_ARTEFACT_DIR) + "/display_triangles.bmp";
  FILE* f = fopen(shot.c_str(), "wb");
  if (f) {
    fwrite(got.data(), 1, got.size(), f);
    fclose(f);
  }
  std::string reference = ReadWholeFile(std::string(KX_TEST_DATA_DIR) + "/display/data/triangles.bmp");
  ASSERT_FALSE(reference.empty()) << "reference picture missing; see " << shot;
  EXPECT_EQ(Fnv1a(std::vector<uint8_t>(reference.begin(), reference.end())), Fnv1a(got))
      << "see " << shot;
}

}  // namespace
