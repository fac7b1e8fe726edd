// The raster primitives and the draw modes in memory: the pixels the walkers set for a table of
// lines (end-point rule, ties, clipping at each edge, bottom-up rows), the depth conversion and
// test, the layers of the special buffer with their removal, the sweeps and the movie step,
// and the requests and rectangles each line adds in each buffer configuration; the depths a
// clear leaves for the depth-tested lines drawn after it.
#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "tests/display/display_test_env.h"

using namespace display_test;

namespace {

const uint8_t kBg = 200;

class RasterLines : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigureDisplay(kSpecial, 64, 48, true);
    Disp.clp = Disp.view;
    memset(Disp.drawPixels, kBg, (size_t)Disp.bufferSize);
    memset(Disp.auxBuffer, kBg, (size_t)Disp.bufferSize);
    memset(Disp.specialBuffer, 0, (size_t)Disp.bufferSize);
    DispDC.currentColour = 5;
    ModeColor[kModeNormal] = 5;
  }
  void TearDown() override { FreeDispBuffers(); }
  void Normal(double x0, double y0, double x1, double y1) {
    Vec3 p = {x0, y0, 0}, q = {x1, y1, 0};
    SetNearFlag(&p, 0);
    SetNearFlag(&q, 0);
    WalkNormalLine(&p, &q);
  }
};

struct LineCase {
  const char* name;
  double x0, y0, x1, y1;
  PixelSet want;  // empty: computed by ExpectedLine
};

PixelSet Row(int y, int x0, int x1) {
  PixelSet s;
  for (int x = x0; x <= x1; ++x) s.insert({x, y});
  return s;
}
PixelSet Column(int x, int y0, int y1) {
  PixelSet s;
  for (int y = y0; y <= y1; ++y) s.insert({x, y});
  return s;
}

TEST_F(RasterLines, PixelSetsOfLinesInBothRowOrders) {
  const LineCase cases[] = {
      {"horizontal, end pixel left out", 0, 0, 10, 0, Row(0, 0, 9)},
      {"horizontal right to left", 10, 5, 0, 5, Row(5, 1, 10)},
      {"vertical", 3, 2, 3, 9, Column(3, 2, 8)},
      {"vertical upwards: ordered by y, the lower end left out", 3, 9, 3, 2, Column(3, 2, 8)},
      {"shallow", 2, 3, 41, 20, {}},
      {"steep", 5, 1, 12, 40, {}},
      {"steep leaning left", 30, 2, 21, 45, {}},
      {"diagonal walks along x", 0, 0, 7, 7, {}},
      {"one pixel long", 4, 4, 5, 4, PixelSet{{4, 4}}},
      {"shorter than a pixel", 4.2, 4, 4.4, 4.3, PixelSet{}},
      {"a point", 9, 9, 9, 9, PixelSet{}},
      {"fractional ends", 0.3, 0.2, 20.6, 6.1, {}},
      {"clipped at the left edge", -10, 5, 6, 5, Row(5, 0, 5)},
      {"clipped at the right edge: the clipped end is an end point", 50, 7, 90, 7, Row(7, 50, 62)},
      {"clipped at the top edge", 7, -20, 7, 3, Column(7, 0, 2)},
      {"clipped at the bottom edge: likewise", 9, 40, 9, 100, Column(9, 40, 46)},
      {"wholly outside", -10, -5, -1, -2, PixelSet{}},
      {"on the right edge is outside", 64, 0, 64, 20, PixelSet{}},
  };
  for (bool dib : {true, false}) {
    for (const LineCase& c : cases) {
      ConfigureDisplay(kSpecial, 64, 48, dib);
      memset(Disp.drawPixels, kBg, (size_t)Disp.bufferSize);
      ModeColor[kModeNormal] = 5;
      Normal(c.x0, c.y0, c.x1, c.y1);
      PixelSet want = c.want;
      bool computed = want.empty() && c.x0 >= 0 && c.x1 >= 0 && c.x0 < 64 && c.x1 < 64 &&
                      c.y0 >= 0 && c.y1 >= 0 && c.y0 < 48 && c.y1 < 48 &&
                      !(c.x0 == c.x1 && c.y0 == c.y1);
      if (computed) want = ExpectedLine(c.x0, c.y0, c.x1, c.y1);
      EXPECT_EQ(want, BufferPixelsNot(kBg)) << c.name << (dib ? " (bottom-up)" : " (top-down)");
    }
  }
}

// Ends that are not finite, or so far out that clipping them overflows, draw nothing: they
// would pass the clip as inside and be walked without end (or outside the buffer). Far ends
// that clip soundly still draw their visible part.
TEST_F(RasterLines, LinesWithEndsOutOfAnyRangeDrawNothingAndFarEndsClip) {
  const double inf = INFINITY, nan = NAN, kFar = 1e308;
  struct {
    const char* name;
    double x0, y0, x1, y1;
    bool draws;
  } cases[] = {
      {"a NaN end", 5, 5, nan, 20, false},
      {"a NaN row", 5, nan, 20, 20, false},
      {"an infinite end", 5, 5, inf, 20, false},
      {"both ends far out on a diagonal: the clip overflows", -kFar, -kFar, kFar, kFar, false},
      {"a far end on a row", -1e12, 10, 1e12, 10, true},
      {"a far end on a slope", 2, 3, 2e9, 1e9, true},
  };
  for (const auto& c : cases) {
    Vec3 p = {c.x0, c.y0, 0}, q = {c.x1, c.y1, 0};
    SetNearFlag(&p, 0);
    SetNearFlag(&q, 0);
    int clipped = ClipLine(&p, &q);
    EXPECT_EQ(c.draws ? 1 : 0, clipped) << c.name;
    if (clipped) {
      for (double v : {LineReg.x0, LineReg.x1}) EXPECT_TRUE(v >= 0 && v <= 63) << c.name << " x " << v;
      for (double v : {LineReg.y0, LineReg.y1}) EXPECT_TRUE(v >= 0 && v <= 47) << c.name << " y " << v;
    }
    memset(Disp.drawPixels, kBg, (size_t)Disp.bufferSize);
    Normal(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(c.draws, !BufferPixelsNot(kBg).empty()) << c.name;
  }
}

TEST_F(RasterLines, BottomUpRowsAreFlipped) {
  Normal(0, 0, 5, 0);
  EXPECT_EQ(5, Disp.drawPixels[(Disp.viewBottom - 1) * Disp.rowBytes + 0]);  // last buffer row
  EXPECT_EQ(kBg, Disp.drawPixels[0]);
}

TEST_F(RasterLines, TiesGoToTheXAxisAndTheMajorAxisFlagFollows) {
  Normal(0, 0, 6, 6);
  EXPECT_EQ(0, MajorAxisY);
  Normal(0, 0, 5, 6);
  EXPECT_EQ(1, MajorAxisY);
}

TEST_F(RasterLines, DepthValuesAreClampedAndEqualDepthsPass) {
  const struct {
    double z;
    int16_t want;
  } cases[] = {{0, 0}, {0.49, 0}, {0.5, 1}, {29998.6, 29999}, {29999.9, 29999}, {30000, 29999},
               {45000, 29999}, {-0.6, 0}, {-3.7, -3}, {-1e9, -32768}};
  for (const auto& c : cases) EXPECT_EQ(c.want, DepthValue(c.z)) << c.z;

  // A line at depth 30000 over a depth buffer cleared to 29999 passes (equal depths pass);
  // a nearer stored depth keeps its pixel.
  for (int i = 0; i < Disp.bufferSize; ++i) Disp.depthValues[i] = 29999;
  Disp.depthValues[BufferRow(10) * Disp.rowBytes + 3] = 100;
  Vec3 p = {0, 10, 30000}, q = {6, 10, 30000};
  SetNearFlag(&p, 0);
  SetNearFlag(&q, 0);
  DispDC.depthPlane = nullptr;
  DepthNormalLine(&p, &q);
  EXPECT_EQ((PixelSet{{0, 10}, {1, 10}, {2, 10}, {4, 10}, {5, 10}}), BufferPixelsNot(kBg));
  EXPECT_EQ(29999, Disp.depthValues[BufferRow(10) * Disp.rowBytes + 0]);
  EXPECT_EQ(100, Disp.depthValues[BufferRow(10) * Disp.rowBytes + 3]);
}

TEST_F(RasterLines, DepthFollowsThePlaneAndOnEdgeOnPlanesTheLinesOwnEnds) {
  PLANE plane = {};
  plane.viewSlope[0] = 10;  // depth grows 10 per pixel to the right
  plane.viewSlope[1] = 0;
  DispDC.depthPlane = &plane;
  for (int i = 0; i < Disp.bufferSize; ++i) Disp.depthValues[i] = 0x7f7f;
  Vec3 p = {2, 5, 100}, q = {8, 5, 160};
  SetNearFlag(&p, 0);
  SetNearFlag(&q, 0);
  DepthNormalLine(&p, &q);
  for (int x = 2; x < 8; ++x)
    EXPECT_EQ(100 + 10 * (x - 2), Disp.depthValues[BufferRow(5) * Disp.rowBytes + x]) << x;
  // a plane seen edge-on has no depth slopes: the line's depth runs from its one end to the
  // other, and the line is drawn (it is all that shows of its polygon)
  plane.viewSlope[0] = 1e10;
  memset(Disp.drawPixels, kBg, (size_t)Disp.bufferSize);
  for (int i = 0; i < Disp.bufferSize; ++i) Disp.depthValues[i] = 0x7f7f;
  Vec3 end = {8, 5, 130};
  SetNearFlag(&end, 0);
  DepthNormalLine(&p, &end);
  EXPECT_EQ((PixelSet{{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}), BufferPixelsNot(kBg));
  for (int x = 2; x < 8; ++x)
    EXPECT_EQ(100 + 5 * (x - 2), Disp.depthValues[BufferRow(5) * Disp.rowBytes + x]) << x;
  DispDC.depthPlane = nullptr;
}

// A view without depths (wire-frame, or shaded in depth order) still clears a depth block of
// its own: the depth-tested constructor lines that lights are drawn with see no depths left
// by an earlier hidden-line picture, so nothing that is no longer drawn hides them.
TEST_F(RasterLines, AClearWithoutTheDepthSwitchLeavesNoOldDepthsBehind) {
  const struct {
    const char* name;
    BufferConfig config;
    bool wholeView;
  } cases[] = {
      {"special buffer, the whole view", kSpecial, true},
      {"special buffer, a clip rectangle", kSpecial, false},
      {"aux buffer, the whole view", kAux, true},
      {"aux buffer, a clip rectangle", kAux, false},
  };
  for (const auto& c : cases) {
    ConfigureDisplay(c.config, 64, 48, true);
    // the hidden-line picture: a near line across row 10
    SetDisplayMode(0, 1, 1, 0);
    ASSERT_EQ(1, Disp.depthBuffer) << c.name;
    ClearBuffer(kBg);
    DispDC.depthPlane = nullptr;
    Vec3 a = {0, 10, 100}, b = {63, 10, 100};
    SetNearFlag(&a, 0);
    SetNearFlag(&b, 0);
    DepthNormalLine(&a, &b);
    ASSERT_EQ(100, Disp.depthValues[BufferRow(10) * Disp.rowBytes + 20]) << c.name;
    // the wire-frame picture, cleared as a flush clears it
    SetDisplayMode(0, 0, 0, 0);
    ASSERT_EQ(0, Disp.depthBuffer) << c.name;
    const ScreenRect cleared = c.wholeView ? Disp.view : ScreenRect{16, 4, 32, 20};
    Disp.clp = cleared;
    ClearBuffer(kBg);
    Disp.clp = Disp.view;
    // a light's constructor line, farther than the old line, crossing row 10 at column 20
    ModeColor[kModeConstr] = 7;
    DispDC.currentColour = 7;
    BeginDepthConstrLines();
    Vec3 p = {20, 5, 5000}, q = {20, 15, 5000};
    SetNearFlag(&p, 0);
    SetNearFlag(&q, 0);
    DrawLine(&p, &q);
    EndDepthConstrLines();
    PixelSet drawn;  // inside the cleared area (the old picture stays around it)
    for (const auto& pixel : BufferPixelsNot(kBg))
      if (pixel.first >= cleared.left && pixel.first < cleared.right &&
          pixel.second >= cleared.top && pixel.second < cleared.bottom)
        drawn.insert(pixel);
    EXPECT_EQ(Column(20, 5, 14), drawn) << c.name;
  }
}

// Where the depths live in the auxiliary buffer, a view without depths keeps that memory: it
// holds the stored model image and the special tags, which a later restore brings back.
TEST_F(RasterLines, AClearWithoutTheDepthSwitchKeepsTheImageInTheAuxBuffer) {
  ConfigureDisplay(kAux, 64, 48, true);
  DispCfg.useExtraZBuffer = 0;
  DispCfg.useAuxForZBuffer = 1;
  Disp.width = 0;  // the buffers are made again
  SetDispRect(0, 0, 64, 48);
  ASSERT_EQ((uint8_t*)Disp.depthValues, Disp.auxBuffer);
  SetDisplayMode(0, 0, 0, 0);
  Disp.clp = Disp.view;
  for (int i = 0; i < Disp.bufferSize; ++i) Disp.drawPixels[i] = (uint8_t)(i % 7 + 100);
  StoreBuffer();
  const std::vector<uint8_t> image(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  Disp.clp = ScreenRect{8, 8, 40, 30};
  ClearBuffer(kBg);
  Disp.clp = Disp.view;
  RestoreBuffer();
  EXPECT_EQ(image, std::vector<uint8_t>(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize));
}

TEST_F(RasterLines, NearPlaneCutting) {
  double x1, y1, z1, x2, y2, z2;
  Vec3 p = {0, 0, -10}, q = {10, 20, 10};
  SetNearFlag(&p, 1);
  SetNearFlag(&q, 0);
  ASSERT_EQ(1, ClipSegmentAtNear(&p, &q, &x1, &y1, &z1, &x2, &y2, &z2));
  EXPECT_NEAR(5, x1, 1e-6);
  EXPECT_NEAR(10, y1, 1e-6);
  EXPECT_EQ(0, z1);
  Vec3 r = {0, 0, 5}, s = {4, 4, 5};
  SetNearFlag(&r, 1);
  EXPECT_EQ(0, ClipSegmentAtNear(&r, &s, &x1, &y1, &z1, &x2, &y2, &z2));  // equal depths
  SetNearFlag(&s, 1);
  EXPECT_EQ(0, ClipSegmentAtNear(&r, &s, &x1, &y1, &z1, &x2, &y2, &z2));  // both behind
}

// With the special buffer every overlay can be taken away exactly.
TEST_F(RasterLines, SpecialLayersComeAndGoBitForBit) {
  // a model picture in the bitmap and the aux buffer
  for (int i = 0; i < Disp.bufferSize; ++i) Disp.drawPixels[i] = Disp.auxBuffer[i] = (uint8_t)(i % 7 + 100);
  std::vector<uint8_t> model(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  ModeColor[kModeHilight] = 12;
  ModeColor[kModeRubber] = 10;
  ModeColor[kModeConstr] = 25;
  DispDC.drawMode = kModeHilight;
  DrawLine2D(0, 10, 40, 10);
  std::vector<uint8_t> withHilight(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  // a rubber across the highlight, twice: the highlight shows again (rubber keep is off here)
  RubberKeep = 0;
  DispDC.drawMode = kModeRubber;
  DrawLine2D(5, 0, 5, 30);
  EXPECT_EQ(10, PixelAt(5, 10));
  DrawLine2D(5, 0, 5, 30);
  EXPECT_EQ(withHilight, std::vector<uint8_t>(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize));
  RubberKeep = 1;
  // a constructor across the highlight leaves the highlighted pixel alone and unrecorded
  DispDC.drawMode = kModeConstr;
  DrawLine2D(8, 5, 8, 20);
  EXPECT_EQ(withHilight[BufferRow(10) * Disp.rowBytes + 8], PixelAt(8, 10));
  EXPECT_EQ(25, PixelAt(8, 11));
  EXPECT_EQ(0x20, Disp.specialBuffer[BufferRow(10) * Disp.rowBytes + 8] & 0x60);
  // XOR drawing removes the constructor, then the highlight: the model is back bit for bit
  DispDC.xorDraw = 1;
  DrawLine2D(8, 5, 8, 20);
  DispDC.drawMode = kModeHilight;
  DrawLine2D(0, 10, 40, 10);
  DispDC.xorDraw = 0;
  EXPECT_EQ(model, std::vector<uint8_t>(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize));
  for (int i = 0; i < Disp.bufferSize; ++i) ASSERT_EQ(0, Disp.specialBuffer[i]) << i;
}

TEST_F(RasterLines, MovieHilightPhasesAndStep) {
  ModeColor[kModeHilight] = 16;
  DispDC.drawMode = kModeHilight;
  DrawLine2D(0, 3, 9, 3);
  const int phase[] = {0, 0, 1, 1, 2, 2, 3, 3, 0};
  for (int x = 0; x < 9; ++x) EXPECT_EQ(16 + phase[x], PixelAt(x, 3)) << x;
  StepMovieHilight();
  for (int x = 0; x < 9; ++x) EXPECT_EQ(16 + (phase[x] + 1) % 4, PixelAt(x, 3)) << x;
  EXPECT_NE(0, HilightPresent);
  // without highlight pixels the step clears the flag and changes nothing
  DispDC.xorDraw = 1;
  ModeColor[kModeHilight] = 0;
  DrawLine2D(0, 3, 9, 3);
  DispDC.xorDraw = 0;
  std::vector<uint8_t> before(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  HilightPresent = 1;
  StepMovieHilight();
  EXPECT_EQ(0, HilightPresent);
  EXPECT_EQ(before, std::vector<uint8_t>(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize));
}

TEST_F(RasterLines, SweepsRemoveOneLayerByColour) {
  ModeColor[kModeRubber] = 10;
  ModeColor[kModeConstr] = 25;
  DispDC.drawMode = kModeConstr;
  DrawLine2D(0, 4, 20, 4);
  DispDC.drawMode = kModeRubber;
  DrawLine2D(3, 0, 3, 10);
  SweepConstrLayer(26);  // another colour: nothing
  EXPECT_EQ(25, PixelAt(10, 4));
  SweepRubberLayer(0);
  EXPECT_EQ(25, PixelAt(3, 4));  // the constructor under the rubber shows again
  EXPECT_EQ(kBg, PixelAt(3, 8));
  SweepConstrLayer(25);
  EXPECT_TRUE(BufferPixelsNot(kBg).empty());
}

// ---- requests and rectangles per configuration ------------------------------------------

struct RequestCase {
  int config;
  int mode;
  int xorDraw;
  int colour;  // the normal colour for mode 0
  uint32_t want;
};

TEST(LineRequests, RequestBitsOfEachLineInEachConfiguration) {
  const uint32_t kEraseBuf = DRW_HI | DRW_CO | DRW_RU | OUT_MOD | RESTORE;
  const RequestCase cases[] = {
      {kSpecial, 0, 0, 5, OUT_RU},
      {kSpecial, 1, 0, 5, OUT_RU},
      {kSpecial, 2, 0, 5, OUT_RU},
      {kSpecial, 3, 0, 5, OUT_RU},
      {kSpecial, 4, 0, 5, 0},
      {kSpecial, 1, 1, 5, DRW_CO | HILITES_INVALID | OUT_RU},
      {kSpecial, 2, 1, 5, OUT_RU},
      {kSpecial, 3, 1, 5, OUT_RU},
      {kSpecial, 0, 1, 13, OUT_RU},
      {kAux, 0, 0, 5, DRW_RU | OUT_CO},
      {kAux, 1, 0, 5, DRW_RU | OUT_CO},
      {kAux, 2, 0, 5, 0},
      {kAux, 3, 0, 5, DRW_RU | OUT_CO},
      {kAux, 4, 0, 5, 0},
      {kAux, 1, 1, 5, DRW_CO | DRW_RU | OUT_CO},
      {kAux, 2, 1, 5, 0},
      {kAux, 3, 1, 5, DRW_RU | OUT_CO},
      {kAux, 0, 1, 13, DRW_RU | OUT_CO},
      {kBufferOnly, 0, 0, 5, 0},
      {kBufferOnly, 1, 0, 5, 0},
      {kBufferOnly, 3, 0, 5, 0},
      {kBufferOnly, 1, 1, 5, kEraseBuf},
      {kBufferOnly, 3, 1, 5, kEraseBuf},
      {kBufferOnly, 0, 1, 13, kEraseBuf},
      {kNoBuffer, 0, 0, 5, 0},
      {kNoBuffer, 1, 1, 5, 0},
      {kNoBuffer, 3, 1, 5, 0},
  };
  for (const RequestCase& c : cases) {
    ConfigureDisplay((BufferConfig)c.config, 64, 48, true);
    ModeColor[kModeNormal] = c.colour;
    DispDC.drawMode = c.mode;
    DispDC.xorDraw = c.xorDraw;
    DrawLine2D(2, 3, 30, 9);
    EXPECT_EQ(c.want, FlushRequest) << ConfigName(c.config) << " mode " << c.mode << " xor "
                                    << c.xorDraw << " colour " << c.colour;
    bool drawn = c.mode != 4 && !(c.mode == 0 && c.xorDraw && c.colour < 12);
    EXPECT_EQ(drawn ? 0 : 1, IsEmptyRect(&DrawnRect)) << ConfigName(c.config) << " " << c.mode;
    EXPECT_EQ(c.mode == 4 ? 0 : 1, IsEmptyRect(&AuxRect)) << ConfigName(c.config) << " " << c.mode;
    DispDC.xorDraw = 0;
    DispDC.drawMode = 0;
  }
  FreeDispBuffers();
}

TEST(LineRequests, HighlightRangeColourInModeZeroCountsAsHighlight) {
  ConfigureDisplay(kAux, 64, 48, true);
  ModeColor[kModeNormal] = 16;
  ModeColor[kModeHilight] = 20;
  DrawLine2D(0, 3, 12, 3);
  EXPECT_EQ(1, HilightPresent);
  EXPECT_EQ(0, IsEmptyRect(&HiliteRect));
  EXPECT_EQ(16, PixelAt(0, 3));  // drawn in its own group, with the movie phase
  EXPECT_EQ(17, PixelAt(2, 3));
  EXPECT_EQ(20, ModeColor[kModeHilight]);
  EXPECT_EQ((uint32_t)(DRW_RU | OUT_CO), FlushRequest);
  EXPECT_EQ(0, HiliteRect.left);
  EXPECT_EQ(14, HiliteRect.right);
  FreeDispBuffers();
}

TEST(LineRequests, DrawColorWritesTheSlotOfTheCurrentMode) {
  ConfigureDisplay(kAux, 64, 48, true);
  ModeColor[kModeNormal] = 5;
  SetDrawMode(kModeRubber);
  SetDrawColor(10);
  EXPECT_EQ(10, ModeColor[kModeRubber]);
  EXPECT_EQ(10, DispDC.currentColour);
  EXPECT_EQ(5, ModeColor[kModeNormal]);
  SetDrawMode(kModeNormal);
  FreeDispBuffers();
}

TEST(LineRequests, HiddenLineSwapsNestOnce) {
  ConfigureDisplay(kSpecial, 64, 48, true);
  LineRoutine first = LineRoutines[kModeNormal];
  SetDrawMode(kModeConstr);
  BeginHiddenLines();
  EXPECT_EQ(kModeNormal, DispDC.drawMode);
  BeginHiddenLines();
  EXPECT_EQ((LineRoutine)DepthNormalLine, LineRoutines[kModeNormal]);
  EndHiddenLines();
  EXPECT_EQ(first, LineRoutines[kModeNormal]);
  EXPECT_EQ(kModeConstr, DispDC.drawMode);
  EXPECT_EQ(0, Disp.hiddenPass);
  SetDrawMode(kModeNormal);
  FreeDispBuffers();
}

TEST(LineRequests, DrawLine2DEqualsDrawLineAtFarDepth) {
  ConfigureDisplay(kSpecial, 64, 48, true);
  memset(Disp.drawPixels, kBg, (size_t)Disp.bufferSize);
  ModeColor[kModeNormal] = 5;
  DrawLine2D(0, 0, 10, 0);
  std::vector<uint8_t> a(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  ScreenRect ra = DrawnRect;
  memset(Disp.drawPixels, kBg, (size_t)Disp.bufferSize);
  EmptyRect(&DrawnRect);
  Vec3 p = {0, 0, 32704.0}, q = {10, 0, 32704.0};
  SetNearFlag(&p, 0);
  SetNearFlag(&q, 0);
  DrawLine(&p, &q);
  EXPECT_EQ(a, std::vector<uint8_t>(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize));
  EXPECT_EQ(ra.left, DrawnRect.left);
  EXPECT_EQ(ra.right, DrawnRect.right);
  EXPECT_EQ(12, DrawnRect.right);  // the larger end plus one, then exclusive
  FreeDispBuffers();
}

}  // namespace
