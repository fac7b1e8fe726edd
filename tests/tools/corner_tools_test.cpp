// KX_TEST_USES_DISPLAY
// Offset, Bevel, Round and Smooth driven by real mouse messages on slabs drawn with the slab
// tool: the new outline replaces the picked one in its element (holes kept) or becomes a
// constructor, the panel's locked values are used as they stand, the refusals come with their
// warnings, and every edit is one undo step that restores the model exactly.
#include "tests/tools/outline_tool_env.h"

#include <math.h>

#include <algorithm>

using namespace model_test;
using namespace builders_test;
using namespace view_tool_test;
using namespace outline_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new outline_test::Environment);

class CornerTools : public OutlineToolTest {
 protected:
  void SetUp() override {
    OutlineToolTest::SetUp();
    for (int id : {kItemFlattenByCount, kItemFlattenByTolerance}) ReleasePanelItem(id);
    CurvePieces = 12;
    CurveTolerance = 0.1;
  }
  void TearDown() override {
    for (POLY* p : loose) DeletePoly(p);
    OutlineToolTest::TearDown();
  }
  POLY* Slab() { return DrawSlab({{20, 20}, {120, 20}, {120, 90}, {20, 90}}); }
  void Snap(POLY* p, int index, int kind) {
    GravityHit = GravityRecord{kind, p, Cell(p, index)->point, nullptr};
  }
  void ChooseModifier(int command) { Choose(MainMDFRS, kMainModifier, SubMDFRS, command); }
  static std::vector<std::string> Slabs() {
    std::vector<std::string> out;
    for (Node* s : NodesOfKind(&ModelHead, kKindSlab))
      for (POLY* p : PolysOf(s)) {
        out.push_back(Rounded(p));
        for (Node* h = p->chain; h; h = IsLastSibling(h) ? nullptr : h->link)
          out.push_back("hole " + Rounded(static_cast<POLY*>(h)));
      }
    return out;
  }
  static std::vector<std::string> Cnstrs() {
    std::vector<std::string> out;
    for (Node* c : NodesOfKind(&CnstrHead, kKindCnstr))
      for (POLY* p : PolysOf(c)) out.push_back(Rounded(p));
    return out;
  }
  static void Type(ItemProc proc, int id, const char* text) {
    char buffer[kValueTextSize];
    snprintf(buffer, sizeof buffer, "%s", text);
    proc(id, kNotifySetText, (intptr_t)buffer);
  }
  std::vector<POLY*> loose;
};

// ---- Offset ------------------------------------------------------------------------------------

TEST_F(CornerTools, OffsetDraggedAwayFromAnEdgeReplacesTheSlabOutline) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  std::vector<std::string> before = Slabs();
  RecordUndo();
  ChooseModifier(kCommandOffset);
  EXPECT_EQ(kToolOffset, NextConstr);
  Snap(slab, 0, kGravityEdge);
  Click(70, 20);
  ASSERT_EQ(1, ConstrActive);
  EXPECT_EQ(&Offs, CurProc);
  ClearGravity();
  Move(70, 20);
  EXPECT_EQ(nullptr, TempPoly) << "no rubber before the cursor leaves the edge";
  Move(70, 10);
  ASSERT_NE(nullptr, TempPoly);
  EXPECT_EQ(10.0, OffsetDistance);
  Click(70, 10);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(nullptr, TempPoly);
  EXPECT_EQ(std::vector<std::string>{Flat2({{10, 10}, {130, 10}, {130, 100}, {10, 100}})}, Slabs());
  UndoStep();
  EXPECT_EQ(before, Slabs());
}

TEST_F(CornerTools, AnOffsetThatTurnsTheOutlineOverKeepsTheLastValidRubber) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  ChooseModifier(kCommandOffset);
  Snap(slab, 0, kGravityEdge);
  Click(70, 20);
  ClearGravity();
  Move(70, 25);
  ASSERT_NE(nullptr, TempPoly);
  POLY* valid = TempPoly;
  Move(70, 80);  // inward by 60: past the slab's width of 70
  EXPECT_EQ(valid, TempPoly);
  Click(70, 80);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(std::vector<std::string>{Flat2({{25, 25}, {115, 25}, {115, 85}, {25, 85}})}, Slabs());
}

TEST_F(CornerTools, OffsetAsConstructorsOnBothSidesLeavesTheSlab) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  std::vector<std::string> before = Slabs();
  RecordUndo();
  PressPanelItem(kItemOffsetAsCnstr);
  PressPanelItem(kItemOffsetBothSides);
  ChooseModifier(kCommandOffset);
  Snap(slab, 0, kGravityEdge);
  Click(70, 20);
  ClearGravity();
  Move(70, 15);
  Click(70, 15);
  EXPECT_EQ(before, Slabs());
  std::vector<std::string> made = Cnstrs();
  std::sort(made.begin(), made.end());
  std::vector<std::string> expected = {Flat2({{15, 15}, {125, 15}, {125, 95}, {15, 95}}),
                                       Flat2({{25, 25}, {115, 25}, {115, 85}, {25, 85}})};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, made);
  UndoStep();
  EXPECT_TRUE(Cnstrs().empty()) << "both outlines go in one step";
  EXPECT_EQ(before, Slabs());
}

TEST_F(CornerTools, ARightClickOffsetsTheActiveContourByThePanelValues) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  std::vector<std::string> before = Slabs();
  PressPanelItem(kItemShowActiveContours);
  MakeSoleActive(slab);
  ChooseModifier(kCommandOffset);
  RightClick(170, 140);
  EXPECT_EQ(before, Slabs()) << "both panel values 0: nothing";
  Type(Dyn_Offset, kItemOffsetDist, "5");
  EXPECT_NE(0, GetPanelItemState(kItemOffsetDistLock)) << "typing presses the lock";
  MakeSoleActive(PolysOf(NodesOfKind(&ModelHead, kKindSlab)[0])[0]);
  ChooseModifier(kCommandOffset);
  RightClick(170, 140);
  EXPECT_EQ(std::vector<std::string>{Flat2({{15, 15}, {125, 15}, {125, 95}, {15, 95}})}, Slabs());
  ReleasePanelItem(kItemShowActiveContours);
}

// With the active contours shown, an offset ends with every active element projected anew, so
// that the outlines of the active contours are drawn where they lie now.
TEST_F(CornerTools, AnOffsetProjectsTheActiveContoursAgain) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  POLY* other = FlatPoly({{150, 100}, {170, 100}, {170, 120}});
  ASSERT_NE(nullptr, AdoptPolyAsCnstr(other, 1));
  PressPanelItem(kItemShowActiveContours);
  MakeSoleActive(other);
  ChooseModifier(kCommandOffset);
  Snap(slab, 0, kGravityEdge);
  Click(70, 20);
  ASSERT_EQ(1, ConstrActive);
  ASSERT_EQ(&Offs, CurProc);
  ClearGravity();
  Move(70, 10);
  ASSERT_NE(nullptr, TempPoly);
  // the active outline's projection goes out of date while the tool runs
  other->viewStamp = 0;
  other->screenMin = other->screenMax = Vec3{-1, -1, 0};
  Click(70, 10);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_NE(0, other->viewStamp);
  EXPECT_LT(other->screenMin.x, other->screenMax.x);
  EXPECT_LT(other->screenMin.y, other->screenMax.y);
  ReleasePanelItem(kItemShowActiveContours);
}

TEST_F(CornerTools, OffsetOfAHoleRebuildsItsFather) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  Choose(MainMDFRS, kMainModifier, SubMDFRS, kSubHole);
  for (auto q : {std::make_pair(50, 40), {90, 40}, {90, 70}, {50, 70}, {50, 40}}) Click(q.first, q.second);
  POLY* holed = PolysOf(NodesOfKind(&ModelHead, kKindSlab)[0])[0];
  ASSERT_NE(nullptr, holed->chain);
  POLY* hole = holed->chain;
  std::vector<std::string> before = Slabs();
  RecordUndo();
  ChooseModifier(kCommandOffset);
  Snap(hole, 0, kGravityEdge);
  Click(70, 40);
  ClearGravity();
  Move(70, 35);
  Click(70, 35);
  EXPECT_EQ(0, ConstrActive);
  std::vector<std::string> after = Slabs();
  ASSERT_EQ(2u, after.size());
  EXPECT_EQ(before[0], after[0]) << "the outer outline stays";
  EXPECT_EQ("hole " + Flat2({{45, 35}, {95, 35}, {95, 75}, {45, 75}}), after[1]);
  UndoStep();
  EXPECT_EQ(before, Slabs());
}

// ---- Bevel ---------------------------------------------------------------------------------------

TEST_F(CornerTools, BevelFollowsTheCursorAlongTheBisector) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  std::vector<std::string> before = Slabs();
  RecordUndo();
  ChooseModifier(kCommandBevel);
  EXPECT_EQ(kToolBevel, NextConstr);
  Snap(slab, 1, kGravityPoint);
  Click(120, 20);
  ASSERT_EQ(1, ConstrActive);
  ClearGravity();
  Move(130, 10);
  EXPECT_EQ(0.0, BevelDistance) << "outside the corner's angle";
  Move(110, 30);
  EXPECT_NEAR(20.0, BevelDistance, 1e-9) << "the chord's midpoint is the cursor";
  Click(110, 30);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(std::vector<std::string>{Flat2({{20, 20}, {100, 20}, {120, 40}, {120, 90}, {20, 90}})},
            Slabs());
  UndoStep();
  EXPECT_EQ(before, Slabs());
}

TEST_F(CornerTools, BevelRefusalsComeWithTheirWarnings) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  std::vector<std::string> before = Slabs();
  POLY* straight = FlatPoly({{20, 120}, {60, 120}, {100, 120}, {100, 140}});
  loose.push_back(straight);
  BoxRecorder boxes;
  ChooseModifier(kCommandBevel);
  Snap(straight, 1, kGravityPoint);
  Click(60, 120);
  EXPECT_EQ(0, ConstrActive);
  ChooseModifier(kCommandBevel);
  Snap(slab, 0, kGravityEdge);
  RightClick(70, 20);
  EXPECT_EQ(0, ConstrActive);
  Type(Dyn_Bevel, kItemBevelDist, "80");
  ChooseModifier(kCommandBevel);
  Snap(slab, 1, kGravityPoint);
  RightClick(120, 20);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ((std::vector<std::string>{"m9045|m9047", "m9045|m9046", "m9045|m9048"}), Shown(boxes));
  EXPECT_EQ(before, Slabs());
}

TEST_F(CornerTools, ARightClickBevelsEveryCornerWithThePanelDistanceAtTheLimit) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  PressPanelItem(kItemBevelAll);
  Type(Dyn_Bevel, kItemBevelDist, "35");  // half the shortest edge of 70
  EXPECT_NE(0, GetPanelItemState(kItemBevelLock));
  ChooseModifier(kCommandBevel);
  Snap(slab, 0, kGravityEdge);
  RightClick(70, 20);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(std::vector<std::string>{Flat2({{20, 55}, {55, 20}, {85, 20}, {120, 55}, {85, 90},
                                             {55, 90}})},
            Slabs());
}

// ---- Round ---------------------------------------------------------------------------------------

std::string FilletedSlab(double r, int pieces) {
  std::vector<Vec3> v = {{20, 20, 0}, {120 - r, 20, 0}};
  for (int i = 1; i < pieces; ++i) {
    double a = M_PI / 2 * i / pieces;
    v.push_back(Vec3{120 - r + r * sin(a), 20 + r - r * cos(a), 0});
  }
  for (const Vec3& p : std::vector<Vec3>{{120, 20 + r, 0}, {120, 90, 0}, {20, 90, 0}}) v.push_back(p);
  return Rounded(v);
}

TEST_F(CornerTools, RoundFilletsTheCornerWithTheRadiusUnderTheCursor) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  ItemProcSlot* slot = FindItemProcSlot("Dyn_Smooth");
  if (!slot) slot = DefineItemProcSlot("Dyn_Smooth");
  ASSERT_NE(nullptr, slot);
  slot->procedure = Dyn_Smooth;
  for (EDGE* e = slab->edges; e; e = e->next) e->roof = 7.5;  // as a roof's parameters would be
  std::vector<std::string> before = Slabs();
  RecordUndo();
  PressPanelItem(kItemFlattenByCount);
  CurvePieces = 16;
  ChooseModifier(kCommandRound);
  EXPECT_EQ(kToolRound, NextConstr);
  Snap(slab, 1, kGravityPoint);
  Click(120, 20);
  ASSERT_EQ(1, ConstrActive);
  EXPECT_EQ(&Dyn_Round, slot->procedure) << "Round serves the smooth panel while it runs";
  ClearGravity();
  Move(110, 30);
  EXPECT_NEAR(10.0, CornerRoundRadius, 1e-9) << "the cursor marks the arc's centre";
  Click(110, 30);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(&Dyn_Smooth, slot->procedure) << "and gives it back";
  EXPECT_EQ(std::vector<std::string>{FilletedSlab(10, 4)}, Slabs());
  UndoStep();
  EXPECT_EQ(before, Slabs());
  // the corners' tangent factors never went into the picked polygon's per-edge doubles
  POLY* back = PolysOf(NodesOfKind(&ModelHead, kKindSlab)[0])[0];
  for (EDGE* e = back->edges; e; e = e->next) EXPECT_EQ(7.5, e->roof);
}

TEST_F(CornerTools, ALockedRadiusIsUsedUnchanged) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  PressPanelItem(kItemFlattenByCount);
  CurvePieces = 3;
  Type(Dyn_Round, kItemRoundRadius, "5");
  EXPECT_NE(0, GetPanelItemState(kItemRoundLock));
  ChooseModifier(kCommandRound);
  Snap(slab, 1, kGravityPoint);
  Click(120, 20);
  ClearGravity();
  Move(100, 40);
  EXPECT_EQ(5.0, CornerRoundRadius);
  Click(100, 40);
  EXPECT_EQ(std::vector<std::string>{FilletedSlab(5, 1)}, Slabs());
}

TEST_F(CornerTools, RoundAboveTheLimitIsRefused) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  std::vector<std::string> before = Slabs();
  BoxRecorder boxes;
  Type(Dyn_Round, kItemRoundRadius, "80");
  ChooseModifier(kCommandRound);
  Snap(slab, 1, kGravityPoint);
  RightClick(120, 20);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(std::vector<std::string>{"m9049|m9048"}, Shown(boxes));
  EXPECT_EQ(before, Slabs());
}

// ---- Smooth --------------------------------------------------------------------------------------

TEST_F(CornerTools, SmoothingAPickedOutlineReplacesItAndUndoRestoresItExactly) {
  POLY* slab = Slab();
  ASSERT_TRUE(slab);
  std::vector<std::string> before = Slabs();
  RecordUndo();
  PressPanelItem(kItemFlattenByCount);
  CurvePieces = 8;
  slab->state |= kStateMark;  // handed back by the polygon input as a picked one
  BoxRecorder boxes;
  EXPECT_EQ(1, SmoothOutline(slab));
  EXPECT_EQ(std::vector<std::string>{}, Shown(boxes));
  std::vector<Node*> slabs = NodesOfKind(&ModelHead, kKindSlab);
  ASSERT_EQ(1u, slabs.size());
  POLY* smooth = PolysOf(slabs[0])[0];
  EXPECT_NE(slab, smooth);
  EXPECT_EQ(8, smooth->count);
  EXPECT_NE(nullptr, smooth->curve);
  EXPECT_EQ(Rounded({{20, 20, 0}}), Rounded({smooth->edges->point->pos}));
  UndoStep();
  EXPECT_EQ(before, Slabs());
  POLY* back = PolysOf(NodesOfKind(&ModelHead, kKindSlab)[0])[0];
  EXPECT_EQ(nullptr, back->curve) << "the picked polygon never got a curve of its own";
}

TEST_F(CornerTools, SmoothingADrawnOutlineMakesAConstructor) {
  RecordUndo();
  PressPanelItem(kItemFlattenByTolerance);
  CurveTolerance = 1;
  POLY* drawn = FlatPoly({{20, 20}, {120, 20}, {120, 90}, {20, 90}});
  ProjectPolygon(drawn);
  EXPECT_EQ(1, SmoothOutline(drawn));
  std::vector<Node*> cnstrs = NodesOfKind(&CnstrHead, kKindCnstr);
  ASSERT_EQ(1u, cnstrs.size());
  EXPECT_EQ(drawn, PolysOf(cnstrs[0])[0]);
  EXPECT_GT(drawn->count, 8);
  UndoStep();
  EXPECT_TRUE(NodesOfKind(&CnstrHead, kKindCnstr).empty());
}

TEST_F(CornerTools, TheSmoothToolTakesTheOutlineOfTheNestedPolygonInput) {
  PressPanelItem(kItemFlattenByCount);
  CurvePieces = 6;
  ChooseModifier(kCommandSmooth);
  EXPECT_EQ(kToolSmooth, NextConstr);
  for (auto q : {std::make_pair(20, 20), {120, 20}, {120, 90}}) Click(q.first, q.second);
  EXPECT_EQ(1, ConstrActive);
  RightClick(20, 90);  // the open line ends with its last vertex
  EXPECT_EQ(0, ConstrActive);
  std::vector<Node*> cnstrs = NodesOfKind(&CnstrHead, kKindCnstr);
  ASSERT_EQ(1u, cnstrs.size());
  POLY* smooth = PolysOf(cnstrs[0])[0];
  EXPECT_EQ(7, smooth->count) << "six pieces of an open line: seven points";
  EXPECT_EQ(Flat2({{20, 20}}), Rounded({smooth->edges->point->pos}));
}

}  // namespace
