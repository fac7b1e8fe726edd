// KX_TEST_USES_DISPLAY
// ModPoly driven by real mouse and key messages: a vertex moved (every polygon sharing the
// point follows, one undo step takes it back), a vertex moved off the plane (the polygon split
// into the triangle at the vertex and the rest), a vertex inserted on an edge, a vertex dropped
// on another vertex removing the run between them ('/' choosing the other run, a run that
// would leave fewer than three vertices refused), and the correction of a clicked polygon
// with its messages.
#include "tests/interaction/view_tool_env.h"

#include <algorithm>

using namespace model_test;
using namespace builders_test;
using namespace view_tool_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new view_tool_test::Environment);

class ModPolyTool : public ViewToolTest {
 protected:
  // A slab drawn with the slab tool through the clicked corners (closed on the first).
  POLY* DrawSlab(std::initializer_list<std::pair<int, int>> corners) {
    std::vector<Node*> before = NodesOfKind(&ModelHead, kKindSlab);
    Choose(MainSLAB, kMainSlab, SubSLAB, kSubSlab);
    for (auto p : corners) Click(p.first, p.second);
    Click(corners.begin()->first, corners.begin()->second);
    for (Node* s : NodesOfKind(&ModelHead, kKindSlab))
      if (std::find(before.begin(), before.end(), s) == before.end()) return PolysOf(s)[0];
    return nullptr;
  }
  void ChooseModPoly() { Choose(MainMDFRS, kMainModifier, SubMDFRS, 4527); }
  // The cursor snapped to a vertex (or to the edge that starts there) of the polygon.
  void Snap(POLY* p, int index, int kind = kGravityPoint) {
    EDGE* e = p->edges;
    for (int i = 0; i < index; ++i) e = e->next;
    GravityHit = GravityRecord{kind, p, e->point, nullptr};
  }
  // The outline of each slab, in the order of the model.
  std::vector<std::string> Slabs() {
    std::vector<std::string> out;
    for (Node* s : NodesOfKind(&ModelHead, kKindSlab))
      for (POLY* p : PolysOf(s)) out.push_back(Text(Corners(p)));
    return out;
  }
};

TEST_F(ModPolyTool, AMovedVertexMovesInEveryPolygonThatSharesItAndUndoTakesItBack) {
  POLY* left = DrawSlab({{20, 20}, {120, 20}, {120, 90}, {20, 90}});
  POLY* right = DrawSlab({{120, 20}, {180, 20}, {180, 90}, {120, 90}});
  ASSERT_TRUE(left && right);
  VRTX* shared = left->edges->next->point;  // the corner (120, 20) made one point
  VRTX* own = right->edges->point;
  right->edges->point = RetainVrtx(shared);
  ReleaseVrtx(own);
  ASSERT_EQ(left->edges->next->point, right->edges->point) << "the corner is shared";
  RecordUndo();
  std::vector<std::string> before = Slabs();
  ChooseModPoly();
  EXPECT_EQ(8, NextConstr);
  Snap(left, 1);
  Click(120, 20);
  ASSERT_EQ(1, ConstrActive);
  EXPECT_EQ(&ModPoly, CurProc);
  ClearGravity();
  Move(130, 10);
  Click(130, 10);
  EXPECT_EQ(0, ConstrActive);
  std::vector<std::string> after = Slabs();
  std::sort(after.begin(), after.end());
  EXPECT_EQ((std::vector<std::string>{Text(Flat({{130, 10}, {180, 20}, {180, 90}, {120, 90}})),
                                       Text(Flat({{20, 20}, {130, 10}, {120, 90}, {20, 90}}))}),
            after);
  std::vector<POLY*> moved;
  for (Node* s : NodesOfKind(&ModelHead, kKindSlab)) moved.push_back(PolysOf(s)[0]);
  ASSERT_EQ(2u, moved.size());
  if (moved[0]->edges->point->pos.x != 130) std::swap(moved[0], moved[1]);
  EXPECT_EQ(moved[0]->edges->point, moved[1]->edges->next->point)
      << "the moved corner is still one point";
  EXPECT_EQ(BasePlane, moved[0]->plane);
  EXPECT_EQ(BasePlane, moved[1]->plane);
  UndoStep();
  EXPECT_EQ(before, Slabs());
  ClearUndoRedo();
}

TEST_F(ModPolyTool, AVertexMovedOffThePlaneSplitsThePolygonIntoTheTriangleAndTheRest) {
  POLY* p = DrawSlab({{20, 20}, {120, 20}, {120, 90}, {20, 90}});
  ASSERT_TRUE(p);
  ChooseModPoly();
  Snap(p, 1);
  Click(120, 20);
  ClearGravity();
  ComputeCursorPoint = [](int x, int y, ViewCursorRecord* out) {
    CursorPointFromScreen(x, y, out);
    out->point.z = 10;  // the cursor constrained above the plane
  };
  Move(120, 21);
  Click(120, 21);
  ComputeCursorPoint = CursorPointFromScreen;
  EXPECT_EQ(0, ConstrActive);
  std::vector<Node*> slabs = NodesOfKind(&ModelHead, kKindSlab);
  ASSERT_EQ(1u, slabs.size());
  std::vector<POLY*> pieces = PolysOf(slabs[0]);
  ASSERT_EQ(2u, pieces.size());
  EXPECT_EQ(Text({{20, 20, 0}, {120, 21, 10}, {120, 90, 0}}), Text(Corners(pieces[0])));
  EXPECT_EQ(Text(Flat({{20, 20}, {120, 90}, {20, 90}})), Text(Corners(pieces[1])));
  EXPECT_NE(nullptr, pieces[0]->plane);
  EXPECT_NE(BasePlane, pieces[0]->plane);
  EXPECT_EQ(BasePlane, pieces[1]->plane);
}

TEST_F(ModPolyTool, AClickOnAnEdgeInsertsAVertex) {
  POLY* p = DrawSlab({{20, 20}, {120, 20}, {120, 90}, {20, 90}});
  ASSERT_TRUE(p);
  ChooseModPoly();
  Snap(p, 0, kGravityEdge);
  Click(70, 20);
  ClearGravity();
  Move(70, 5);
  Click(70, 5);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(std::vector<std::string>{Text(Flat({{20, 20}, {70, 5}, {120, 20}, {120, 90}, {20, 90}}))},
            Slabs());
}

TEST_F(ModPolyTool, AnInsertedVertexKeepsThePolygonsHole) {
  POLY* p = DrawSlab({{20, 20}, {120, 20}, {120, 90}, {20, 90}});
  ASSERT_TRUE(p);
  // a hole cut with the hole tool
  Choose(MainMDFRS, kMainModifier, SubMDFRS, kSubHole);
  for (auto q : {std::make_pair(50, 40), {90, 40}, {90, 70}, {50, 70}, {50, 40}}) Click(q.first, q.second);
  std::vector<Node*> slabs = NodesOfKind(&ModelHead, kKindSlab);
  ASSERT_EQ(1u, slabs.size());
  POLY* holed = PolysOf(slabs[0])[0];
  ASSERT_NE(nullptr, holed->chain) << "the hole tool cut its outline out";
  std::string hole = Text(Corners(holed->chain));
  ChooseModPoly();
  Snap(holed, 0, kGravityEdge);
  Click(70, 20);
  ClearGravity();
  Move(70, 5);
  Click(70, 5);
  EXPECT_EQ(0, ConstrActive);
  POLY* now = PolysOf(slabs[0])[0];
  EXPECT_EQ(Text(Flat({{20, 20}, {70, 5}, {120, 20}, {120, 90}, {20, 90}})), Text(Corners(now)));
  ASSERT_NE(nullptr, now->chain);
  EXPECT_EQ(hole, Text(Corners(now->chain)));
  EXPECT_TRUE(IsLastSibling(now->chain)) << "one hole";
}

TEST_F(ModPolyTool, AVertexDroppedOnAnotherRemovesTheRunBetweenThem) {
  struct {
    const char* name;
    int target;       // the vertex the first one is dropped on
    int switches;     // '/' presses before the drop
    bool refused;     // the drop click is refused (too few vertices would remain)
    std::vector<Vec3> want;
  } cases[] = {
      {"neighbour", 1, 0, false, Flat({{70, 5}, {120, 20}, {120, 90}, {20, 90}})},
      {"shorter run", 2, 0, false, Flat({{120, 20}, {120, 90}, {20, 90}})},
      {"other run refused", 2, 1, true, {}},
      {"back to the shorter run", 2, 2, false, Flat({{120, 20}, {120, 90}, {20, 90}})},
  };
  const std::pair<int, int> at[] = {{20, 20}, {70, 5}, {120, 20}, {120, 90}, {20, 90}};
  for (const auto& c : cases) {
    ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    POLY* p = DrawSlab({{20, 20}, {70, 5}, {120, 20}, {120, 90}, {20, 90}});
    ASSERT_TRUE(p) << c.name;
    ChooseModPoly();
    Snap(p, 0);
    Click(20, 20);
    ClearGravity();
    Move(at[c.target].first, at[c.target].second);
    for (int i = 0; i < c.switches; ++i) Key(VK_OEM_2);
    Click(at[c.target].first, at[c.target].second);
    if (c.refused) {
      EXPECT_EQ(1, ConstrActive) << c.name;
      Key(VK_ESCAPE);
      EXPECT_EQ(std::vector<std::string>{Text(Flat(
                    {{20, 20}, {70, 5}, {120, 20}, {120, 90}, {20, 90}}))},
                Slabs())
          << c.name << ": escaped, unchanged";
      continue;
    }
    EXPECT_EQ(0, ConstrActive) << c.name;
    EXPECT_EQ(std::vector<std::string>{Text(c.want)}, Slabs()) << c.name;
  }
}

TEST_F(ModPolyTool, AClickInsideAPolygonCorrectsItAndSaysSo) {
  POLY* p = DrawSlab({{20, 20}, {120, 20}, {120, 90}, {20, 90}});
  ASSERT_TRUE(p);
  Vec3 mid = {70, 20, 0};
  ASSERT_EQ(1, InsertVertexAfter(p, p->edges, &mid));  // a collinear vertex on the first edge
  ClearTempPolyMarks(p);
  ASSERT_EQ(5, p->count);
  ChooseModPoly();
  PressPanelItem(4002);  // plane picking: the polygon under the cursor is the last selected one
  LastSelPoly = p;
  Click(60, 50);
  EXPECT_EQ(0, ConstrActive) << "a correction starts no tool";
  EXPECT_STREQ("Polygon has been corrected", InfoText);
  std::vector<Node*> slabs = NodesOfKind(&ModelHead, kKindSlab);
  ASSERT_EQ(1u, slabs.size());
  POLY* corrected = PolysOf(slabs[0])[0];
  EXPECT_EQ(Text(Flat({{20, 20}, {120, 20}, {120, 90}, {20, 90}})), Text(Corners(corrected)));
  LastSelPoly = corrected;
  Click(60, 50);
  EXPECT_STREQ("Correction not needed", InfoText);
  EXPECT_EQ(corrected, PolysOf(slabs[0])[0]);
  ReleasePanelItem(4002);
  LastSelPoly = nullptr;
}

TEST_F(ModPolyTool, PromptsFollowTheStep) {
  POLY* p = DrawSlab({{20, 20}, {120, 20}, {120, 90}, {20, 90}});
  ASSERT_TRUE(p);
  ChooseModPoly();
  CurProc = GetToolProc(8);
  EXPECT_EQ(kPromptModPoly, ModPoly(ASK, HLP));
  Snap(p, 1);
  Click(120, 20);
  EXPECT_EQ(kPromptModMove, ModPoly(ASK, HLP));
  Key(VK_ESCAPE);
  EXPECT_EQ(0, ConstrActive);
  Snap(p, 1, kGravityEdge);
  Click(120, 50);
  EXPECT_EQ(kPromptModInsert, ModPoly(ASK, HLP));
  Key(VK_ESCAPE);
  EXPECT_EQ(std::vector<std::string>{Text(Flat({{20, 20}, {120, 20}, {120, 90}, {20, 90}}))},
            Slabs())
      << "escaped edits change nothing";
}

}  // namespace
