// The highlight and constructor layers: marks of polygon lists drawn and erased at once over the
// model image (the erased picture equal to the one before, bit for bit, and the marked picture
// equal to its reference), the highlights of the selection drawn by ShowHilight and restored
// when they become invalid, the request words of the show routines in every buffer
// configuration, the highlight colour, the origin symbol, the grid on the base plane, the
// vertex marks' rectangles and the screen points of polygons; the element the building, floor
// and slab tools picked, marked with the highlights while the tool's own marking is on.
#include "tests/model/model_test_env.h"

#include <stdio.h>

#include <string>
#include <vector>

#include "display/disp_device.h"
#include "interaction/drawing_service.h"
#include "interaction/tool_state_service.h"
#include "tests/display/display_test_env.h"

using namespace display_test;
using namespace model_test;

namespace {

std::string Source() {
  std::string s = StringSource();
  for (int n = 8325; n <= 8332; ++n) AddPlaceholderText(&s, n);
  return s;
}

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Source()));

const int kW = 64, kH = 48;
const uint8_t kModelIndex = 50, kBackIndex = 60;

class Highlights : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    window = MakePlainWindow("kxHighlightsTest", "highlights", 0, 0, kW, kH);
    ASSERT_NE(nullptr, window);
    keptWindow = ViewWindow;
    ViewWindow = window;
    keptSwitches = AccessorySwitches;
    AccessorySwitches = AccessorySwitchRecord{0, 0, 0, 0, 1, 1};
    Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    SetViewMatrix(&identity);
    DisplayExtras = 0;
    Begin(kAux);
  }
  void TearDown() override {
    FreePalette();
    FreePenCache();
    FreeDispBuffers();
    memset(&DispCfg, 0, sizeof DispCfg);
    ViewWindow = keptWindow;
    AccessorySwitches = keptSwitches;
    DestroyWindow(window);
    ModelTest::TearDown();
  }
  void Begin(BufferConfig config) {
    FreePalette();
    ConfigureDisplay(config, kW, kH, true);
    InitColors(1);
    EmptyRect(&Disp.clr);
    EmptyRect(&Disp.mod);
    EmptyRect(&ClearRect);
    EmptyRect(&RedrawRect);
    EmptyRect(&HiliteRect);
  }
  // A model image: the background and one line in the model index, stored as the buffers keep
  // it for the overlays.
  void ModelImage() {
    HDC dc = GetDispDC(window);
    Disp.clp = Disp.view;
    ClearBuffer(kBackIndex);
    SetDrawMode(kModeNormal);
    SetDrawColor(kModelIndex);
    DrawLine2D(0, 20, 63, 20);
    StoreBuffer();
    FlushRequest = 0;
    ReleaseDispDC(window, dc);
  }
  std::vector<uint8_t> Pixels() const {
    return std::vector<uint8_t>(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  }
  // Closed polygons on the screen plane at depth 100: a rectangle and a triangle.
  void TwoPolygons() {
    rect = MakePoly({{8, 8, 100}, {30, 8, 100}, {30, 30, 100}, {8, 30, 100}});
    tri = MakePoly({{40, 10, 100}, {56, 40, 100}, {36, 36, 100}});
    rect->attr = tri->attr = kPolyClosed;
    list[0] = LINK{&list[1], rect, 0};
    list[1] = LINK{nullptr, tri, 0};
  }
  HWND window = nullptr, keptWindow = nullptr;
  AccessorySwitchRecord keptSwitches;
  POLY *rect = nullptr, *tri = nullptr;
  LINK list[2];
};

// The outline pixels of the two polygons by the walking rules.
PixelSet Outlines() {
  PixelSet want;
  const double r[][4] = {{8, 8, 30, 8}, {30, 8, 30, 30}, {30, 30, 8, 30}, {8, 30, 8, 8},
                         {40, 10, 56, 40}, {56, 40, 36, 36}, {36, 36, 40, 10}};
  for (const auto& l : r) {
    PixelSet s = ExpectedLine(l[0], l[1], l[2], l[3]);
    want.insert(s.begin(), s.end());
  }
  return want;
}

TEST_F(Highlights, AMarkDrawnAndErasedLeavesThePictureAsItWas) {
  for (BufferConfig config : {kSpecial, kAux}) {
    SCOPED_TRACE(ConfigName(config));
    Begin(config);
    ModelImage();
    TwoPolygons();
    const std::vector<uint8_t> before = Pixels();
    MarkSelect(list, 12);
    PixelSet changed;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (PixelAt(x, y) != before[(size_t)(BufferRow(y) * Disp.rowBytes + x)]) changed.insert({x, y});
    if (config == kAux) {
      EXPECT_EQ(Outlines(), changed);
      for (const auto& p : changed) EXPECT_EQ(12, PixelAt(p.first, p.second) & 0xFC);
      ExpectReferencePicture(BufferAsBmp(), "highlight_marks");
    } else {
      // the special buffer keeps the marks in its layer; the drawing shows them in the colour
      EXPECT_EQ(Outlines(), changed);
    }
    EXPECT_EQ(0, FlushRequest) << "the mark's own flush ran";
    MarkSelect(list, -12);
    EXPECT_EQ(before, Pixels());
  }
}

TEST_F(Highlights, MarksNeedHighlightingAndGrowTheRedrawRectangle) {
  ModelImage();
  TwoPolygons();
  const std::vector<uint8_t> before = Pixels();
  AccessorySwitches.activeContours = AccessorySwitches.selectedElements = 0;
  UpdatePolyView(rect);
  MarkPoly(rect, 12);
  EXPECT_EQ(before, Pixels()) << "nothing drawn with both highlightings off";
  EXPECT_EQ(8, RedrawRect.left);
  EXPECT_EQ(32, RedrawRect.right);
  AccessorySwitches.activeContours = 1;
  MarkPoly(rect, 12);
  EXPECT_NE(before, Pixels());
  EXPECT_EQ(8, RedrawRect.left) << "the model store's rectangle stays for the next flush";
}

TEST_F(Highlights, ShowHilightDrawsTheSelectionAndRestoresItsAreaWhenInvalid) {
  ModelImage();
  TwoPolygons();
  const std::vector<uint8_t> before = Pixels();
  MarkSelect(list, 12);
  const std::vector<uint8_t> marked = Pixels();
  MarkSelect(list, -12);
  // the same outlines as the selection's highlights, drawn from the model's selection
  LinkChild(&ModelHead, Chain({NewSlab()}));
  AdoptPolys(static_cast<SLAB*>(ModelHead.child), static_cast<POLY*>(Chain({rect, tri})));
  rect->state |= kStateSelected;
  tri->state |= kStateSelected;
  ShowHilight();
  EXPECT_EQ(marked, Pixels());
  rect->state &= (uint8_t)~kStateSelected;
  tri->state &= (uint8_t)~kStateSelected;
  SetHilightColor(0);
  ShowHilight();
  EXPECT_EQ(before, Pixels()) << "the old highlights' area restored";
}

// The building tool picked a building of two polygons: with the tool's own marking on (extras
// bit 0x04) the highlights outline them in the active group and put the tool's prompt up;
// Shift held, another main tool or the marking off leaves the picture alone.
TEST_F(Highlights, TheToolsOwnMarkingOutlinesThePickedElement) {
  TwoPolygons();
  BUILD* building = NewBuild();
  SLAB* slab = NewSlab();
  LinkChild(&ModelHead, Chain({building}));
  LinkChild(building, Chain({slab}));
  AdoptPolys(slab, static_cast<POLY*>(Chain({rect, tri})));
  BUILD* keptBuild = CurBuild;
  int keptTool = CurMainTool;
  CurBuild = building;
  struct Case {
    const char* what;
    int tool, extras, shift;
    bool marked;
  } cases[] = {
      {"building tool, own marking", kMainBuilding, 0x04 | 0x02, 0, true},
      {"Shift held", kMainBuilding, 0x04 | 0x02, 1, false},
      {"own marking off", kMainBuilding, 0x02, 0, false},
      {"wall tool", 4392, 0x04, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelImage();
    const std::vector<uint8_t> before = Pixels();
    CurMainTool = c.tool;
    DisplayExtras = (uint8_t)c.extras;
    KeyState.shift = c.shift;
    PromptText[0] = 0;
    HDC dc = GetDispDC(window);
    Disp.clp = Disp.view;
    DrawHilights();
    ReleaseDispDC(window, dc);
    PixelSet changed;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (PixelAt(x, y) != before[(size_t)(BufferRow(y) * Disp.rowBytes + x)])
          changed.insert({x, y});
    if (c.marked) {
      EXPECT_EQ(Outlines(), changed);
      for (const auto& p : changed) EXPECT_EQ(20, PixelAt(p.first, p.second) & 0xFC);
      EXPECT_STREQ("m8326", PromptText) << "a building with polygons";
    } else {
      EXPECT_TRUE(changed.empty());
      EXPECT_STREQ("", PromptText);
    }
  }
  KeyState.shift = 0;
  DisplayExtras = 0;
  CurMainTool = keptTool;
  CurBuild = keptBuild;
}

TEST_F(Highlights, RequestWordsOfTheShowRoutines) {
  struct Case {
    BufferConfig config;
    uint32_t accessories, grid;
  } cases[] = {{kSpecial, 0x028E, 0x80}, {kAux, 0x024E, 0x48}, {kBufferOnly, 0x1E, 0x08},
               {kNoBuffer, 0x0E, 0x00}};
  PLANE plane = {};
  plane.eq = PlaneEq{0, 1, 0, 0};
  plane.normal = Vec3{0, 1, 0};
  plane.uAxis = Vec3{1, 0, 0};
  PLANE* keptPlane = CurPlane;
  CurPlane = &plane;
  AccessorySwitches.planeGrid = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(ConfigName(c.config));
    Begin(c.config);
    ShowAccessories();
    EXPECT_EQ(c.accessories, LastFlush.request);
    EXPECT_EQ(0, FlushRequest);
    ShowCurGrid();
    EXPECT_EQ(c.grid, LastFlush.request);
  }
  CurPlane = keptPlane;
}

TEST_F(Highlights, TheHighlightColour) {
  struct Case {
    BufferConfig config;
    uint32_t request;
  } cases[] = {{kSpecial, DRW_HI | DRW_CO | DRW_RU | OUT_RU | RESTORE | HILITES_INVALID},
               {kAux, DRW_HI | DRW_CO | DRW_RU | OUT_CO | RESTORE | HILITES_INVALID},
               {kBufferOnly, DRW_HI | DRW_CO | DRW_RU | OUT_MOD | HILITES_INVALID},
               {kNoBuffer, HILITES_INVALID}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ConfigName(c.config));
    Begin(c.config);
    HiliteRect = ScreenRect{3, 4, 10, 12};
    EXPECT_EQ(0, SetHilightColor(30));  // outside the highlight range: only traced
    EXPECT_EQ(0u, FlushRequest);
    SetHilightColor(17);
    EXPECT_EQ(16, HilightColor);
    EXPECT_EQ(c.request, FlushRequest);
    if (c.config != kNoBuffer) {
      EXPECT_EQ(3, Disp.mod.left);
    }
    SetHilightColor(0);
    EXPECT_TRUE(IsEmptyRect(&HiliteRect));
    FlushRequest = 0;
  }
}

TEST_F(Highlights, TheOriginSymbol) {
  ORIGO origin = {{30, 20, 100}, {31, 20, 100}, {30, 20, 101}};
  HDC dc = GetDispDC(window);
  SetDrawMode(kModeConstr);
  SetDrawColor(26);
  EmptyRect(&DrawnRect);
  EXPECT_DOUBLE_EQ(24.0, DrawOriginSymbol(&origin, 24, 0));
  // the x axis runs 24 pixels to the right and the y axis 24 pixels down (the z axis points
  // at the eye), with arrow heads 0.2 of the axis wide and the x letter beyond the x end
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(26, PixelAt(30 + i, 20)) << i;
    EXPECT_EQ(26, PixelAt(30, 20 + i)) << i;
  }
  EXPECT_NE(26, PixelAt(55, 20)) << "the x axis ends at 54";
  EXPECT_EQ(25, DrawnRect.left);   // the y arrow head at 30 - 4.8
  EXPECT_EQ(15, DrawnRect.top);    // the x arrow head at 20 - 4.8
  EXPECT_EQ(59 + 4 + 1, DrawnRect.right);  // the x letter centred at 30 + 1.2 * 24
  ORIGO distant = {{30, 20, 40000}, {31, 20, 40000}, {30, 20, 40001}};
  EXPECT_EQ(0.0, DrawOriginSymbol(&distant, 24, 0));
  ReleaseDispDC(window, dc);
}

TEST_F(Highlights, NoGridOnTheBasePlane) {
  ModelImage();
  PLANE* keptPlane = CurPlane;
  PLANE base = {};
  base.eq = PlaneEq{0, 0, 1, 0};
  base.normal = Vec3{0, 0, 1};
  base.uAxis = Vec3{1, 0, 0};
  PLANE* keptBase = BasePlane;
  BasePlane = CurPlane = &base;
  AccessorySwitches.planeGrid = 1;
  const std::vector<uint8_t> before = Pixels();
  HDC dc = GetDispDC(window);
  DrawCurGrid();
  ReleaseDispDC(window, dc);
  EXPECT_EQ(before, Pixels());
  BasePlane = keptBase;
  CurPlane = keptPlane;
}

TEST_F(Highlights, VertexMarksGrowTheRectanglesByFivePixels) {
  VRTX* v = NewVrtx();
  v->proj = Vec3{40, 30, 0};
  v->viewStamp = 1;
  MarkVertexClear(v);
  // (35, 25) to (45, 35), and the pixel after the far corner, as a line there would take
  EXPECT_EQ(35, ClearRect.left);
  EXPECT_EQ(25, ClearRect.top);
  EXPECT_EQ(47, ClearRect.right);
  EXPECT_EQ(37, ClearRect.bottom);
  v->proj = Vec3{10.5, 20.5, 0};
  MarkVertexRedraw(v);
  EXPECT_EQ(5, RedrawRect.left);
  EXPECT_EQ(15, RedrawRect.top);
  EXPECT_EQ(17, RedrawRect.right);
  EXPECT_EQ(27, RedrawRect.bottom);
  // a mark partly outside the view is cut to it
  EmptyRect(&ClearRect);
  v->proj = Vec3{2, (double)Disp.viewBottom - 1, 0};
  MarkVertexClear(v);
  EXPECT_EQ(Disp.viewLeft, ClearRect.left);
  EXPECT_EQ(Disp.viewBottom, ClearRect.bottom);
}

TEST_F(Highlights, PolygonScreenPoints) {
  POLY* two = MakePoly({{1.7, 2.2, 100}, {5.9, 3.5, 100}});
  int* points = nullptr;
  EXPECT_EQ(0, PolyScreenPoints(two, &points, 1));
  EXPECT_EQ(nullptr, points);
  EXPECT_EQ(2, PolyScreenPoints(two, &points, 0));
  ASSERT_NE(nullptr, points);
  EXPECT_EQ((std::vector<int>{1, 2, 5, 3}), std::vector<int>(points, points + 4));
  Free(points);
  POLY* three = MakePoly({{1.7, 2.2, 100}, {5.9, 3.5, 100}, {4.2, 9.99, 100}});
  EXPECT_EQ(4, PolyScreenPoints(three, &points, 1));
  EXPECT_EQ((std::vector<int>{1, 2, 5, 3, 4, 9, 1, 2}), std::vector<int>(points, points + 8));
  Free(points);
}

TEST_F(Highlights, AConstructorColourOutsideThePaletteIsReported) {
  BoxRecorder boxes;
  EXPECT_EQ(0, EraseConstrColor(300));
  ASSERT_EQ(1u, boxes.boxes.size());
  Begin(kSpecial);
  EXPECT_EQ(1, EraseConstrColor(25));
  EXPECT_NE(0u, FlushRequest & OUT_RU);
}

TEST_F(Highlights, AShowRoutineInsideAFlushLeavesItsWorkToThatFlush) {
  ModelImage();
  TwoPolygons();
  const std::vector<uint8_t> before = Pixels();
  HDC dc = GetDispDC(window);
  FlushRunning = 1;  // as when a step of a running flush shows a mark
  Disp.mod = ScreenRect{1, 2, 3, 4};
  FlushRequest = DRW_MOD;
  MarkSelect(list, 12);
  FlushRunning = 0;
  EXPECT_NE(before, Pixels()) << "drawn into the buffer";
  EXPECT_EQ(0, LastFlush.copies) << "nothing copied to the screen";
  EXPECT_EQ(1, Disp.mod.left) << "the running flush's rectangle merged with the mark's";
  EXPECT_EQ(58, Disp.mod.right);
  EXPECT_NE(0u, FlushRequest & DRW_MOD) << "the running flush's requests stay";
  EXPECT_NE(0u, FlushRequest & OUT_CO) << "and the mark's are added";
  ReleaseDispDC(window, dc);
  FlushRequest = 0;
}

TEST_F(Highlights, ChangedPolygonsAreScheduledByTheirState) {
  TwoPolygons();
  SLAB* slab = NewSlab();
  LinkChild(&ModelHead, slab);
  AdoptPolys(slab, static_cast<POLY*>(Chain({rect, tri})));
  LINK* keptList = DepthListHead;
  DepthListHead = nullptr;
  UpdateDisplayedPoly(rect);
  EXPECT_NE(nullptr, FindLink(DepthListHead, rect)) << "a plain polygon enters the depth list";
  RemoveDisplayedPoly(rect);
  EXPECT_EQ(nullptr, FindLink(DepthListHead, rect));
  rect->state |= kStateSelected;
  UpdateDisplayedPoly(rect);
  EXPECT_NE(nullptr, FindLink(DepthListHead, rect)) << "a selected one with a father anew";
  tri->state |= kStateActive;
  EmptyRect(&RedrawRect);
  UpdateDisplayedPoly(tri);
  EXPECT_EQ(36, RedrawRect.left);
  EXPECT_EQ(58, RedrawRect.right);
  EmptyRect(&ClearRect);
  RemoveDisplayedPoly(tri);
  EXPECT_EQ(10, ClearRect.top);
  EXPECT_EQ(42, ClearRect.bottom);
  FreeLinkList(&DepthListHead);
  DepthListHead = keptList;
}

}  // namespace
