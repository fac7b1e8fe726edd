// Selecting by kind and by subtree, enlarging and reducing the selection along the element
// tree, moving it to the next or previous element, listing it to the trace window, and the
// point separation that hiding needs.
#include "colour/colour.h"
#include "tests/model/select_fixture.h"

using namespace select_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class Walk : public SelectTest {};

TEST_F(Walk, SelectAndDeselectByKind) {
  struct Case {
    int kind;
    bool select;  // SelectAll from nothing, else DeselectKind from everything
    std::string selection;
  };
  const Case cases[] = {
      {0, true, "b f s sp w1 p1 p2 w2 q1 r r1 rh s2 t1 f2 s3 u1 k k1"},
      {kKindWall, true, "w1 p1 p2 w2 q1"},
      {kKindSlab, true, "s sp s2 t1 s3 u1"},
      {kKindFloor, true, "f s sp w1 p1 p2 w2 q1 r r1 rh s2 t1 f2 s3 u1"},
      {kKindCnstr, true, "k k1"},
      {kKindRoof, false, "b f s sp w1 p1 p2 w2 q1 s2 t1 f2 s3 u1 k k1"},
      {kKindBuild, false, "k k1"},
      {0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    if (c.select) {
      DeselectAll();
      SelectAll(c.kind);
    } else {
      SelectAll(0);
      DeselectKind(c.kind);
    }
    EXPECT_EQ(c.selection, m.Selection());
  }
}

TEST_F(Walk, SelectByColourTakesOnlyMatchingPolygons) {
  SetCurShadeNumber(7);
  m.p2->shade = 7;
  m.t1->shade = 7;
  m.k1->shade = 7;  // a constructor polygon never matches a shade
  SelColorSensitive = 1;
  SelectAll(0);
  EXPECT_EQ("p2 t1", m.Selection());
  SelectAll(kKindWall);
  EXPECT_EQ("p2 t1", m.Selection());
  m.Select({m.q1});
  DeselectKind(kKindWall);  // only the matching wall polygon goes
  EXPECT_EQ("q1 t1", m.Selection());
}

TEST_F(Walk, HiddenPolygonsAreNotSelected) {
  m.p1->state = kStateHidden;
  m.q1->drawFlags |= kDrawLayerHidden;
  SelectAll(kKindWall);
  EXPECT_EQ("w1 p2 w2", m.Selection());
  EXPECT_TRUE(IsSubtreeSelected(m.w1));  // a hidden polygon is passed over
  EXPECT_TRUE(IsSubtreeSelected(m.w2));
}

TEST_F(Walk, SelectNodeKeepsTheOwnStateWhenAsked) {
  m.w1->state = 0;
  SelGroupAsSolo = 1;
  EXPECT_EQ(m.w1, SelectNode(m.w1, m.p1, 1));
  EXPECT_EQ("p1 p2", m.Selection());
  EXPECT_EQ(m.w1, SelNode);
  DeselectNode(m.w1, m.p1, 0);
  EXPECT_EQ("", m.Selection());
  EXPECT_EQ(nullptr, SelNode);
  // a picked hole stands for itself with keep set
  EXPECT_EQ(m.rh, SelectNode(m.rh, m.rh, 1));
  EXPECT_EQ("rh", m.Selection());
  EXPECT_TRUE(IsSubtreeSelected(m.rh));
  EXPECT_FALSE(IsSubtreeSelected(m.r1));
}

TEST_F(Walk, SelectElemSetsTheFiltersAside) {
  SetCurShadeNumber(3);
  SelColorSensitive = 1;
  SelectElem(m.s);
  EXPECT_EQ("s sp w1 p1 p2 w2 q1 r r1 rh", m.Selection());
  EXPECT_EQ(1, SelColorSensitive);
  SelColorSensitive = 0;
  EXPECT_TRUE(IsElemFullySelected(m.s));
  EXPECT_FALSE(IsElemFullySelected(m.f));
  DeselectElem(m.w1);
  EXPECT_EQ("s sp w2 q1 r r1 rh", m.Selection());
  SelectSiblings(m.w1);  // w1, w2 and r
  EXPECT_EQ("s sp w1 p1 p2 w2 q1 r r1 rh", m.Selection());
}

// Clicks p1 with the elements sub tool: the wall is selected and becomes the pick's node.
void PickWall(SelectModel& m) {
  CurSubTool = kSubElements;
  Snap(m.p1, 0, false);
  SelectAtCursor(nullptr);
  ClearGravity();
}

TEST_F(Walk, EnlargeClimbsAndReduceComesBack) {
  StartRecording();
  PickWall(m);
  ASSERT_EQ(m.w1, SelNode);
  struct Step {
    void (*action)();
    std::string node;
    int whole;
  };
  const Step steps[] = {
      {EnlargeSelection, "s", 6},     // the slab with its walls and roof (and the hole)
      {EnlargeSelection, "f", 7},     // the floor adds the second slab
      {ReduceSelection, "s", 6},      // back to the slab
      {EnlargeSelection, "f", 7},
      {EnlargeSelection, "b", 8},     // the building adds the second floor
      {EnlargeSelection, "head", 8},  // nothing more: the climb runs out at the head
      {ReduceSelection, "f", 7},      // the building holds what the head holds: below it
      {ReduceSelection, "s", 6},
      {ReduceSelection, "w1", 2},
      {ReduceSelection, "p1", 1},
  };
  int i = 0;
  for (const Step& st : steps) {
    SCOPED_TRACE(i++);
    st.action();
    EXPECT_EQ(st.node, m.Name(SelNode));
    EXPECT_EQ(st.whole, CountSelWhole());
    EXPECT_EQ(m.p1, SelPoly);
  }
  // every step kept a snapshot: going back restores the step before
  ReturnToLastSelection();
  EXPECT_EQ("w1", m.Name(SelNode));
  EXPECT_EQ("w1 p1 p2", m.Selection());
}

TEST_F(Walk, EnlargeFromAPolygonAndFromVertices) {
  Snap(m.p1, 1, false);
  CurSubTool = kSubVertices;
  SelectAtCursor(nullptr);
  ASSERT_EQ("p1[0110]", m.Selection());
  EnlargeSelection();  // the vertices grow to the whole polygon
  EXPECT_EQ("p1", m.Selection());
  EXPECT_EQ(nullptr, SelNode);
  EnlargeSelection();  // then the wall
  EXPECT_EQ("w1 p1 p2", m.Selection());
  EXPECT_EQ(m.w1, SelNode);
}

TEST_F(Walk, ReduceToThePickedVertices) {
  CurSubTool = kSubPolygons;
  Snap(m.p1, 3, false);
  SelectAtCursor(nullptr);
  ASSERT_EQ("p1", m.Selection());
  CurSubTool = kSubVertices;
  ReduceSelection();  // the picked edge: the last cell and, closed, the first
  EXPECT_EQ("p1[1001]", m.Selection());
}

TEST_F(Walk, NothingToWalkWithoutASelectionOrPick) {
  EnlargeSelection();
  ReduceSelection();
  EXPECT_EQ("", m.Selection());
  m.Select({m.q1});
  EnlargeSelection();  // no picked polygon
  EXPECT_EQ("q1", m.Selection());
}

TEST_F(Walk, NextAndPreviousSelection) {
  struct Case {
    std::vector<Node*> selected;
    int forward;
    std::string selection;
    std::string node;
  };
  const Case cases[] = {
      {{m.w2, m.q1}, 1, "w1 p1 p2", "w1"},    // the last wall: the first comes next
      {{m.w1, m.p1, m.p2}, 0, "w2 q1", "w2"},  // before the first wall comes the last
      {{m.w2, m.q1}, 0, "w1 p1 p2", "w1"},
      {{m.p2}, 1, "q1", "q1"},                 // a polygon: the next polygon
      {{m.sp}, 0, "u1", "u1"},
      {{m.q1}, 1, "r1 rh", "r"},  // an unselected wall stands for any part: only polygons
  };
  for (const Case& c : cases) {
    DeselectAll();
    for (Node* n : c.selected) n->state |= kStateSelected;
    SetSelDirty();
    CurMainTool = kMainSelect;
    BoxRecorder boxes;
    NextSelection(c.forward);
    EXPECT_EQ(c.selection, m.Selection());
    EXPECT_EQ(c.node, m.Name(SelNode));
  }
}

TEST_F(Walk, NextSelectionNeedsTheToolsKind) {
  m.Select({m.w2, m.q1});
  CurMainTool = kMainRoof;
  NextSelection(1);
  EXPECT_EQ("w2 q1", m.Selection());
}

class Listing : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    ResetModel();
    ResetSelectionInput();
  }
};

TEST_F(Listing, OneLinePerNode) {
  WALL* w = NewWall();
  w->thickness = 0.25;
  POLY* a = Rect(0, 0, 1, 1);
  POLY* h = Rect(0.2, 0.2, 0.4, 0.4);
  h->attr = kPolyHole;
  AdoptPolys(a, h);
  POLY* b = Rect(2, 0, 3, 1);
  AdoptPolys(w, static_cast<POLY*>(Chain({a, b})));
  LinkChild(&ModelHead, w);
  w->state = kStateSelected | kStateMark;
  a->state = kStateSelected;
  h->state = kStateSelected;
  b->state = kStateSelected | kStateVrtxSelected;
  Cell(b, 1)->flags = kEdgeSelected;
  SelNode = w;
  SelPoly = b;
  SetSelDirty();
  ListSelection();
  std::vector<std::string> expected = {
      "-------------- Selection exists: yes",
      "0 0       Head   ",
      "1 0 N  D    Wall    0.250",
      "1 0           Poly   ",
      "1 0             Poly   ",
      "1 1  P        Poly   ",
      "    0,1,0,0,",
      "0 0       Head   ",
  };
  EXPECT_EQ(expected, TraceWindowLines());
}

TEST_F(Listing, NothingSelected) {
  ListSelection();
  std::vector<std::string> expected = {"-------------- Selection exists: no", "0 0       Head   ",
                                       "0 0       Head   "};
  EXPECT_EQ(expected, TraceWindowLines());
}

TEST_F(Walk, SeparatePointsOfAWallFromItsSlab) {
  // the wall's polygon shares two corner points with the slab's polygon
  VRTX* c0 = m.sp->edges->point;
  VRTX* c1 = m.sp->edges->next->point;
  EDGE* e0 = m.p2->edges;
  EDGE* e1 = e0->next;
  ReleaseVrtx(e0->point);
  ReleaseVrtx(e1->point);
  e0->point = RetainVrtx(c0);
  e1->point = RetainVrtx(c1);
  ASSERT_EQ(2u, c0->modelRefs);
  VRTX* own = e0->next->next->point;  // the wall's own point
  SeparateElemPoints(m.w1);
  EXPECT_EQ(1u, c0->modelRefs);
  EXPECT_EQ(1u, c1->modelRefs);
  EXPECT_NE(c0, e0->point);
  EXPECT_NE(c1, e1->point);
  EXPECT_EQ(own, e0->next->next->point);
  EXPECT_EQ(1u, e0->point->modelRefs);
  EXPECT_TRUE(Near(c0->pos, e0->point->pos));
  // every point is projected for the view again, and no separation flag is left
  for (VRTX* v = VrtxHead; v; v = v->next) {
    EXPECT_EQ(ViewGeneration, v->viewStamp);
    EXPECT_TRUE(Near(v->pos, v->proj));
    EXPECT_EQ(0, v->flags & (kVrtxMark | kVrtxDuplicated));
  }
}

TEST_F(Walk, UnlinkSelectionMarksTheSelectedPoints) {
  m.Select({m.q1, m.rh, m.k1}, {{m.p1, {1, 2}}});
  MarkSelWeldPoints();
  std::string flags;
  for (POLY* p : m.Polys()) {
    flags += m.Name(p) + ((p->state & kStateWeld) ? "+" : "-");
    for (EDGE* e = p->edges; e; e = e->next) flags += (e->flags & kEdgeWeld) ? "1" : "0";
    flags += " ";
  }
  EXPECT_EQ("sp-0000 p1+0110 p2-0000 q1+1111 r1-0000 rh+1111 t1-0000 u1-0000 k1+11 ", flags);
}

TEST_F(Walk, RestoringUnderColourSensitiveSelectionStartsEmpty) {
  m.Select({m.p1});
  SelSnapshot snapshot;
  TakeSelSnapshot(&snapshot);
  m.Select({m.q1, m.k1});
  SetCurShadeNumber(9);
  SelColorSensitive = 1;  // no polygon has the current shade
  RestoreSelSnapshot(&snapshot);
  EXPECT_EQ("p1", m.Selection());
  FreeSelSnapshot(&snapshot);
}

}  // namespace
