// Curves and surface wires drawn into the drawing buffer: a curve drawn whole, by ranges at and
// beyond both ends, and as a polygon outline (a straight segment is one line); the wire of an
// edited surface with its iso-curves broken at the trim nodes into pieces of both colours and
// its trim loops, drawn between the cursor marks and not under a tool working over the edit;
// the control nets; the point mark of a grid node.
#include "tests/model/model_test_env.h"

#include "colour/colour.h"
#include "display/disp_device.h"
#include "tests/display/display_test_env.h"
#include "tests/support/test_views.h"
#include "tests/surfaces/surface_samples.h"

#include <string>

using namespace model_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kW = 160, kH = 120;

class SurfaceWire : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SaveViewTransform(&savedView);
    ConfigureDisplay(kBufferOnly, kW, kH, true);
    InitColors(1);
    background = PaletteToSystem[BgIndex];
    ViewRecord v = MakeView(1, 0, Vec3{3, -9, 8}, Vec3{3, 1.5, 0}, 50);
    SetViewTransform(&v, 0, 0, kW, kH);
    SetDrawMode(kModeNormal);
    Clear();
  }
  void TearDown() override {
    FreeSurfacePatches(EditPatches);
    EditPatches = nullptr;
    RestoreViewTransform(&savedView);
    FreeColorTables();
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    ModelTest::TearDown();
  }
  void Clear() {
    Disp.clp = Disp.view;
    ClearBuffer(background);
  }
  PixelSet Drawn() { return BufferPixelsNot(background); }
  int CountOf(int paletteIndex) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += PixelAt(x, y) == PaletteToSystem[paletteIndex];
    return n;
  }
  SavedViewTransform savedView;
  uint8_t background = 0;
};

// An S-shaped open curve of four segments through the view.
CurveRecord* SCurve() {
  CurveRecord* c = NewCurve(4);
  for (int k = 0; k <= 4; ++k) {
    c->nodes[k].position = Vec3{1.5 * k, (k % 2) * 2.0, 0};
    c->nodes[k].outgoing = c->nodes[k].incoming = Vec3{1.5, k % 2 ? -2.0 : 2.0, 0};
  }
  return c;
}

TEST_F(SurfaceWire, CurveRangesAtAndBeyondTheEndsDrawWhatTheyCover) {
  CurveRecord* c = SCurve();
  DrawCurve(c, DrawIndex);
  PixelSet whole = Drawn();
  ASSERT_GT(whole.size(), 40u);
  struct Case {
    int32_t i0, i1;
    const char* expect;  // "whole", "none" or "part"
  };
  const Case cases[] = {{-2, 9, "whole"}, {0, 4, "whole"}, {-100, 100, "whole"}, {3, 3, "none"},
                        {4, 2, "none"},   {5, 9, "none"},  {-3, 0, "none"},      {1, 2, "part"},
                        {-5, 1, "part"},  {3, 99, "part"}};
  for (const Case& k : cases) {
    Clear();
    SetDrawColor(DrawIndex);
    DrawCurveRange(c, k.i0, k.i1);
    PixelSet got = Drawn();
    std::string name = std::to_string(k.i0) + ".." + std::to_string(k.i1);
    if (std::string(k.expect) == "whole") {
      EXPECT_TRUE(got == whole) << name;
    } else if (std::string(k.expect) == "none") {
      EXPECT_TRUE(got.empty()) << name;
    } else {
      EXPECT_FALSE(got.empty()) << name;
      EXPECT_LT(got.size(), whole.size()) << name;
      for (auto& p : got) EXPECT_TRUE(whole.count(p)) << name << ": a pixel of the whole curve";
    }
  }
  FreeBlock(c);
}

TEST_F(SurfaceWire, APolygonOutlineDrawsStraightSegmentsAsOneLine) {
  CurveRecord* c = NewCurve(1);
  c->nodes[0].position = Vec3{0, 0, 0};
  c->nodes[1].position = Vec3{6, 3, 0};
  c->nodes[0].outgoing = c->nodes[0].incoming = Vec3{6, 3, 0};
  c->nodes[1].outgoing = c->nodes[1].incoming = Vec3{6, 3, 0};
  DrawPolyCurve(c, DrawIndex);
  PixelSet line = Drawn();
  Vec3 a, b;
  ProjectPoint(&a, &c->nodes[0].position);
  ProjectPoint(&b, &c->nodes[1].position);
  Clear();
  SetDrawColor(DrawIndex);
  DrawLine(&a, &b);
  EXPECT_TRUE(line == Drawn());
  FreeBlock(c);
  CurveRecord* s = SCurve();
  Clear();
  DrawPolyCurve(s, DrawIndex);
  PixelSet outline = Drawn();
  Clear();
  DrawCurve(s, DrawIndex);
  EXPECT_TRUE(outline == Drawn()) << "a curved outline is the curve";
  FreeBlock(s);
}

TEST_F(SurfaceWire, TheEditedSurfaceShowsTrimmedIsoCurvesInBothColoursAndItsLoops) {
  surface_samples::Features f;
  EditPatches = surface_samples::SampleSurface(f);
  DrawEditSurface();
  int plain1 = CountOf(SurfLineColor1), plain2 = CountOf(SurfLineColor2);
  EXPECT_EQ(0, plain1) << "an untrimmed surface is drawn in colour 2 alone";
  EXPECT_GT(plain2, 100);
  FreeSurfacePatches(EditPatches);
  Clear();
  f.unlinkedLoop = true;
  EditPatches = surface_samples::SampleSurface(f);
  DrawEditSurface();
  EXPECT_GT(CountOf(SurfLineColor1), 50) << "loops and the pieces inside them";
  EXPECT_GT(CountOf(SurfLineColor2), 50);
  MarkedCtrlPoint mark = {};
  mark.patch = EditPatches;
  mark.i = 1;
  mark.j = 1;
  Clear();
  DrawMarkedCtrlPoint(&mark, MarkedNodeColor);
  Vec3 at;
  ProjectPoint(&at, GridNodePoint(EditPatches, 1, 1));
  int cx = (int)floor(at.x + 0.5), cy = (int)floor(at.y + 0.5);
  PixelSet square = Drawn();
  EXPECT_GE(square.size(), 23u) << "the outline of a 7 x 7 square";
  for (auto& p : square) {
    EXPECT_TRUE(abs(p.first - cx) == 3 || abs(p.second - cy) == 3) << p.first << "," << p.second;
    EXPECT_LE(abs(p.first - cx), 3);
    EXPECT_LE(abs(p.second - cy), 3);
  }
  Clear();
  DrawSurfaceNets(EditPatches);
  EXPECT_GT(CountOf(SurfLineColor1), 50);
  EXPECT_GT(CountOf(SurfLineColor2), 50);
}

// The wire drawn at once takes the cursor marks away first and shows them again after it; while
// the edit is on and a tool works over it (the Grid tool dragging its own wire) nothing is drawn
// and the marks stay as they are. Outside an edit (the surface test tool) the wire is drawn
// whatever tool runs.
std::string WireCalls;
TEST_F(SurfaceWire, TheWireIsDrawnBetweenTheCursorMarksAndNotUnderAToolOverTheEdit) {
  SurfaceWireHookTable kept = SurfaceWireHooks;
  static int toolOver = 0;
  SurfaceWireHooks.eraseCursorMarks = [] { WireCalls += "erase "; };
  SurfaceWireHooks.showCursorMarks = [] { WireCalls += "show "; };
  SurfaceWireHooks.toolOverEdit = [] {
    WireCalls += "ask ";
    return toolOver;
  };
  surface_samples::Features f;
  EditPatches = surface_samples::SampleSurface(f);
  struct Case {
    int32_t editMode;
    int toolOver;
    const char* calls;
    bool drawn;
  };
  const Case cases[] = {
      {1, 0, "ask erase show ", true},  // the edit's own tool runs
      {2, 1, "ask ", false},            // the Grid tool drags the wire
      {1, 1, "ask ", false},
      {0, 1, "erase show ", true},      // no edit: the wire of a test surface
  };
  int32_t keptMode = SurfEditMode;
  for (const Case& c : cases) {
    Clear();
    WireCalls.clear();
    SurfEditMode = c.editMode;
    toolOver = c.toolOver;
    DrawEditSurface();
    EXPECT_EQ(c.calls, WireCalls) << c.editMode << " " << c.toolOver;
    EXPECT_EQ(c.drawn, CountOf(SurfLineColor2) > 100) << c.editMode << " " << c.toolOver;
  }
  SurfEditMode = keptMode;
  SurfaceWireHooks = kept;
}

TEST_F(SurfaceWire, NothingIsDrawnWithoutAnEditedSurface) {
  DrawEditSurface();
  DrawCurve(nullptr, DrawIndex);
  DrawPolyCurve(nullptr, DrawIndex);
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
