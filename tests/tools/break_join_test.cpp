// KX_TEST_USES_DISPLAY
// Break and Join driven by real mouse messages: a closed outline broken at an edge (the line
// ends at the edge end nearer the cursor; a second click adds a start point, a click on the
// last vertex closes the copy again, one on the first vertex is refused), an open line cut in
// two or refused at its ends, and the joining of outlines click by click with a step back; the
// picked polygons never change and each result is one undo step.
#include "tests/tools/outline_tool_env.h"

#include <algorithm>

using namespace model_test;
using namespace builders_test;
using namespace view_tool_test;
using namespace outline_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new outline_test::Environment);

class BreakJoin : public OutlineToolTest {
 protected:
  // An open constructor line in the model.
  POLY* CnstrLine(std::initializer_list<std::pair<double, double>> xy) {
    POLY* p = FlatPoly(xy, false);
    ProjectPolygon(p);
    AdoptPolyAsCnstr(p, 1);
    return p;
  }
  void Snap(POLY* p, int index, int kind) {
    GravityHit = GravityRecord{kind, p, Cell(p, index)->point, nullptr};
  }
  // The outlines of the constructors, in the order of the constructor head.
  static std::vector<std::string> Cnstrs() {
    std::vector<std::string> out;
    for (Node* c : NodesOfKind(&CnstrHead, kKindCnstr))
      for (POLY* p : PolysOf(c))
        out.push_back(Rounded(p) + ((p->attr & kPolyClosed) ? " closed" : " open"));
    return out;
  }
  void StartBreak(POLY* p, int index, int kind, int x, int y) {
    Choose(MainCNSTR, kMainCnstr, SubCNSTR, kCommandBreak);
    EXPECT_EQ(kToolBreak, NextConstr);
    Snap(p, index, kind);
    Click(x, y);
    ClearGravity();
  }
};

TEST_F(BreakJoin, BreakingARectangleAtAnEdgeEndsTheLineAtTheNearerEdgeEnd) {
  POLY* slab = DrawSlab({{20, 20}, {120, 20}, {120, 90}, {20, 90}});
  ASSERT_TRUE(slab);
  std::string before = Rounded(slab);
  RecordUndo();
  StartBreak(slab, 0, kGravityEdge, 100, 20);  // nearer (120, 20): the copy is reversed
  ASSERT_EQ(1, ConstrActive);
  ASSERT_NE(nullptr, TempPoly);
  EXPECT_EQ(Flat2({{20, 20}, {20, 90}, {120, 90}, {120, 20}}), Rounded(TempPoly));
  EXPECT_EQ(0, TempPoly->attr & kPolyClosed);
  Click(60, 20);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(nullptr, TempPoly);
  EXPECT_EQ((std::vector<std::string>{Flat2({{60, 20}, {20, 20}, {20, 90}, {120, 90}, {120, 20}}) +
                                       " open"}),
            Cnstrs());
  EXPECT_EQ(before, Rounded(slab)) << "the picked polygon is not changed";
  UndoStep();
  EXPECT_TRUE(Cnstrs().empty()) << "one undo step takes the constructor away";
}

TEST_F(BreakJoin, EndingOnTheLastVertexClosesTheCopyAndOnTheFirstIsRefused) {
  POLY* slab = DrawSlab({{20, 20}, {120, 20}, {120, 90}, {20, 90}});
  ASSERT_TRUE(slab);
  BoxRecorder boxes;
  StartBreak(slab, 0, kGravityEdge, 30, 20);
  ASSERT_NE(nullptr, TempPoly);
  EXPECT_EQ(Flat2({{120, 20}, {120, 90}, {20, 90}, {20, 20}}), Rounded(TempPoly));
  Click(120, 20);
  EXPECT_EQ(1, ConstrActive) << "a click on the first vertex is ignored";
  EXPECT_EQ(std::vector<std::string>{"m9054|m9053"}, Shown(boxes));
  Click(20, 20);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ((std::vector<std::string>{Flat2({{120, 20}, {120, 90}, {20, 90}, {20, 20}}) +
                                       " closed"}),
            Cnstrs());
}

TEST_F(BreakJoin, AnOpenLineIsCutInTwoButNotAtItsEnds) {
  POLY* line = CnstrLine({{20, 20}, {60, 40}, {100, 20}, {100, 80}});
  ASSERT_EQ(4, line->count);
  std::vector<std::string> before = Cnstrs();
  StartBreak(line, 0, kGravityPoint, 20, 20);
  EXPECT_EQ(0, ConstrActive) << "the first vertex is refused";
  StartBreak(line, 3, kGravityPoint, 100, 80);
  EXPECT_EQ(0, ConstrActive) << "the last vertex is refused";
  EXPECT_EQ(before, Cnstrs());
  RecordUndo();
  StartBreak(line, 1, kGravityPoint, 60, 40);
  ASSERT_EQ(1, ConstrActive);
  RightClick(60, 40);  // on the cut vertex: the two-vertex piece stays open
  EXPECT_EQ(0, ConstrActive);
  std::vector<std::string> after = Cnstrs();
  ASSERT_EQ(3u, after.size());
  EXPECT_NE(after.end(), std::find(after.begin(), after.end(),
                                   Flat2({{20, 20}, {60, 40}}) + " open"));
  EXPECT_NE(after.end(), std::find(after.begin(), after.end(),
                                   Flat2({{100, 20}, {100, 80}}) + " open"));
  UndoStep();
  EXPECT_EQ(before, Cnstrs()) << "both pieces go in one undo step";
}

TEST_F(BreakJoin, OneJoinClickAndARightClickMakeAConstructorOfTheClickedOutline) {
  POLY* slab = DrawSlab({{20, 20}, {120, 20}, {120, 90}, {20, 90}});
  ASSERT_TRUE(slab);
  std::string before = Rounded(slab);
  RecordUndo();
  Choose(MainCNSTR, kMainCnstr, SubCNSTR, kCommandJoin);
  EXPECT_EQ(kToolJoin, NextConstr);
  Snap(slab, 0, kGravityEdge);
  Click(70, 20);
  ASSERT_EQ(1, ConstrActive);
  ASSERT_NE(nullptr, TempPoly);
  EXPECT_EQ(5, TempPoly->count) << "the click inserted as a marked point";
  ClearGravity();
  RightClick(150, 140);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ((std::vector<std::string>{Flat2({{20, 20}, {120, 20}, {120, 90}, {20, 90}}) +
                                       " closed"}),
            Cnstrs());
  EXPECT_EQ(before, Rounded(slab));
  UndoStep();
  EXPECT_TRUE(Cnstrs().empty());
}

TEST_F(BreakJoin, BackspaceStepsBackOneJoinClick) {
  POLY* a = DrawSlab({{20, 20}, {100, 20}, {100, 80}, {20, 80}});
  POLY* b = DrawSlab({{60, 50}, {160, 50}, {160, 130}, {60, 130}});
  ASSERT_TRUE(a && b);
  Choose(MainCNSTR, kMainCnstr, SubCNSTR, kCommandJoin);
  Snap(a, 0, kGravityEdge);
  Click(40, 20);
  ASSERT_EQ(1, ConstrActive);
  POLY* first = TempPoly;
  Snap(b, 1, kGravityEdge);
  Click(160, 100);
  POLY* second = TempPoly;
  ASSERT_NE(first, second) << "the second click joined the outlines";
  EXPECT_EQ(2, RubberState);
  EXPECT_EQ(1, AskRubber(SUB));
  RubberBackStep();
  EXPECT_EQ(first, TempPoly);
  EXPECT_EQ(1, RubberState);
  EXPECT_EQ(0, AskRubber(SUB)) << "nothing before the first click";
  ViewRubberMessage(kViewMsgEscRubber, 0, 0);
  EXPECT_EQ(0, ConstrActive);
  EXPECT_EQ(nullptr, TempPoly);
  EXPECT_TRUE(Cnstrs().empty());
}

}  // namespace
