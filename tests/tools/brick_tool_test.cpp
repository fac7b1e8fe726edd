// The Brick tool: walls of one face per outline edge raised to the panel height (open and
// closed outlines, the reverse flag, the common top level and the parallel top on a tilted
// working plane, smooth faces of a regular polygon), the top left as the active constructor,
// the refusal of an outline standing on the working plane, the tool's steps from the finished
// outline to the wall as one undo step, and ESC giving back the height and the item states.
#include "tests/tools/tool_builders_fixture.h"

#include "interaction/interaction.h"
#include "panels/panels.h"

#include <math.h>

#include <map>
#include <utility>

using namespace model_test;
using namespace builders_test;
using namespace tool_builders_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new model_test::Environment(StringsWith({9257, 9258, 8161})));

class BrickTool : public ToolBuildersTest {
 protected:
  void SetUp() override {
    ToolBuildersTest::SetUp();
    CurMainTool = kMainWall;
    CurSubTool = 4468;
    for (int id : {kItemBrickLock, kItemBrickParallelTop, kItemBrickVertical, kItemPositiveNormal})
      ReleasePanelItem(id);
    BuildDefaults.floorHeight = 2.5;
    SetCurPlane(BasePlane);
  }
  void TearDown() override {
    for (int id : {kItemBrickLock, kItemBrickParallelTop, kItemBrickVertical, kItemPositiveNormal})
      ReleasePanelItem(id);
    SetCurPlane(BasePlane);
    ToolBuildersTest::TearDown();
  }
  // The outline about the centre (3, 4) as the polygon input hands it back, built at once at
  // the locked height: the faces of the one wall.
  std::vector<POLY*> WallAboutCentre(const std::vector<Vec3>& outline) {
    RunSubType = kSubTypeCentre;
    ReturnedPoly = Outline(outline, true);
    ContourCentre = {3, 4, 0};
    PressPanelItem(kItemBrickLock);
    BoxRecorder boxes;
    EXPECT_EQ(Brick(RET, 1), -1);
    EXPECT_EQ(Brick(END, 0), 1);
    std::vector<Node*> walls = NodesOfKind(&ModelHead, kKindWall);
    EXPECT_EQ(walls.size(), 1u);
    return walls.size() == 1 ? PolysOf(walls[0]) : std::vector<POLY*>{};
  }
};

struct BrickCase {
  const char* name;
  std::vector<Vec3> outline;
  bool closed;
  bool reversed;
  int faces;
  std::vector<double> topZ;  // of the top constructor's points, in outline order
};

class BrickWalls : public BrickTool, public ::testing::WithParamInterface<BrickCase> {};

TEST_P(BrickWalls, EachEdgeGetsAFaceAndTheTopBecomesTheActiveConstructor) {
  const BrickCase& c = GetParam();
  if (c.reversed) PressPanelItem(kItemPositiveNormal);
  POLY* outline = Outline(c.outline, c.closed);
  BoxRecorder boxes;
  Node* wall = BuildBrick(outline);
  ASSERT_NE(wall, nullptr);
  EXPECT_TRUE(Shown(boxes).empty());
  EXPECT_EQ(NodeKind(wall), kKindWall);
  std::vector<POLY*> faces = PolysOf(wall);
  EXPECT_EQ((int)faces.size(), c.faces);
  for (POLY* f : faces) {
    EXPECT_EQ(f->count, 4);
    EXPECT_TRUE(f->attr & kPolyClosed);
    ASSERT_NE(f->plane, nullptr);
    EXPECT_NEAR(f->plane->eq.c, 0, 1e-12);  // upright on a flat outline
    EXPECT_EQ(f->edges->word, 0u);           // no smoothing
  }
  ASSERT_NE(CnstrHead.child, nullptr);
  POLY* top = static_cast<CNSTR*>(CnstrHead.child)->chain;
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->attr & kPolyCnstr);
  EXPECT_EQ(CurPoly, top);
  std::vector<double> z;
  for (EDGE* e = top->edges; e; e = e->next) z.push_back(e->point->pos.z);
  EXPECT_EQ(z, c.topZ);
  // the faces share the outline's and the top's points
  EXPECT_EQ(faces[0]->edges->point, outline->edges->point);
  EXPECT_EQ(faces[0]->edges->next->next->point, top->edges->next->point);
  RegisterAndLink(wall);
  DeletePolyQuiet(outline);
  EXPECT_EQ(CheckTrace(), "");
}

const BrickCase kBrickCases[] = {
    {"OpenThree", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, false, false, 2, {2.5, 2.5, 2.5}},
    {"ClosedThree", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, true, false, 3, {2.5, 2.5, 2.5}},
    {"ClosedSquareRaised", {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}}, true, false, 4,
     {3.5, 3.5, 3.5, 3.5}},
    {"Reversed", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, true, true, 4,
     {-2.5, -2.5, -2.5, -2.5}},
    {"TwoPoints", {{0, 0, 0}, {4, 0, 0}}, false, false, 1, {2.5, 2.5}},
};
INSTANTIATE_TEST_SUITE_P(Bricks, BrickWalls, ::testing::ValuesIn(kBrickCases),
                         [](const ::testing::TestParamInfo<BrickCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(BrickTool, OnATiltedPlaneTheTopIsLevelOrParallelByItem4920) {
  // the working plane tilted about x by 45 degrees; the outline lies in it
  double s = sqrt(0.5);
  PlaneEq eq = {0, -s, s, 0};
  int flipped = 0;
  PLANE* tilted = FindPlane(&eq, &flipped);
  ASSERT_NE(tilted, nullptr);
  SetCurPlane(tilted);
  std::vector<Vec3> points = {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1}};
  for (int parallel = 0; parallel < 2; ++parallel) {
    if (parallel) PressPanelItem(kItemBrickParallelTop);
    POLY* outline = Outline(points, true);
    ReversePoly(outline);  // the tool starts the outline with the last-drawn vertex
    Node* wall = BuildBrick(outline);
    ASSERT_NE(wall, nullptr);
    POLY* top = static_cast<CNSTR*>(CnstrHead.child)->chain;
    std::vector<Vec3> got;
    for (EDGE* e = top->edges; e; e = e->next) got.push_back(e->point->pos);
    ASSERT_EQ(got.size(), 4u);
    if (!parallel) {
      // every top point at the level of the last-drawn vertex (z 1) plus the height
      for (const Vec3& v : got) EXPECT_NEAR(v.z, 1 + 2.5, 1e-9);
    } else {
      // the outline moved along the plane normal by the height
      EDGE* e = outline->edges;
      for (const Vec3& v : got) {
        EXPECT_NEAR(v.x - e->point->pos.x, 0, 1e-9);
        EXPECT_NEAR(v.y - e->point->pos.y, -s * 2.5 * (flipped ? -1 : 1), 1e-9);
        EXPECT_NEAR(v.z - e->point->pos.z, s * 2.5 * (flipped ? -1 : 1), 1e-9);
        e = e->next;
      }
    }
    RegisterAndLink(wall);
    DeletePolyQuiet(outline);
  }
}

TEST_F(BrickTool, AnOutlineStandingOnTheWorkingPlaneIsRefused) {
  POLY* outline = Outline({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}}, true);  // in the plane y = 0
  std::vector<int32_t> before = Counters();
  BoxRecorder boxes;
  EXPECT_EQ(BuildBrick(outline), nullptr);
  ASSERT_EQ(Shown(boxes).size(), 1u);
  EXPECT_EQ(Shown(boxes)[0], "m9257|m9258");
  EXPECT_EQ(Counters(), before);
  EXPECT_EQ(CnstrHead.child, nullptr);
  DeletePolyQuiet(outline);
}

TEST_F(BrickTool, TheToolBuildsTheWallFromTheFinishedOutlineAsOneUndoStep) {
  for (int locked = 0; locked < 2; ++locked) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetCurPlane(BasePlane);
    if (locked) PressPanelItem(kItemBrickLock);
    Record();
    std::vector<int32_t> before = Counters();
    RunSubType = kSubTypePoly;
    ReturnedPoly = Outline({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, true);
    CurrentPoint.point = {0, 3, 0};
    BoxRecorder boxes;
    // a locked height builds at once (-1), else the height input follows (1)
    EXPECT_EQ(Brick(RET, 1), locked ? -1 : 1);
    EXPECT_EQ(ReturnedPoly, nullptr);
    EXPECT_EQ(Brick(ASK, HLP), kPromptBrickHeight);
    EXPECT_EQ(Brick(DEF, kClickLeft), 0);  // the click ends the tool
    EXPECT_EQ(Brick(END, 0), 1);
    CloseUndoStep();
    EXPECT_TRUE(Shown(boxes).empty());
    std::vector<Node*> walls = NodesOfKind(&ModelHead, kKindWall);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(PolysOf(walls[0]).size(), 4u);
    EXPECT_EQ(GetFather(walls[0]), CurFloor);
    EXPECT_EQ(CheckTrace(), "");
    EXPECT_EQ(Undo.steps, 1);
    UndoStep();
    EXPECT_TRUE(NodesOfKind(&ModelHead, kKindWall).empty());
    EXPECT_EQ(CnstrHead.child, nullptr);
    ClearUndoRedo();
    SetActive(nullptr);
    std::vector<int32_t> after = Counters();
    EXPECT_EQ(after[kCountWall], before[kCountWall]);
    EXPECT_EQ(after[kCountPoly], before[kCountPoly]);
    EXPECT_EQ(after[kCountCnstr], before[kCountCnstr]);
    EXPECT_EQ(after[kCountVrtx], before[kCountVrtx]);
    ReleasePanelItem(kItemBrickLock);
    Undo.levels = 0;
    Undo.recording = 0;
  }
}

TEST_F(BrickTool, ARegularPolygonOutlineGivesSmoothFaces) {
  std::vector<POLY*> faces = WallAboutCentre(RegularPolygon(6, 1, {3, 4, 0}));
  ASSERT_EQ(faces.size(), 6u);
  for (POLY* f : faces)
    for (EDGE* e = f->edges; e; e = e->next) {
      ASSERT_NE(e->word, 0u);
      Vec3 n, radial = {e->point->pos.x - 3, e->point->pos.y - 4, 0};
      UnpackNormal(e->word, &n);
      VecNormalize(&radial, &radial);
      EXPECT_GT(VecDot(&n, &radial), 0.999);
    }
}

TEST_F(BrickTool, ASectorsEdgesFromTheCentreStayFlat) {
  // a regular polygon cut to a sector: the centre and the arc that remains
  std::vector<Vec3> octagon = RegularPolygon(8, 1, {3, 4, 0});
  std::vector<Vec3> sector = {{3, 4, 0}};
  sector.insert(sector.end(), octagon.begin(), octagon.begin() + 4);
  std::vector<POLY*> faces = WallAboutCentre(sector);
  ASSERT_EQ(faces.size(), 5u);
  int flat = 0, smooth = 0;
  for (POLY* f : faces) {
    bool atCentre = false;
    int words = 0;
    for (EDGE* e = f->edges; e; e = e->next) {
      atCentre = atCentre || (fabs(e->point->pos.x - 3) < 1e-9 && fabs(e->point->pos.y - 4) < 1e-9);
      words += e->word != 0;
    }
    if (atCentre) {
      EXPECT_EQ(words, 0) << "a face from the centre is flat";
      ++flat;
    } else {
      EXPECT_EQ(words, f->count) << "an arc face is smooth at every vertex";
      ++smooth;
    }
  }
  EXPECT_EQ(flat, 2);
  EXPECT_EQ(smooth, 3);
}

// The polygon input hands back its own polygon, marked: the wall stands on a copy of the
// input's rubber outline whose new points keep the outline's point flags; the input's polygons
// are left as they were and share no point with the wall.
TEST_F(BrickTool, AMarkedOutlineIsCopiedFromTheRubberWithItsPointFlags) {
  const std::vector<Vec3> square = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
  POLY* rubber = Outline(square, true);
  const uint8_t pointFlags[] = {kVrtxDuplicated, 0, kVrtxDuplicated, 0};
  const uint8_t cellFlags[] = {kEdgeSelected, 0, 0, kEdgeSelected};
  std::map<std::pair<double, double>, int> expected;
  int i = 0;
  for (EDGE* e = rubber->edges; e; e = e->next, ++i) {
    e->point->flags = pointFlags[i];
    e->flags = cellFlags[i];
    expected[{e->point->pos.x, e->point->pos.y}] = pointFlags[i];
  }
  POLY* marked = Outline(square, true);
  marked->state |= kStateMark;
  POLY* savedRubber = RubberPoly;
  RubberPoly = rubber;
  ReturnedPoly = marked;
  RunSubType = kSubTypePoly;
  PressPanelItem(kItemBrickLock);
  BoxRecorder boxes;
  EXPECT_EQ(Brick(RET, 1), -1);
  EXPECT_EQ(Brick(END, 0), 1);
  RubberPoly = savedRubber;
  EXPECT_TRUE(Shown(boxes).empty());

  std::vector<Node*> walls = NodesOfKind(&ModelHead, kKindWall);
  ASSERT_EQ(walls.size(), 1u);
  std::map<std::pair<double, double>, int> bottom;
  for (POLY* f : PolysOf(walls[0]))
    for (EDGE* e = f->edges; e; e = e->next) {
      if (fabs(e->point->pos.z) > 1e-9) continue;
      bottom[{e->point->pos.x, e->point->pos.y}] = e->point->flags;
      for (EDGE* r = rubber->edges; r; r = r->next)
        EXPECT_NE(e->point, r->point) << "a point shared with the input's rubber";
    }
  EXPECT_EQ(bottom, expected);
  i = 0;
  for (EDGE* e = rubber->edges; e; e = e->next, ++i) {
    EXPECT_EQ(e->point->flags, pointFlags[i]);
    EXPECT_EQ(e->flags, cellFlags[i]);
  }
  DeletePolyQuiet(rubber);
  DeletePolyQuiet(marked);
}

TEST_F(BrickTool, EscapeGivesBackTheHeightAndTheItemStates) {
  PressPanelItem(kItemBrickVertical);
  BuildDefaults.floorHeight = 2.5;
  // INI remembers; the nested input cannot start here, which changes nothing remembered
  Brick(INI, 0);
  ReleasePanelItem(kItemBrickVertical);
  PressPanelItem(kItemBrickParallelTop);
  PressPanelItem(kItemBrickLock);
  BuildDefaults.floorHeight = 7;
  EXPECT_EQ(Brick(ESC, 0), 1);
  EXPECT_DOUBLE_EQ(BuildDefaults.floorHeight, 2.5);
  EXPECT_TRUE(GetPanelItemState(kItemBrickVertical));
  EXPECT_FALSE(GetPanelItemState(kItemBrickParallelTop));
  EXPECT_FALSE(GetPanelItemState(kItemBrickLock));
  EndRubber(0);
}

TEST_F(BrickTool, TheBrickPanelTakesATypedHeightAndShowsIt) {
  char text[kValueTextSize] = "4.25";
  EXPECT_EQ(Dyn_Brickup(kItemBrickHeight, kNotifySetText, (intptr_t)text), 1);
  EXPECT_DOUBLE_EQ(BuildDefaults.floorHeight, 4.25);
  EXPECT_TRUE(GetPanelItemState(kItemBrickLock));
  char shown[kValueTextSize] = "";
  Dyn_Brickup(kItemBrickHeight, kNotifyGetText, (intptr_t)shown);
  EXPECT_NE(std::string(shown).find("4.2"), std::string::npos) << shown;
  char bad[kValueTextSize] = "abc";
  Dyn_Brickup(kItemBrickHeight, kNotifySetText, (intptr_t)bad);
  EXPECT_DOUBLE_EQ(BuildDefaults.floorHeight, 4.25);  // a text that does not parse changes nothing
  ReleasePanelItem(kItemBrickLock);
}

}  // namespace
