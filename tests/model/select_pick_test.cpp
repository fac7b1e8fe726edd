// Picking: clicks on elements, polygons, edges and points by main tool, sub tool, Shift and
// the deselect switch, with the pick state they leave; areas drawn with the lasso over
// polygons, vertices and elements.
#include "tests/model/select_fixture.h"

using namespace select_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class Pick : public SelectTest {};

enum SnapKind { kNoSnap, kOnEdge, kOnPoint, kUnderCursor };

struct ClickCase {
  const char* what;
  int mainTool;
  int subTool;
  bool shift;
  bool deselect;
  std::vector<std::string> before;  // selected before: "p1" wholly, "p2:03" by cells 0 and 3
  std::string target;               // the polygon clicked, "" for none
  SnapKind snap;
  int cell;
  std::string selection;  // afterwards
  std::string pickNode, pickPoly;
  bool drag;
  std::string box;  // the caption and text of a warning, "" for none
};

TEST_F(Pick, Clicks) {
  const ClickCase cases[] = {
      {"polygon at a point: the polygon alone", kMainSelect, kSubPolygons, false, false,
       {"q1"}, "p1", kOnPoint, 1, "p1", "-", "p1", false, ""},
      {"polygon under the cursor: the picked node", kMainSelect, kSubPolygons, false, false,
       {}, "p2", kUnderCursor, 0, "p2", "p2", "p2", false, ""},
      {"a hole stands for its polygon without a snap", kMainSelect, kSubPolygons, false,
       false, {}, "rh", kUnderCursor, 0, "r1 rh", "r1", "rh", false, ""},
      {"element: the wall with its polygons", kMainSelect, kSubElements, false, false, {},
       "p2", kOnEdge, 0, "w1 p1 p2", "w1", "p2", false, ""},
      {"element already selected: the drag starts", kMainSelect, kSubElements, false, false,
       {"w1", "p1", "p2"}, "p1", kOnEdge, 0, "w1 p1 p2", "-", "p1", true, ""},
      {"wholly selected polygon: the drag starts", kMainSelect, kSubPolygons, false, false,
       {"p1"}, "p1", kOnEdge, 0, "p1", "-", "p1", true, ""},
      {"Shift on a wholly selected polygon deselects it", kMainSelect, kSubPolygons, true,
       false, {"p1", "q1"}, "p1", kOnEdge, 0, "q1", "-", "-", false, ""},
      {"Shift adds a polygon", kMainSelect, kSubPolygons, true, false, {"q1"}, "p1", kOnEdge,
       0, "p1 q1", "-", "p1", false, ""},
      {"nothing under the cursor deselects all", kMainSelect, kSubPolygons, false, false,
       {"p1", "k1"}, "", kNoSnap, 0, "", "-", "-", false, ""},
      {"deselect mode takes the polygon away", kMainSelect, kSubPolygons, false, true,
       {"p1", "q1"}, "p1", kOnPoint, 0, "q1", "-", "-", false, ""},
      {"vertex on the last edge of a closed polygon", kMainSelect, kSubVertices, false, false,
       {"q1"}, "p1", kOnEdge, 3, "p1[1001]", "-", "p1", false, ""},
      {"vertex on the last edge of an open polygon", kMainSelect, kSubVertices, false, false,
       {}, "p2", kOnEdge, 3, "p2[0001]", "-", "p2", false, ""},
      {"vertex point", kMainSelect, kSubVertices, false, false, {}, "p2", kOnPoint, 2,
       "p2[0010]", "-", "p2", false, ""},
      {"vertex deselect on a wholly selected polygon", kMainSelect, kSubVertices, false, true,
       {"p2"}, "p2", kOnEdge, 1, "p2[1001]", "-", "p2", false, ""},
      {"Shift toggles a vertex of a polygon selected by vertices", kMainSelect, kSubVertices,
       true, false, {"p2:0"}, "p2", kOnPoint, 0, "", "-", "-", false, ""},
      {"Shift sets both ends of an edge", kMainSelect, kSubVertices, true, false, {"p2:0"},
       "p2", kOnEdge, 1, "p2[1110]", "-", "p2", false, ""},
      {"Shift with the elements sub tool takes the owner element", kMainSelect, kSubElements,
       true, false, {"q1"}, "rh", kOnEdge, 0, "q1 r r1 rh", "r", "rh", false, ""},
      {"wall tool: Shift selects the wall of the polygon", kMainWall, kSubPolygons, true,
       false, {}, "p2", kOnEdge, 0, "w1 p1 p2", "w1", "p2", false, ""},
      {"wall tool on a slab polygon warns", kMainWall, kSubPolygons, true, false, {"q1"}, "sp",
       kOnEdge, 0, "q1", "-", "-", false, "m9200|m9203"},
      {"floor tool: Shift selects the floor", kMainFloor, kSubPolygons, true, false, {}, "u1",
       kOnEdge, 0, "f2 s3 u1", "f2", "u1", false, ""},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSelectionInput();
    for (POLY* p : m.Polys()) {
      p->state = 0;
      for (EDGE* e = p->edges; e; e = e->next) e->flags = 0;
    }
    for (auto& e : m.names) e.first->state = 0;
    ClearPickState();
    ClearGravity();
    SetSelDirty();
    for (auto& e : m.names) {
      for (const std::string& n : c.before) {
        size_t colon = n.find(':');
        if (e.second != n.substr(0, colon)) continue;
        e.first->state |= kStateSelected;
        if (colon == std::string::npos) continue;
        e.first->state |= kStateVrtxSelected;
        for (char d : n.substr(colon + 1)) Cell(static_cast<POLY*>(e.first), d - '0')->flags |= kEdgeSelected;
      }
    }
    CurMainTool = c.mainTool;
    CurSubTool = c.subTool;
    KeyState.shift = c.shift;
    if (c.deselect) PressPanelItem(kItemPickDeselects);
    POLY* target = nullptr;
    for (auto& e : m.names)
      if (e.second == c.target) target = static_cast<POLY*>(e.first);
    if (target && c.snap == kOnEdge) Snap(target, c.cell, false);
    if (target && c.snap == kOnPoint) Snap(target, c.cell, true);
    // under the cursor: the polygon lies closed on the working plane
    LINK member = {nullptr, nullptr, 0};
    PLANE working = {};
    PLANE* keptPlane = CurPlane;
    uint8_t keptAttr = target ? target->attr : 0;
    if (target && c.snap == kUnderCursor) {
      member.item = target;
      working.members = &member;
      CurPlane = &working;
      target->attr |= kPolyClosed;
      CursorPoint = Vec2{target->edges->point->pos.x + 0.5, target->edges->point->pos.y + 0.4};
    }
    BoxRecorder boxes;
    SelectAtCursor(nullptr);
    EXPECT_EQ(c.selection, m.Selection());
    EXPECT_EQ(c.pickNode, m.Name(SelNode));
    EXPECT_EQ(c.pickPoly, m.Name(SelPoly));
    EXPECT_EQ(c.drag, DragSelection == 1);
    EXPECT_EQ(c.drag ? kToolDrag : 0, NestedTool.code);
    std::string box = boxes.boxes.empty() ? "" : boxes.boxes[0].caption + "|" + boxes.boxes[0].text;
    EXPECT_EQ(c.box, box);
    CurPlane = keptPlane;
    if (target) target->attr = keptAttr;
  }
}

TEST_F(Pick, PickStateNamesCellAndPoint) {
  Snap(m.p1, 2, true);
  SelectAtCursor(nullptr);
  EXPECT_EQ(m.p1, SelPoly);
  EXPECT_EQ(Cell(m.p1, 2), SelEdge);
  EXPECT_EQ(Cell(m.p1, 2)->point, SelPoint);
  EXPECT_EQ(m.p1, LastSelPoly);
  Snap(m.p1, 2, false);
  KeyState.shift = 1;
  SelectAtCursor(nullptr);  // toggled off: the pick state goes
  EXPECT_EQ(nullptr, SelPoly);
  EXPECT_EQ(nullptr, SelEdge);
  EXPECT_GE(Repaints.hilights, 2);
}

TEST_F(Pick, ClickPushesASnapshot) {
  StartRecording();
  Snap(m.q1, 0, false);
  SelectAtCursor(nullptr);
  ASSERT_NE(nullptr, Undo.undoChain);
  EXPECT_EQ(kUndoSelection, UndoKind(Undo.undoChain));
  Snap(m.p1, 0, false);
  SelectAtCursor(nullptr);
  EXPECT_EQ("p1", m.Selection());
  ReturnToLastSelection();
  EXPECT_EQ("q1", m.Selection());
  ReturnToLastSelection();
  EXPECT_EQ("p1", m.Selection());
}

struct AreaCase {
  const char* what;
  int mainTool;
  int subTool;
  bool deselect;
  std::vector<std::string> before;
  std::vector<std::pair<std::string, std::vector<int>>> beforeVertices;
  double x0, y0, x1, y1;
  std::string selection;
};

TEST_F(Pick, Areas) {
  const AreaCase cases[] = {
      {"polygons wholly inside", kMainSelect, kSubPolygons, false, {}, {}, 1.5, -0.5, 5.5, 1.5,
       "p1 p2"},
      {"half a polygon is not enough", kMainSelect, kSubPolygons, false, {}, {}, 1.5, -0.5,
       2.5, 1.5, ""},
      {"deselect mode", kMainSelect, kSubPolygons, true, {"p1", "p2", "q1"}, {}, 1.5, -0.5,
       5.5, 1.5, "q1"},
      {"vertices inside the area", kMainSelect, kSubVertices, false, {}, {}, 1.5, -0.5, 2.5,
       1.5, "p1[1001]"},
      {"the rest of a polygon's vertices make it whole", kMainSelect, kSubVertices, false, {},
       {{"p1", {0, 3}}}, 2.5, -0.5, 3.5, 1.5, "p1"},
      {"deselecting all selected vertices", kMainSelect, kSubVertices, true, {},
       {{"p1", {0, 3}}}, 1.5, -0.5, 2.5, 1.5, ""},
      {"deselecting some vertices of a wholly selected polygon", kMainSelect, kSubVertices,
       true, {"p1"}, {}, 1.5, -0.5, 2.5, 1.5, "p1[0110]"},
      {"adding vertices keeps a wholly selected polygon whole", kMainSelect, kSubVertices,
       false, {"p1"}, {}, 1.5, -0.5, 2.5, 1.5, "p1"},
      {"constructors by area", kMainSelect, kSubPolygons, false, {}, {}, -1, 4, 4, 6, "k1"},
      {"hole and polygon", kMainSelect, kSubPolygons, false, {}, {}, 7.5, -0.5, 11.5, 3.5,
       "r1 rh"},
      {"wall tool: the polygon and its wall", kMainWall, kSubPolygons, false, {}, {}, 1.5,
       -0.5, 3.5, 1.5, "w1 p1"},
      {"parcel tool picks nothing", kMainParcel, kSubPolygons, false, {"q1"}, {}, -1, -1, 20,
       20, "q1"},
      {"floor tool: a floor wholly inside", kMainFloor, kSubPolygons, false, {}, {}, 13.5,
       -0.5, 15.5, 1.5, "f2 s3 u1"},
      {"floor tool: a floor partly inside is left", kMainFloor, kSubPolygons, false, {}, {},
       -0.5, -0.5, 12.5, 3.5, ""},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSelectionInput();
    for (auto& e : m.names) e.first->state = 0;
    for (POLY* p : m.Polys())
      for (EDGE* e = p->edges; e; e = e->next) e->flags = 0;
    for (auto& e : m.names) {
      for (const std::string& n : c.before)
        if (e.second == n) e.first->state |= kStateSelected;
      for (const auto& v : c.beforeVertices)
        if (e.second == v.first) {
          POLY* p = static_cast<POLY*>(e.first);
          p->state |= kStateSelected | kStateVrtxSelected;
          for (int i : v.second) Cell(p, i)->flags |= kEdgeSelected;
        }
    }
    SetSelDirty();
    CurMainTool = c.mainTool;
    CurSubTool = c.subTool;
    if (c.deselect) PressPanelItem(kItemPickDeselects);
    Lasso(c.x0, c.y0, c.x1, c.y1);
    BoxRecorder boxes;
    SelectAtCursor(&c);
    EXPECT_EQ(c.selection, m.Selection());
  }
}

TEST_F(Pick, AreaReplacesWhenAsked) {
  m.Select({m.q1});
  PressPanelItem(kItemAreaReplaces);
  Lasso(1.5, -0.5, 3.5, 1.5);
  SelectAtCursor(&m);
  EXPECT_EQ("p1", m.Selection());
  KeyState.shift = 1;  // with Shift the area adds
  Lasso(5.5, -0.5, 7.5, 1.5);
  SelectAtCursor(&m);
  EXPECT_EQ("p1 q1", m.Selection());
}

}  // namespace
