// The rectangular terrain tool: the question before an existing terrain is replaced, for each
// answer; the terrain of three clicks with the panel's cell counts (counts below one or beyond
// the largest side held within them), the old terrain kept as the new one's backup; a third
// click on the line of the first side refused with a beep; the net tool left without its
// terrain. The parcel on the terrain (its terrain made when there is none, only the newest
// parcel marked), the patch painting with the current surface, and the zone tool's offset.
#include "tests/tools/tool_builders_fixture.h"

#include "colour/current_colour_service.h"
#include "terrain/terrain.h"
#include "tools/terrain_tools.h"

#include <algorithm>
#include <vector>

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new model_test::Environment(
    tool_builders_test::StringsWith({8110, 8115, 8126, 8127, 8167, 9422, 9447, 9620, 9623, 9625})));

class RectTerrainTool : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    SetCurPlane(BasePlane);
    TerrainCellsU = 4;
    TerrainCellsV = 3;
  }
  void TearDown() override {
    if (CurrentTerrain) FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
    BuildersTest::TearDown();
  }
  int Click(const Vec3& p) {
    CurrentPoint.point = p;
    TrnRectPoly(MOV, 0);
    return TrnRectPoly(DEF, kClickLeft);
  }
  // INI and the three clicks; the answer of the last click, END given when it ends the tool.
  int Draw(const Vec3& a, const Vec3& b, const Vec3& d) {
    CurrentPoint.point = a;
    if (!TrnRectPoly(INI, 0)) return -99;
    Click(a);
    Click(b);
    int last = Click(d);
    if (last == 0) TrnRectPoly(END, 0);
    return last;
  }
  Vec3 Corner(int c, int r) { return CurrentTerrain->points[r * CurrentTerrain->Nu + c].pos; }
};

TEST_F(RectTerrainTool, ThreeClicksMakeTheTerrainWithThePanelsCounts) {
  BoxRecorder boxes;
  EXPECT_EQ(0, Draw({1, 1, 0}, {9, 1, 0}, {9, 7, 0}));
  ASSERT_NE(nullptr, CurrentTerrain);
  EXPECT_EQ(5, CurrentTerrain->Nu);
  EXPECT_EQ(4, CurrentTerrain->Nv);
  const struct {
    int c, r;
    Vec3 want;
  } corners[] = {{0, 0, {1, 1, 0}}, {4, 0, {9, 1, 0}}, {0, 3, {1, 7, 0}}, {4, 3, {9, 7, 0}},
                 {2, 1, {5, 3, 0}}};
  for (const auto& k : corners) {
    Vec3 p = Corner(k.c, k.r);
    EXPECT_NEAR(k.want.x, p.x, 1e-9) << k.c << ", " << k.r;
    EXPECT_NEAR(k.want.y, p.y, 1e-9) << k.c << ", " << k.r;
  }
  EXPECT_TRUE(CurrentTerrain->tflag & kTerrainChanged);
  EXPECT_EQ(nullptr, CurrentTerrain->backup);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(RectTerrainTool, TheQuestionBeforeReplacingATerrainForEachAnswer) {
  const struct {
    int answer;
    bool replaced;
  } cases[] = {{IDNO, false}, {IDYES, true}};
  for (const auto& c : cases) {
    {
      BoxRecorder none;
      ASSERT_EQ(0, Draw({0, 0, 0}, {4, 0, 0}, {4, 3, 0}));
      EXPECT_TRUE(none.boxes.empty());
    }
    TRRN* old = CurrentTerrain;
    BoxRecorder boxes({c.answer});
    int last = Draw({10, 0, 0}, {14, 0, 0}, {14, 6, 0});
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9620", boxes.boxes[0].caption);
    EXPECT_EQ("m9625", boxes.boxes[0].text);
    if (c.replaced) {
      EXPECT_EQ(0, last);
      ASSERT_NE(old, CurrentTerrain);
      EXPECT_EQ(old, CurrentTerrain->backup) << "the replaced terrain is the new one's backup";
      EXPECT_NEAR(10, Corner(0, 0).x, 1e-9);
      // Undo Last Terrain Action brings the old one back and the counts with it
      ASSERT_EQ(1, RestoreTerrainBackup());
      EXPECT_EQ(old, CurrentTerrain);
      EXPECT_EQ(4, TerrainCellsU);
      EXPECT_EQ(3, TerrainCellsV);
    } else {
      EXPECT_EQ(-99, last) << "the tool does not start";
      EXPECT_EQ(old, CurrentTerrain);
      EXPECT_NEAR(0, Corner(0, 0).x, 1e-9);
    }
    FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
  }
}

TEST_F(RectTerrainTool, CountsOutsideTheirRangeAreHeldWithinIt) {
  const struct {
    int u, v, nu, nv;
  } cases[] = {{0, 3, 2, 4}, {-7, -1, 2, 2}, {2, 1, 3, 2}};
  for (const auto& c : cases) {
    BoxRecorder boxes;
    TerrainCellsU = c.u;
    TerrainCellsV = c.v;
    ASSERT_EQ(0, Draw({0, 0, 0}, {4, 0, 0}, {4, 3, 0}));
    ASSERT_NE(nullptr, CurrentTerrain);
    EXPECT_EQ(c.nu, CurrentTerrain->Nu);
    EXPECT_EQ(c.nv, CurrentTerrain->Nv);
    FreeTerrain(CurrentTerrain);
    CurrentTerrain = nullptr;
  }
}

TEST_F(RectTerrainTool, AThirdPointOnTheLineOfTheFirstSideIsRefused) {
  BoxRecorder boxes;
  EXPECT_EQ(1, Draw({0, 0, 0}, {4, 0, 0}, {7, 0, 0}));
  EXPECT_EQ(nullptr, CurrentTerrain);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_TRUE(boxes.boxes[0].beep);
  CurrentPoint.point = {7, 2, 0};
  EXPECT_EQ(0, TrnRectPoly(DEF, kClickLeft));
  TrnRectPoly(END, 0);
  ASSERT_NE(nullptr, CurrentTerrain);
  EXPECT_NEAR(2, Corner(0, CurrentTerrain->Nv - 1).y, 1e-9);
}

TEST(TerrainPanels, TheProfileItemsChooseTheFalloffAndTheColouringSwitchFollowsItsState) {
  const struct {
    int item, notification, profile, colour;
  } cases[] = {
      {kItemFalloffSquare, kNotifyPressed, 1, 0},  {kItemFalloffSmooth, kNotifyReleased, 2, 0},
      {kItemFalloffLinear, kNotifySetText, 0, 0},  {kItemColourZone, kNotifyPressed, 0, 1},
      {kItemColourZone, kNotifyGetText, 0, 1},     {kItemColourZone, kNotifyReleased, 0, 0},
      {kItemCellsU, kNotifyPressed, 0, 0},
  };
  FalloffProfile = 0;
  ColourZoneCells = 0;
  for (const auto& c : cases) {
    Dyn_Trnmod(c.item, c.notification, 0);
    EXPECT_EQ(c.profile, FalloffProfile) << c.item << " " << c.notification;
    EXPECT_EQ(c.colour, ColourZoneCells) << c.item << " " << c.notification;
  }
}

TEST(TerrainPanels, TypedCountsAreHeldWithinTheirRangeAndSizesMustBePositive) {
  BoxRecorder boxes;
  const struct {
    int item;
    const char* text;
    int count;
    double size;
  } cases[] = {
      {kItemCellsU, "45", 45, 0.25},   {kItemCellsU, "0", 1, 0.25},    {kItemCellsU, "-3", 1, 0.25},
      {kItemCellsU, "99999", 32766, 0.25}, {kItemCellsU, "ten", 32766, 0.25},
      {kItemSizeU, "1.5", 32766, 1.5}, {kItemSizeU, "0", 32766, 1.5}, {kItemSizeU, "-2", 32766, 1.5},
  };
  TerrainCellsU = 20;
  TerrainCellSizeU = 0.25;
  for (const auto& c : cases) {
    char text[kValueTextSize];
    snprintf(text, sizeof text, "%s", c.text);
    Dyn_Trndef(c.item, kNotifySetText, reinterpret_cast<intptr_t>(text));
    EXPECT_EQ(c.count, TerrainCellsU) << c.text;
    EXPECT_EQ(c.size, TerrainCellSizeU) << c.text;
  }
  char shown[kValueTextSize] = "";
  TerrainCellsU = 7;
  Dyn_Trndef(kItemCellsU, kNotifyGetText, reinterpret_cast<intptr_t>(shown));
  EXPECT_STREQ("  7", shown);
  Dyn_Trndef(kItemCellsU, kNotifyWidestText, reinterpret_cast<intptr_t>(shown));
  EXPECT_STREQ("999", shown);
}

}  // namespace

namespace {

// The terrain taken away while the net tool waits (a clear of the terrain): a click and the
// Delete key find no grid and change nothing.
TEST_F(RectTerrainTool, TheNetToolTakesAClickAndTheDeleteKeyAfterTheTerrainIsGone) {
  ASSERT_EQ(0, Draw(Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 3, 0}));
  ASSERT_NE(nullptr, CurrentTerrain);
  ASSERT_EQ(1, ModNet(INI, 0));
  FreeTerrain(CurrentTerrain);
  CurrentTerrain = nullptr;
  CurrentPoint.point = Vec3{1, 1, 0};
  EXPECT_EQ(ASKED_FEATURE_HANDLED, ModNet(KEY, 0x2E));
  EXPECT_EQ(0, ModNet(DEF, kClickLeft));
  EXPECT_EQ(nullptr, CurrentTerrain);
}

}  // namespace

namespace {

// The box of a polygon's vertices in x and y: min x, min y, max x, max y.
std::vector<double> BoxOf(POLY* p) {
  std::vector<double> box = {1e300, 1e300, -1e300, -1e300};
  int k = 0;
  for (EDGE* e = p ? p->edges : nullptr; e && k < p->count; e = e->next, ++k) {
    box[0] = std::min(box[0], e->point->pos.x);
    box[1] = std::min(box[1], e->point->pos.y);
    box[2] = std::max(box[2], e->point->pos.x);
    box[3] = std::max(box[3], e->point->pos.y);
  }
  return box;
}

POLY* GroundOutline(const std::vector<Vec3>& points) {
  POLY* drawn = tool_builders_test::Outline(points);
  POLY* ground = GroundCopy(drawn);
  DeletePolyQuiet(drawn);
  ground->attr |= kPolyClosed;
  CleanPolyDirection(ground);
  return ground;
}

bool InsideParcel(int c, int r) {
  return (CurrentTerrain->points[r * CurrentTerrain->Nu + c].attr & kGridInParcelPoint) != 0;
}

// A parcel drawn without a terrain first makes a terrain of the panel's counts just covering it
// (an outline along a line makes none);
// a second parcel comes first among the terrain's parcels and only its cells stay marked (the
// points inside each outline; those on it are left to the draping's rules).
TEST_F(RectTerrainTool, AParcelMakesItsTerrainAndTheNewestParcelAloneIsMarked) {
  BoxRecorder boxes;
  // outlines that span no area make no terrain and are left to the caller
  for (const std::vector<Vec3>& line : {std::vector<Vec3>{{1, 1, 0}, {5, 1, 0}, {3, 1, 0}},
                                        std::vector<Vec3>{{2, 1, 0}, {2, 4, 0}, {2, 3, 0}}}) {
    POLY* flat = tool_builders_test::Outline(line);
    EXPECT_EQ(0, ParcelOnTerrain(flat));
    EXPECT_EQ(nullptr, CurrentTerrain);
    DeletePolyQuiet(flat);
  }
  POLY* first = GroundOutline({{1, 1, 0}, {5, 1, 0}, {5, 4, 0}, {1, 4, 0}});
  EXPECT_EQ(1, ParcelOnTerrain(first));
  ASSERT_NE(nullptr, CurrentTerrain);
  TRRN* t = CurrentTerrain;
  EXPECT_EQ(5, t->Nu);
  EXPECT_EQ(4, t->Nv);
  EXPECT_NEAR(1, t->points[0].pos.x, 1e-9);
  EXPECT_NEAR(1, t->points[0].pos.y, 1e-9);
  EXPECT_NEAR(5, t->points[t->Nu * t->Nv - 1].pos.x, 1e-9);
  EXPECT_NEAR(4, t->points[t->Nu * t->Nv - 1].pos.y, 1e-9);
  EXPECT_TRUE(InsideParcel(4, 3));
  POLY* second = GroundOutline({{1, 1, 0}, {4, 1, 0}, {4, 3, 0}, {1, 3, 0}});
  EXPECT_EQ(1, ParcelOnTerrain(second));
  ASSERT_EQ(t, CurrentTerrain);
  // the draped copy first, then the newest parcel, then the first one
  ASSERT_TRUE(t->tflag & kTerrainDraped);
  Node* draped = t->child;
  ASSERT_NE(nullptr, draped);
  Node* newest = NextSibling(draped);
  ASSERT_NE(nullptr, newest);
  EXPECT_EQ(second, static_cast<PARCL*>(newest)->chain);
  ASSERT_NE(nullptr, NextSibling(newest));
  EXPECT_EQ(first, static_cast<PARCL*>(NextSibling(newest))->chain);
  const struct {
    int c, r;
    bool inside;
  } points[] = {{1, 1, true}, {2, 1, true}, {4, 1, false}, {4, 3, false}, {1, 3, false}};
  for (const auto& p : points) EXPECT_EQ(p.inside, InsideParcel(p.c, p.r)) << p.c << ", " << p.r;
  // the backup holds the terrain as it was before the second parcel
  ASSERT_NE(nullptr, t->backup);
  EXPECT_TRUE(t->backup->points[3 * t->Nu + 4].attr & kGridInParcelPoint);
  EXPECT_TRUE(boxes.boxes.empty());
}

// The patch gives the triangles inside its outline the current surface while the colouring
// switch is off, leaves the others and the switch as they were.
TEST_F(RectTerrainTool, APatchPaintsTheCellsInsideWithTheCurrentSurface) {
  ASSERT_EQ(0, Draw({0, 0, 0}, {4, 0, 0}, {4, 3, 0}));
  TRRN* t = CurrentTerrain;
  const int before = t->points[0].cols[0];
  const int painted = before + 3;
  const int kept = CurShadeNumber();
  SetCurShadeNumber(painted);
  ColourZoneCells = 0;
  ReturnedPoly = tool_builders_test::Outline({{0.5, 0.5, 0}, {2.5, 0.5, 0}, {2.5, 2.5, 0}, {0.5, 2.5, 0}});
  EXPECT_EQ(-1, DefPatch(RET, 1));
  EXPECT_EQ(0, DefPatch(END, 1));
  t = CurrentTerrain;
  const struct {
    int c, r;
    int want;
  } cells[] = {{1, 1, painted}, {3, 2, before}, {3, 0, before}};
  for (const auto& k : cells) {
    const TerrainPoint& P = t->points[k.r * t->Nu + k.c];
    EXPECT_EQ(k.want, P.cols[0]) << k.c << ", " << k.r;
    EXPECT_EQ(k.want, P.cols[1]) << k.c << ", " << k.r;
  }
  EXPECT_EQ(0, ColourZoneCells);
  EXPECT_FALSE(t->tflag & kTerrainLocal);
  EXPECT_EQ(nullptr, ReturnedPoly);
  SetCurShadeNumber(kept);
}

// The zone tool moves every edge of the zone across the picked edge by the drag: outward
// widens, inward narrows; Esc leaves no zone (the caller falls back to one of no width); a
// point on no edge is refused.
TEST_F(RectTerrainTool, TheZoneToolOffsetsTheZoneByTheDragAcrossThePickedEdge) {
  ASSERT_EQ(0, Draw({0, 0, 0}, {4, 0, 0}, {4, 3, 0}));
  const struct {
    double cursorX;
    int end;  // END, or ESC
    std::vector<double> box;
  } cases[] = {{3.5, END, {0.5, 0.5, 3.5, 2.5}},
               {2.75, END, {1.25, 1.25, 2.75, 1.75}},
               {3.5, ESC, {}}};
  for (const auto& c : cases) {
    TerrainEdit.zone = GroundOutline({{1, 1, 0}, {3, 1, 0}, {3, 2, 0}, {1, 2, 0}});
    TerrainEdit.zoneDraped = nullptr;
    // the right edge, from (3, 1) to (3, 2), picked at its middle
    ZonePickedEdge = 1;
    ZonePickedPoint = Vec3{3, 1.5, 0};
    RubberState = 0;
    ASSERT_EQ(1, Zona(INI, 0)) << c.cursorX;
    CurrentPoint.point = Vec3{c.cursorX, 1.5, 0};
    EXPECT_EQ(1, Zona(MOV, 0)) << c.cursorX;
    Zona(c.end, 1);
    if (c.end == ESC) {
      EXPECT_EQ(nullptr, TerrainEdit.zone);
    } else {
      ASSERT_NE(nullptr, TerrainEdit.zone);
      std::vector<double> box = BoxOf(TerrainEdit.zone);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.box[i], box[i], 1e-9) << c.cursorX << " " << i;
    }
    DeleteEditPolys();
  }
  // a start on no edge of the zone is refused
  TerrainEdit.zone = GroundOutline({{1, 1, 0}, {3, 1, 0}, {3, 2, 0}, {1, 2, 0}});
  ZonePickedEdge = -1;
  CurrentPoint.point = Vec3{2, 1.5, 0};
  EXPECT_EQ(0, Zona(INI, 0));
  DeleteEditPolys();
}

}  // namespace

namespace {

// The plateau without a terrain says so and does not start; the plane tool started again while
// it runs changes nothing; the patch without a terrain refuses like the plateau.
TEST_F(RectTerrainTool, ThePlateauAndThePatchRefuseWithoutATerrainAndThePlaneToolStartsOnce) {
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, Plateau(INI, 0));
    EXPECT_EQ(0, DefPatch(INI, 0));
    EXPECT_EQ(2u, boxes.boxes.size());
  }
  ASSERT_EQ(0, Draw({0, 0, 0}, {4, 0, 0}, {4, 3, 0}));
  std::vector<double> heights;
  for (int i = 0; i < CurrentTerrain->Nu * CurrentTerrain->Nv; ++i)
    heights.push_back(CurrentTerrain->points[i].pos.z);
  PlateauActive = 1;
  EXPECT_EQ(1, PlPl(INI, 0));
  for (int i = 0; i < CurrentTerrain->Nu * CurrentTerrain->Nv; ++i)
    EXPECT_EQ(heights[i], CurrentTerrain->points[i].pos.z);
  EXPECT_FALSE(CurrentTerrain->tflag & kTerrainLocal);
  PlateauActive = 0;
}

}  // namespace
