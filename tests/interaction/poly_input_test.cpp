// KX_TEST_USES_DISPLAY
// The polygon input driven by real mouse and key messages to a view window: closing on the
// first vertex, the rectangle styles, a right first click that takes the polygon under the
// cursor or escapes, Backspace steps, the rectangle and regular polygon sub-types, each with
// the outline's exact vertices; and a wall, a slab and a roof drawn through their tools and
// checked in the model, undone and redone; the vertical input drawing in the plane that stands
// on its first edge, with its vertical edges on the screen; the regular polygon's cut step on a
// rubber level of its own, and the frame and angle of the cut; a right click at a new second
// point that gives back the line, or the rectangle the two points span, whatever the close
// switch says.
#include "tests/interaction/view_tool_env.h"

#include <math.h>

#include <algorithm>

using namespace model_test;
using namespace builders_test;
using namespace view_tool_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new view_tool_test::Environment);

class PolyInput : public ViewToolTest {
 protected:
  // The slab tool through its buttons: tool 92, the close switch forced.
  void ChooseSlab() { Choose(MainSLAB, kMainSlab, SubSLAB, kSubSlab); }
  // The only slab's outline.
  std::vector<Vec3> SlabOutline() {
    std::vector<Node*> slabs = NodesOfKind(&ModelHead, kKindSlab);
    if (slabs.size() != 1) return {};
    std::vector<POLY*> polys = PolysOf(slabs[0]);
    return polys.size() == 1 ? Corners(polys[0]) : std::vector<Vec3>{};
  }
};

TEST_F(PolyInput, TheSlabToolForcesTheCloseSwitchAndAClickOnTheFirstVertexEndsTheOutline) {
  ChooseSlab();
  EXPECT_EQ(92, NextConstr);
  EXPECT_EQ(92, CurConstr);
  EXPECT_NE(0, GetPanelItemState(kItemClosePoly));
  Click(10, 10);
  EXPECT_EQ(1, ConstrActive);
  EXPECT_EQ(&Poly, GetToolProc(1));
  Click(110, 10);
  Click(110, 80);
  Click(10, 80);
  EXPECT_EQ(4, TempPoly->count);
  EXPECT_TRUE(NodesOfKind(&ModelHead, kKindSlab).empty());
  Click(10, 10);  // the first vertex again
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(Text(Flat({{10, 10}, {110, 10}, {110, 80}, {10, 80}})), Text(SlabOutline()));
  std::vector<Node*> slabs = NodesOfKind(&ModelHead, kKindSlab);
  ASSERT_EQ(1u, slabs.size());
  EXPECT_EQ(BasePlane, PolysOf(slabs[0])[0]->plane);
  EXPECT_STREQ("GetContour: new polygon is defined", InfoText);
  // releasing the slab tool gives the switch back
  SubSLAB(kSubSlab, kNotifyReleased, 0);
  EXPECT_EQ(0, GetPanelItemState(kItemClosePoly));
}

// Two points close nothing: with the close switch pressed a finished outline of two points
// comes back as an open line (closed, it would run out and back along itself, and a path
// drawn so would double back on its own curve); three points and more close as the switch says.
TEST_F(PolyInput, AFinishedOutlineOfTwoPointsIsAnOpenLineWhateverTheCloseSwitch) {
  struct Case {
    int count;
    bool closedAsked, closed;
  } cases[] = {{2, true, false}, {2, false, false}, {3, true, true}, {3, false, false}};
  for (const Case& c : cases) {
    TempPoly = c.count == 2 ? MakePoly({{10, 10, 0}, {60, 10, 0}})
                            : MakePoly({{10, 10, 0}, {60, 10, 0}, {60, 40, 0}});
    ASSERT_NE(nullptr, TempPoly);
    TempPoly->attr |= kPolyClosed;
    InputPlane = BasePlane;
    EXPECT_EQ(1, FinishDrawnOutline(c.closedAsked));
    EXPECT_EQ(c.closed, (TempPoly->attr & kPolyClosed) != 0)
        << c.count << " points, closed asked " << c.closedAsked;
    EXPECT_EQ(c.count, TempPoly->count);
    DropTempPoly();
  }
}

TEST_F(PolyInput, AClockwiseOutlineIsTurnedCounterClockwise) {
  ChooseSlab();
  for (auto p : {std::make_pair(10, 80), {110, 80}, {110, 10}, {10, 10}, {10, 80}})
    Click(p.first, p.second);
  EXPECT_EQ(Text(Flat({{10, 10}, {110, 10}, {110, 80}, {10, 80}})), Text(SlabOutline()));
}

struct StyleCase {
  const char* name;
  int style;
  std::vector<std::pair<int, int>> left;  // left clicks, then one right click
  std::pair<int, int> right;
  std::vector<Vec3> want;
};

TEST_F(PolyInput, TheDrawingStylesCompleteRectanglesAndParallelograms) {
  const StyleCase cases[] = {
      {"359 two corners", 359, {{10, 10}}, {60, 40}, Flat({{10, 10}, {60, 10}, {60, 40}, {10, 40}})},
      {"360 two corners", 360, {{60, 40}}, {10, 10}, Flat({{60, 40}, {10, 40}, {10, 10}, {60, 10}})},
      {"360 three points", 360, {{10, 10}, {60, 10}}, {70, 40},
       Flat({{10, 10}, {60, 10}, {70, 40}, {20, 40}})},
      {"359 three points", 359, {{10, 10}, {60, 10}}, {70, 40}, Flat({{10, 10}, {60, 10}, {70, 40}})},
      {"362 four points", 362, {{10, 10}, {60, 10}, {60, 40}}, {10, 40},
       Flat({{10, 10}, {60, 10}, {60, 40}, {10, 40}})},
  };
  for (const StyleCase& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    SetPolyDrawStyle(c.style);
    ChooseSlab();
    for (auto p : c.left) Click(p.first, p.second);
    RightClick(c.right.first, c.right.second);
    EXPECT_EQ(0, ConstrActive) << c.name;
    EXPECT_EQ(Text(c.want), Text(SlabOutline())) << c.name;
  }
}

TEST_F(PolyInput, ARightFirstClickTakesThePolygonUnderTheCursorOrEscapes) {
  ChooseSlab();
  {
    BoxRecorder boxes;
    RightClick(30, 30);
    EXPECT_EQ(std::vector<std::string>{"m9030|m9032"}, Shown(boxes));
    EXPECT_EQ(0, ConstrActive);
    EXPECT_EQ(nullptr, ModelHead.child);
  }
  // a polygon of the model under the cursor: its copy becomes the new slab
  for (auto p : {std::make_pair(10, 10), {60, 10}, {60, 40}, {10, 10}}) Click(p.first, p.second);
  std::vector<Node*> first = NodesOfKind(&ModelHead, kKindSlab);
  ASSERT_EQ(1u, first.size());
  POLY* under = PolysOf(first[0])[0];
  GravityHit = GravityRecord{kGravityEdge, under, under->edges->point, nullptr};
  BoxRecorder boxes;
  RightClick(35, 10);
  EXPECT_TRUE(Shown(boxes).empty());
  EXPECT_EQ(0, ConstrActive);
  EXPECT_STREQ("GetContour: existing polygon is selected", InfoText);
  std::vector<Node*> slabs = NodesOfKind(&ModelHead, kKindSlab);
  ASSERT_EQ(2u, slabs.size());
  for (Node* s : slabs)
    EXPECT_EQ(Text(Flat({{10, 10}, {60, 10}, {60, 40}})), Text(Corners(PolysOf(s)[0])));
  EXPECT_NE(PolysOf(slabs[0])[0], PolysOf(slabs[1])[0]);
}

TEST_F(PolyInput, BackspaceTakesBackTheNewestVertex) {
  ChooseSlab();
  Click(10, 10);
  Key(VK_BACK);  // one vertex: nothing to take back
  EXPECT_EQ(1, TempPoly->count);
  Click(60, 10);
  Click(60, 50);
  Key(VK_BACK);
  ASSERT_NE(nullptr, TempPoly);
  EXPECT_EQ(2, TempPoly->count);
  EXPECT_DOUBLE_EQ(60, RefPoint.x);
  EXPECT_DOUBLE_EQ(10, RefPoint.y);
  Click(80, 50);
  Click(10, 50);
  Click(10, 10);
  EXPECT_EQ(Text(Flat({{10, 10}, {60, 10}, {80, 50}, {10, 50}})), Text(SlabOutline()));
}

TEST_F(PolyInput, ARepeatedClickIsIgnoredAndADoubleClickEndsTheOutline) {
  ChooseSlab();
  BoxRecorder boxes;
  Click(10, 10);
  Click(10, 10);  // the same point again: a beep, no vertex
  EXPECT_EQ(1, TempPoly->count);
  Click(60, 10);
  Click(60, 40);
  Click(60, 40, WM_LBUTTONDBLCLK);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(std::vector<std::string>{"beep"}, Shown(boxes));
  EXPECT_EQ(Text(Flat({{10, 10}, {60, 10}, {60, 40}})), Text(SlabOutline()));
}

TEST_F(PolyInput, TheRectangleSubTypeTakesACornerASideAndTheWidth) {
  CurDrawMethod = kSubTypeRect;
  ChooseSlab();
  EXPECT_EQ(&RectPoly, GetToolProc(1));
  Click(20, 20);
  BoxRecorder boxes;
  Click(20, 20);  // a side of no length
  EXPECT_EQ(std::vector<std::string>{"beep"}, Shown(boxes));
  Click(80, 20);
  // the cursor is held to the plane through the second corner square to the first side
  ASSERT_EQ(2, GetFixingKind());
  Vec3 point, normal;
  ASSERT_TRUE(GetFixedPlane(&point, &normal));
  EXPECT_EQ(Text({Vec3{80, 20, 0}, Vec3{1, 0, 0}}), Text({point, normal}));
  Click(70, 60);  // taken square to the first side
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(0, GetFixingKind()) << "the fixing ends with the input";
  EXPECT_EQ(Text(Flat({{20, 20}, {80, 20}, {80, 60}, {20, 60}})), Text(SlabOutline()));
}

TEST_F(PolyInput, TheRegularPolygonByCentreAndCorner) {
  CurDrawMethod = kSubTypeCentre;
  PolySideCount = 4;
  ChooseSlab();
  EXPECT_EQ(&RegularPoly, GetToolProc(1));
  Click(50, 50);
  Move(70, 50);
  RightClick(70, 50);
  EXPECT_EQ(0, ConstrActive);
  std::vector<Vec3> got = SlabOutline();
  ASSERT_EQ(4u, got.size());
  std::vector<Vec3> want = Flat({{70, 50}, {50, 70}, {30, 50}, {50, 30}});
  for (size_t i = 0; i < 4; ++i) {
    // the same square, counter-clockwise from some corner
    bool found = false;
    for (const Vec3& w : want)
      found = found || (fabs(got[i].x - w.x) < 1e-9 && fabs(got[i].y - w.y) < 1e-9);
    EXPECT_TRUE(found) << Text(got);
  }
  EXPECT_EQ(1u, NodesOfKind(&CnstrHead, kKindCvrtx).size()) << "the centre point is left";
}

// With Shift held the cut of a regular polygon takes any angle: the polygon's points spread
// evenly over the rest of the turn. The cut runs the positive way until the cursor crosses
// back over the start, so a cursor a quarter turn the other way cuts three quarters: the
// sector keeps a square's five points 22.5 degrees apart from the cursor's direction round to
// the start corner, with the centre in front.
TEST_F(PolyInput, ShiftCutsTheRegularPolygonByAFreeAngle) {
  CurDrawMethod = kSubTypeCentre;
  PolySideCount = 4;
  ChooseSlab();
  Click(50, 50);
  Move(70, 50);
  Click(70, 50);
  Post(WM_KEYDOWN, VK_SHIFT, 1);
  Move(50, 40);  // a quarter turn back, inside the circle
  Click(50, 40, WM_LBUTTONDOWN, MK_SHIFT);
  Post(WM_KEYUP, VK_SHIFT, 1);
  EXPECT_EQ(0, ConstrActive);
  std::vector<Vec3> got = SlabOutline();
  ASSERT_EQ(6u, got.size()) << Text(got);
  Vec3 centre = Flat({{50, 50}})[0], start = Flat({{70, 50}})[0], cursor = Flat({{50, 30}})[0];
  int atCentre = 0, atStart = 0, atCursor = 0;
  std::vector<double> angles;
  for (const Vec3& p : got) {
    double r = hypot(p.x - centre.x, p.y - centre.y);
    if (r < 1e-9) {
      ++atCentre;
      continue;
    }
    EXPECT_NEAR(r, 20, 1e-9) << Text(got);
    atStart += hypot(p.x - start.x, p.y - start.y) < 1e-9;
    atCursor += hypot(p.x - cursor.x, p.y - cursor.y) < 1e-9;
    angles.push_back(atan2(p.y - centre.y, p.x - centre.x) * 180 / 3.14159265358979323846);
  }
  EXPECT_EQ(1, atCentre);
  EXPECT_EQ(1, atStart);
  EXPECT_EQ(1, atCursor);
  // neighbouring points of the arc are 22.5 degrees apart
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    double d = fabs(angles[i + 1] - angles[i]);
    if (d > 180) d = 360 - d;
    EXPECT_NEAR(d, 22.5, 1e-6) << Text(got);
  }
}

// The cut step keeps the whole polygon in a rubber level of its own and takes the keyboard
// focus from the side-count field; Backspace pops the level, gives the focus back and takes a
// side count typed meanwhile; the next cut, two steps of a pentagon with the cursor inside the
// circle, ends as the sector of the three steps left, with the level gone.
TEST_F(PolyInput, TheCutStepPushesARubberLevelAndTakesTheFocusFromTheSideCount) {
  CurDrawMethod = kSubTypeCentre;
  PolySideCount = 6;
  ClearFocusList();
  ChooseSlab();
  Click(100, 75);
  EXPECT_EQ(kItemSideCount, GetFocusItem()) << "the input puts the side count in focus";
  Move(130, 75);
  Click(130, 75);
  EXPECT_EQ(2, RubberState);
  ASSERT_NE(nullptr, RubberStack) << "the cut runs on a level of its own";
  EXPECT_EQ(0, RubberStack->called);
  EXPECT_EQ(1, RubberStack->rubberState);
  EXPECT_EQ(nullptr, RubberStack->next);
  ASSERT_NE(nullptr, RubberStack->tempPoly);
  EXPECT_EQ(6, RubberStack->tempPoly->count) << "the whole polygon waits in the level";
  ASSERT_NE(nullptr, TempPoly);
  EXPECT_EQ(9, TempPoly->count) << "centre, six corners, start, centre";
  ASSERT_NE(nullptr, RubberPoly);
  EXPECT_EQ(6, RubberPoly->count);
  EXPECT_NE(kItemSideCount, GetFocusItem()) << "the side count lost the focus";
  PolySideCount = 5;  // typed while the cut runs
  Key(VK_BACK);
  EXPECT_EQ(nullptr, RubberStack);
  EXPECT_EQ(1, RubberState);
  EXPECT_EQ(kItemSideCount, GetFocusItem());
  EXPECT_EQ(nullptr, RubberPoly);
  ASSERT_NE(nullptr, TempPoly);
  EXPECT_EQ(5, TempPoly->count) << "the side count typed meanwhile is taken";
  Move(130, 75);
  Click(130, 75);
  ASSERT_NE(nullptr, RubberStack);
  Move(87, 82);  // about 152 degrees round, inside the circle: two steps of 72 degrees
  EXPECT_EQ(5, RubberPoly->count) << "the centre and the corners of the three steps left";
  Click(87, 82);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(nullptr, RubberStack);
  std::vector<Vec3> got = SlabOutline();
  ASSERT_EQ(5u, got.size()) << Text(got);
  std::vector<Vec3> want = {{100, 75, 0}};
  for (int k : {2, 3, 4, 5}) {
    double a = k * 2 * 3.14159265358979323846 / 5;
    want.push_back(Vec3{100 + 30 * cos(a), 75 + 30 * sin(a), 0});
  }
  for (const Vec3& w : want) {
    bool found = false;
    for (const Vec3& g : got) found = found || hypot(g.x - w.x, g.y - w.y) < 1e-9;
    EXPECT_TRUE(found) << Text({w}) << " in " << Text(got);
  }
}

// The frame and angle of the cut, by cursor positions in degrees round the centre from the
// start vertex (10, 0, 0) about the z axis, at a radius inside (5) or outside (15) the circle:
// the cut, the angle at which the kept arc begins and the angle between its neighbouring
// points, which with Shift share the rest of the turn among the N steps, so that N + 1 points
// from the start angle on reach the start vertex (positive sweep) or the cursor's direction
// (negative sweep), as the surface of revolution lays out its rows.
struct CutMove {
  double degrees, radius;
  bool shift;
  double cut, from, spacing;  // degrees
  int changed;
};
struct CutCase {
  const char* name;
  int sides;
  bool closed, doubled;
  std::vector<CutMove> moves;
};

TEST(RegularPolyCut, TheFrameGivesTheCutByWholeStepsOrByAnyAngle) {
  const CutCase cases[] = {
      {"whole steps of a square", 4, true, false,
       {{80, 5, false, 90, 90, 90, 1}, {80, 5, false, 90, 90, 90, 0},
        {100, 5, false, 90, 90, 90, 0}, {140, 5, false, 180, 180, 90, 1}}},
      {"the first move to the negative side turns the sweep", 4, true, false,
       {{-60, 5, false, -90, 0, 90, 1}, {160, 5, false, -180, 0, 90, 1}}},
      {"crossing back over the start turns it again", 6, false, false,
       {{35, 5, false, 60, 60, 60, 1}, {-20, 5, false, 0, 0, 60, 1},
        {-50, 5, false, -60, 0, 60, 1}}},
      {"a closed cut reaching the whole turn keeps one step outside the circle", 4, true, false,
       {{90, 5, false, 90, 90, 90, 1}, {170, 15, false, 180, 180, 90, 1},
        {260, 15, false, 270, 270, 90, 1}, {350, 15, false, 270, 270, 90, 0},
        {350, 5, false, 0, 0, 90, 1}}},
      {"an open cut reaching the whole turn is none", 4, false, false,
       {{90, 5, false, 90, 90, 90, 1}, {170, 15, false, 180, 180, 90, 1},
        {260, 15, false, 270, 270, 90, 1}, {350, 15, false, 0, 0, 90, 1}}},
      {"shift cuts by any angle and spreads the rest, none below two degrees", 4, true, false,
       {{50, 5, true, 50, 50, 77.5, 1}, {1.5, 5, true, 0, 0, 90, 1},
        {-50, 5, true, -50, 0, 77.5, 1}}},
      {"shift spreads an open outline's rest too, by its own side count", 6, false, false,
       {{-40, 15, true, -40, 0, 320.0 / 6, 1}, {-120, 15, true, -120, 0, 40, 1},
        {-120, 15, false, -120, 0, 60, 1}, {200, 15, true, -160, 0, 200.0 / 6, 1}}},
      {"the doubled variants cut by half steps, with shift too", 4, true, true,
       {{50, 5, true, 45, 45, 45, 1}, {100, 5, false, 90, 90, 45, 1}}},
      {"a cut below two degrees is none", 4, true, false, {{1.5, 15, false, 0, 0, 90, 0}}},
  };
  const double kDeg = 3.14159265358979323846 / 180;
  const Vec3 axis = {0, 0, 1}, centre = {0, 0, 0}, start = {10, 0, 0};
  for (const CutCase& c : cases) {
    SetRegularPolyFrame(&axis, &centre, &start, c.sides, c.closed, c.doubled);
    int i = 0;
    for (const CutMove& m : c.moves) {
      double a = m.degrees * kDeg;
      CurrentPoint.point = Vec3{m.radius * cos(a), m.radius * sin(a), 0};
      ViewShiftHeld = m.shift;
      double cut = -1, from = -1, spacing = -1;
      int changed = RegularPolyAngle(&cut, &from, &spacing);
      EXPECT_NEAR(m.cut, cut / kDeg, 1e-9) << c.name << " move " << i;
      EXPECT_NEAR(m.from, from / kDeg, 1e-9) << c.name << " move " << i;
      EXPECT_NEAR(m.spacing, spacing / kDeg, 1e-9) << c.name << " move " << i;
      EXPECT_EQ(m.changed, changed) << c.name << " move " << i;
      if (m.shift && !c.doubled && cut != 0) {
        // the last of the N + 1 points closes the kept arc: at the start vertex after a
        // positive cut, at the cursor's direction after a negative one
        double last = from + c.sides * spacing;
        EXPECT_NEAR(cut > 0 ? 360 : 360 + cut / kDeg, last / kDeg, 1e-9) << c.name << " move " << i;
      }
      ++i;
    }
  }
  ViewShiftHeld = 0;
}

// A drawing method chosen while an outline is drawn takes effect with the next outline: the
// running one goes on with the input it started with, in both directions (the regular
// polygon's input never sees the free outline's corners, nor the other way round).
TEST_F(PolyInput, ADrawingMethodChosenWhileDrawingWaitsForTheNextOutline) {
  CurDrawMethod = kSubTypePoly;
  PolySideCount = 6;
  ChooseSlab();
  Click(10, 10);
  Click(110, 10);
  CurDrawMethod = kSubTypeCentre;  // as the status line's drawing-method button does
  Move(110, 80);
  Click(110, 80);
  Click(10, 80);
  Move(60, 40);
  Click(10, 10);  // the first vertex again
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(Text(Flat({{10, 10}, {110, 10}, {110, 80}, {10, 80}})), Text(SlabOutline()));
  // the next outline is the regular one, and a change back to the free outline waits too
  Click(160, 40);
  CurDrawMethod = kSubTypePoly;
  Move(180, 40);
  RightClick(180, 40);
  EXPECT_EQ(0, ConstrActive);
  std::vector<Node*> slabs = NodesOfKind(&ModelHead, kKindSlab);
  ASSERT_EQ(2u, slabs.size());
  size_t corners[2] = {Corners(PolysOf(slabs[0])[0]).size(), Corners(PolysOf(slabs[1])[0]).size()};
  std::sort(corners, corners + 2);
  EXPECT_EQ(4u, corners[0]);
  EXPECT_EQ(6u, corners[1]);
  CurDrawMethod = kSubTypePoly;
}

// ---- elements drawn through their tools ---------------------------------------------------------

struct ElementCase {
  const char* name;
  ItemProc main;
  int mainId;
  ItemProc sub;
  int subId;
  int code;  // the tool the sub tool chooses
  int kind;
};

class DrawnElements : public PolyInput, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(DrawnElements, AnOutlineDrawnWithTheToolBecomesTheElementUndoneAndRedone) {
  const ElementCase& c = GetParam();
  RecordUndo();
  Choose(c.main, c.mainId, c.sub, c.subId);
  EXPECT_EQ(c.code, NextConstr);
  for (auto p : {std::make_pair(20, 20), {120, 20}, {120, 90}, {20, 90}, {20, 20}})
    Click(p.first, p.second);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(nullptr, RubberStack);
  std::vector<Node*> made = NodesOfKind(&ModelHead, c.kind);
  ASSERT_EQ(1u, made.size());
  std::vector<POLY*> polys = PolysOf(made[0]);
  ASSERT_FALSE(polys.empty());
  for (POLY* p : polys) {
    EXPECT_NE(nullptr, p->plane);
    EXPECT_NE(nullptr, FindLink(DepthListHead, p));
  }
  if (c.kind != kKindRoof) {
    ASSERT_EQ(1u, polys.size());
    EXPECT_EQ(Text(Flat({{20, 20}, {120, 20}, {120, 90}, {20, 90}})), Text(Corners(polys[0])));
    EXPECT_EQ(BasePlane, polys[0]->plane);
  }
  EXPECT_EQ(1, Undo.steps);
  UndoStep();
  EXPECT_TRUE(NodesOfKind(&ModelHead, c.kind).empty());
  EXPECT_EQ(nullptr, DepthListHead);
  RedoStep();
  made = NodesOfKind(&ModelHead, c.kind);
  ASSERT_EQ(1u, made.size());
  EXPECT_EQ(polys.size(), PolysOf(made[0]).size());
  ClearUndoRedo();
}

const ElementCase kElementCases[] = {
    {"Wall", MainWALL, kMainWall, SubWALL, kSubWall, 89, kKindWall},
    {"Slab", MainSLAB, kMainSlab, SubSLAB, kSubSlab, 92, kKindSlab},
    {"FlatRoof", MainROOF, kMainRoof, SubROOF, kSubFlatRoof, 92, kKindRoof},
};
INSTANTIATE_TEST_SUITE_P(Tools, DrawnElements, ::testing::ValuesIn(kElementCases),
                         [](const ::testing::TestParamInfo<ElementCase>& i) {
                           return std::string(i.param.name);
                         });

TEST_F(PolyInput, APlainClickWithALassoSelectionSubToolStartsTheLassoFirst) {
  for (int sub : {4408, 4409, 4423, 4410}) {
    Choose(MainSELECT, kMainSelect, SubSELECT, sub);
    NestedTool = NestedToolRecord{0, 0, 0};
    Click(30, 30);
    EXPECT_EQ(sub == 4410 ? 0 : 56, NestedTool.code) << sub;
    Key(VK_ESCAPE);
  }
}

TEST_F(PolyInput, TheOutlineToolsPutTheirHeadBeforeThePromptOfTheInput) {
  ChooseSlab();
  Click(10, 10);
  EXPECT_STREQ("h8378:  m8166", PromptFieldText);
  Key(VK_ESCAPE);
  // tool 103 (points of a constructor): its own prompt before the first click, then the head
  Choose(MainCNSTR, kMainCnstr, SubCNSTR, 4518);
  EXPECT_EQ(103, NextConstr);
  ShowCurrentPrompt();
  EXPECT_STREQ("m8384", PromptFieldText);
  Click(10, 10);
  EXPECT_STREQ("h8385:  m8166", PromptFieldText);
  EXPECT_STREQ("Poly", TraceName) << "traced as the polygon input";
  Click(60, 10);
  Click(60, 50);
  RightClick(10, 50);
  EXPECT_EQ(0, ConstrActive);
  std::vector<Node*> sets = NodesOfKind(&CnstrHead, kKindCvrtx);
  ASSERT_EQ(1u, sets.size()) << "the points of the outline became constructor points";
}

TEST_F(PolyInput, ARightClickWithTheWallToolMakesAWallOfEachActiveContour) {
  MarkDisplay = 1;
  PressPanelItem(kItemClosePoly);
  for (int y : {10, 60}) {
    POLY* contour = MakePoly({{10, (double)y, 0}, {60, (double)y, 0}, {60, y + 30.0, 0}});
    contour->attr |= kPolyClosed;
    ASSERT_NE(nullptr, AdoptPolyAsCnstr(contour, 2));
  }
  Choose(MainWALL, kMainWall, SubWALL, kSubWall);
  RightClick(100, 100);
  EXPECT_EQ(0, ConstrActive) << "no input starts";
  EXPECT_EQ(2u, NodesOfKind(&ModelHead, kKindWall).size());
  MarkDisplay = 0;
}

TEST_F(PolyInput, TheWallToolRunsTheInputNestedAndEndsWithIt) {
  Choose(MainWALL, kMainWall, SubWALL, kSubWall);
  Click(20, 20);
  ASSERT_NE(nullptr, RubberStack) << "the input runs on top of the wall tool";
  EXPECT_EQ(89, RubberStack->curConstr);
  EXPECT_EQ(1, CurConstr);
  Key(VK_ESCAPE);  // the input abandoned: nothing is made, the wall tool ends too
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(nullptr, RubberStack);
  EXPECT_EQ(nullptr, ModelHead.child);
}

// The cursor point of a vertical input: (x, y, 0) under the pixel, or, while the cursor is
// fixed to a plane standing on the base plane, the point of that plane above the pixel's x
// with the height y - 20 (pixel row 20 is the base plane's line in this picture).
void VerticalCursorPoint(int x, int y, ViewCursorRecord* out) {
  CursorPointFromScreen(x, y, out);
  Vec3 point, normal;
  if (GetFixingKind() == 2 && GetFixedPlane(&point, &normal) && fabs(normal.z) < 1e-9 &&
      fabs(normal.y) > 1e-9) {
    double along = (double)x;
    double across = point.y - normal.x * (along - point.x) / normal.y;
    out->point = Vec3{along, across, (double)(y - 20)};
    out->freePoint = out->point;
  }
}

TEST_F(PolyInput, TheVerticalInputDrawsInThePlaneStandingOnItsFirstEdge) {
  Choose(MainSLAB, kMainSlab, SubSLAB, kSubSlab);
  SetPPolyProc(GetToolProc(1));
  CurConstr = NextConstr = 50;
  SelectCurProc();
  ComputeCursorPoint = VerticalCursorPoint;
  Click(20, 20);
  EXPECT_EQ(0, GetFixingKind()) << "no plane before the first edge";
  Click(120, 20);
  ASSERT_EQ(2, GetFixingKind()) << "the cursor is fixed to the plane of the first edge";
  Vec3 point, normal;
  ASSERT_TRUE(GetFixedPlane(&point, &normal));
  EXPECT_NEAR(0, normal.x, 1e-9);
  EXPECT_NEAR(1, fabs(normal.y), 1e-9);
  EXPECT_NEAR(0, normal.z, 1e-9);
  Click(120, 60);
  Click(20, 60);
  Click(20, 20);  // the first vertex: the outline closes
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(0, GetFixingKind()) << "the fixing ends with the input";
  std::vector<Node*> made = NodesOfKind(&ModelHead, kKindSlab);
  ASSERT_EQ(1u, made.size());
  std::vector<POLY*> polys = PolysOf(made[0]);
  ASSERT_EQ(1u, polys.size());
  std::vector<Vec3> corners = Corners(polys[0]);
  ASSERT_EQ(4u, corners.size()) << Text(corners);
  for (const Vec3& c : corners) EXPECT_NEAR(20, c.y, 1e-9) << Text(corners);
  double top = 0;
  for (const Vec3& c : corners) top = std::max(top, c.z);
  EXPECT_NEAR(40, top, 1e-9) << Text(corners);
  EXPECT_NE(nullptr, polys[0]->plane);
  EXPECT_NE(BasePlane, polys[0]->plane);
}

// While a closed outline stands on its first edge, the rubber shows its vertical edges: the
// lines that rise from both ends of the first edge to the cursor's height, drawn and erased
// with the outline in the view window; the bare-outline style and an open outline show none.
TEST_F(PolyInput, TheVerticalOutlineShowsTheVerticalEdgesOnItsFirstEdge) {
  // An oblique view: the point (x, y, z) lies on the pixel (x, y + z), so heights above the
  // first edge (row 20) show as rows below it.
  Matrix4 oblique = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 0, 1}}};
  SetViewMatrix(&oblique);
  struct StyleCase {
    int style;
    bool closed, shown;
  } cases[] = {{kStyleClosingLine, true, true},
               {kStyleRect, true, true},
               {kStyleOutline, true, false},
               {kStyleClosingLine, false, false}};
  const int kEnds[] = {40, 140};
  HDC dc = GetDC(window);
  for (const StyleCase& c : cases) {
    SetPolyDrawStyle(c.style);
    CurDrawMethod = kSubTypeVertical;
    ChooseSlab();
    // an open outline: the close switch put up under the slab's forcing, which keeps it from
    // the user's releases
    if (!c.closed) SetItemStateBits(kItemClosePoly, 0, 0x000F);
    SetPPolyProc(GetToolProc(1));
    CurConstr = NextConstr = 50;
    SelectCurProc();
    ComputeCursorPoint = VerticalCursorPoint;
    Click(40, 20);
    Click(140, 20);
    ASSERT_EQ(2, TempPoly->count);
    // the cursor still on the first edge: nothing stands on it yet. The pixels are read in a
    // band of four columns round each end (the line's pixels within a pixel of the point).
    COLORREF before[2][4][40];
    for (int i = 0; i < 2; ++i)
      for (int d = 0; d < 4; ++d)
        for (int row = 26; row < 66; ++row)
          before[i][d][row - 26] = GetPixel(dc, kEnds[i] - 1 + d, row);
    auto changed = [&](int i, int row) {
      bool any = false;
      for (int d = 0; d < 4; ++d)
        any = any || before[i][d][row - 26] != GetPixel(dc, kEnds[i] - 1 + d, row);
      return any;
    };
    std::string name = std::to_string(c.style) + (c.closed ? " closed" : " open");
    Move(90, 60);  // 40 above the first edge
    for (int i = 0; i < 2; ++i)
      for (int row = 28; row < 58; ++row)
        EXPECT_EQ(c.shown, changed(i, row)) << name << " column " << kEnds[i] << " row " << row;
    Move(90, 45);  // lower: the edges shorten
    for (int i = 0; i < 2; ++i) {
      for (int row = 28; row < 43; ++row)
        EXPECT_EQ(c.shown, changed(i, row)) << name << " column " << kEnds[i] << " row " << row;
      for (int row = 49; row < 66; ++row)
        EXPECT_FALSE(changed(i, row)) << name << " erased: column " << kEnds[i] << " row " << row;
    }
    Key(VK_ESCAPE);
    EXPECT_EQ(0, ConstrActive);
    for (int i = 0; i < 2; ++i)
      for (int row = 28; row < 66; ++row)
        EXPECT_FALSE(changed(i, row)) << name << " escaped: column " << kEnds[i] << " row " << row;
  }
  ReleaseDC(window, dc);
  SetPolyDrawStyle(359);
}

// The outline copy of a polygon: its plane, shade and closed flag, the same points shared, or
// new points at their places with flag 0x80; the source keeps its own.
TEST_F(PolyInput, AnOutlineCopySharesThePointsOrMakesNewOnesAtTheirPlaces) {
  POLY* source = ShadedFace({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, 5);
  ASSERT_NE(nullptr, source->plane);
  for (int flags : {0, 0x80}) {
    POLY* copy = CopyPolyOutline(source, flags);
    ASSERT_NE(nullptr, copy) << flags;
    EXPECT_NE(source, copy);
    EXPECT_EQ(source->plane, copy->plane) << flags;
    EXPECT_EQ(source->shade, copy->shade) << flags;
    EXPECT_EQ(source->attr & kPolyClosed, copy->attr & kPolyClosed) << flags;
    EXPECT_EQ(Text(Corners(source)), Text(Corners(copy))) << flags;
    ASSERT_EQ(source->count, copy->count) << flags;
    EDGE* a = source->edges;
    for (EDGE* b = copy->edges; a && b; a = a->next, b = b->next)
      EXPECT_EQ(flags == 0, a->point == b->point) << flags;
    DeletePoly(copy);
    EXPECT_EQ(Text(Flat({{0, 0}, {4, 0}, {4, 3}, {0, 3}})), Text(Corners(source))) << flags;
  }
  EXPECT_EQ(nullptr, CopyPolyOutline(nullptr, 0));
  DeletePoly(source);
}

}  // namespace

namespace {

// A tool that takes an outline from the polygon input run on top of it, as the path placement
// does, and keeps the points it is given back.
std::vector<Vec3> GivenBack;
int GivenBackClosed = -1;
int32_t OutlineTaker(int32_t msg, int32_t) {
  switch (msg) {
    case INI: return CallRubber(1, 1, kWaitForClick);
    case RET:
      GivenBack = ReturnedPoly ? Corners(ReturnedPoly) : std::vector<Vec3>{};
      GivenBackClosed = ReturnedPoly ? (ReturnedPoly->attr & kPolyClosed) != 0 : -1;
      return 0;
    case ASK: return 0;
    default: return 1;
  }
}

// A first click and a right click at a new point: the line between them, or with the rectangle
// styles the rectangle they span, whatever the close switch says. Two points along one of the
// plane's axes span no rectangle and stay the line (its corners used to fall on the points,
// and the outline came back as two vertices on the first point).
TEST_F(PolyInput, ARightClickAtANewSecondPointEndsTheLineOrTheRectangleItSpans) {
  const int kTaker = 10;
  const std::vector<Vec3> line = Flat({{10, 10}, {110, 10}});
  const std::vector<Vec3> slanted = Flat({{10, 10}, {110, 60}});
  const std::vector<Vec3> rectangle = Flat({{10, 10}, {110, 10}, {110, 60}, {10, 60}});
  struct Case {
    int style;
    int y;  // of the second point
    const std::vector<Vec3>& want;
    int closed;
  } cases[] = {
      {359, 10, line, 0},      {360, 10, line, 0},      {361, 10, line, 0},
      {362, 10, line, 0},      {359, 60, rectangle, 1}, {360, 60, rectangle, 1},
      {361, 60, slanted, 0},   {362, 60, slanted, 0},
  };
  for (const Case& c : cases)
    for (bool closeSwitch : {false, true}) {
      ResetEngine();
      SetPolyDrawStyle(c.style);
      closeSwitch ? PressPanelItem(kItemClosePoly) : ReleasePanelItem(kItemClosePoly);
      SetToolProc(kTaker, OutlineTaker);
      NextConstr = kTaker;
      GivenBack.clear();
      GivenBackClosed = -1;
      Click(10, 10);
      RightClick(110, c.y);
      EXPECT_EQ(0, ConstrActive);
      EXPECT_EQ(Text(c.want), Text(GivenBack))
          << "style " << c.style << ", y " << c.y << ", close switch " << closeSwitch;
      EXPECT_EQ(c.closed, GivenBackClosed)
          << "style " << c.style << ", y " << c.y << ", close switch " << closeSwitch;
      SetToolProc(kTaker, nullptr);
    }
  SetPolyDrawStyle(359);
}

}  // namespace
