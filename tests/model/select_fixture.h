// Shared model of the selection tests: a building with two floors, slabs, walls, a roof with a
// hole and a constructor, every polygon a rectangle of its own at z = 0 so that the identity
// view puts it at its own place on the screen; names for the nodes, the selection written as
// text, and the tool, key and panel state reset around each test.
#pragma once

#include "interaction/interaction.h"
#include "tests/model/model_test_env.h"

#include <map>

namespace select_test {

using namespace model_test;

inline POLY* Rect(double x0, double y0, double x1, double y1) {
  return MakePoly({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
}

inline EDGE* Cell(POLY* p, int index) {
  EDGE* e = p->edges;
  for (int i = 0; i < index && e; ++i) e = e->next;
  return e;
}

// ModelHead - b - f - s [sp] - w1 [p1, p2], w2 [q1], r [r1 {rh}]
//                   - s2 [t1]
//               - f2 - s3 [u1]
// CnstrHead - k [k1]
struct SelectModel {
  BUILD* b;
  FLOOR *f, *f2;
  SLAB *s, *s2, *s3;
  WALL *w1, *w2;
  ROOF* r;
  CNSTR* k;
  POLY *sp, *p1, *p2, *q1, *r1, *rh, *t1, *u1, *k1;
  std::vector<std::pair<Node*, std::string>> names;

  void Build() {
    b = NewBuild();
    f = NewFloor();
    f2 = NewFloor();
    s = NewSlab();
    s2 = NewSlab();
    s3 = NewSlab();
    w1 = NewWall();
    w2 = NewWall();
    r = NewRoof();
    k = NewCnstr();
    sp = Rect(0, 0, 1, 1);
    p1 = Rect(2, 0, 3, 1);
    p2 = Rect(4, 0, 5, 1);
    q1 = Rect(6, 0, 7, 1);
    r1 = Rect(8, 0, 11, 3);
    rh = Rect(9, 1, 10, 2);
    t1 = Rect(12, 0, 13, 1);
    u1 = Rect(14, 0, 15, 1);
    k1 = MakePoly({{0, 5, 0}, {3, 5, 0}});
    p1->attr = kPolyClosed;
    rh->attr = kPolyHole;
    k1->attr = kPolyCnstr;
    AdoptPolys(r1, rh);
    AdoptPolys(s, sp);
    AdoptPolys(w1, static_cast<POLY*>(Chain({p1, p2})));
    AdoptPolys(w2, q1);
    AdoptPolys(r, r1);
    AdoptPolys(s2, t1);
    AdoptPolys(s3, u1);
    AdoptPolys(k, k1);
    LinkChild(s, Chain({w1, w2, r}));
    LinkChild(f, Chain({s, s2}));
    LinkChild(f2, s3);
    LinkChild(b, Chain({f, f2}));
    LinkChild(&ModelHead, b);
    LinkChild(&CnstrHead, k);
    names = {{b, "b"},   {f, "f"},   {s, "s"},   {sp, "sp"}, {w1, "w1"}, {p1, "p1"},
             {p2, "p2"}, {w2, "w2"}, {q1, "q1"}, {r, "r"},   {r1, "r1"}, {rh, "rh"},
             {s2, "s2"}, {t1, "t1"}, {f2, "f2"}, {s3, "s3"}, {u1, "u1"}, {k, "k"},
             {k1, "k1"}};
  }

  std::string Name(const Node* n) const {
    if (!n) return "-";
    if (n == &ModelHead) return "head";
    for (const auto& e : names)
      if (e.first == n) return e.second;
    return "?";
  }

  // The selected nodes in model order; a polygon selected by vertices shows its cells.
  std::string Selection() const {
    std::string out;
    for (const auto& e : names) {
      Node* n = e.first;
      if (!(n->state & kStateSelected)) continue;
      if (!out.empty()) out += " ";
      out += e.second;
      if (n->state & kStateVrtxSelected) {
        out += "[";
        for (EDGE* c = static_cast<POLY*>(n)->edges; c; c = c->next)
          out += (c->flags & kEdgeSelected) ? "1" : "0";
        out += "]";
      }
    }
    return out;
  }

  // Selects the named nodes wholly, and polygons by the given cells.
  void Select(std::initializer_list<Node*> whole,
              std::initializer_list<std::pair<POLY*, std::vector<int>>> byVertices = {}) {
    for (Node* n : whole) n->state |= kStateSelected;
    for (const auto& v : byVertices) {
      v.first->state |= kStateSelected | kStateVrtxSelected;
      for (int i : v.second) Cell(v.first, i)->flags |= kEdgeSelected;
    }
    SetSelDirty();
  }

  std::vector<POLY*> Polys() const { return {sp, p1, p2, q1, r1, rh, t1, u1, k1}; }
};

// The state of the tools, keys and panels that the selection reads.
inline void ResetSelectionInput() {
  CurMainTool = kMainSelect;
  CurSubTool = kSubPolygons;
  KeyState = KeyRecord{0, 0, 0};
  LastClickFlags = 0;
  DragSelection = 0;
  NestedTool = NestedToolRecord{0, 0, 0};
  PutItemsUp({kItemAreaReplaces, kItemPickDeselects});
  PressPanelItem(kItemShowSelected);
  SelAllGroup = 1;
  SelGroupAsSolo = 0;
  SelColorSensitive = 0;
  SelectionCommands = SelectionCommandProcs{};
  Repaints = RepaintCounts{};
  Matrix4 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  SetViewMatrix(&identity);
  SetLassoArea(nullptr, 0);
  CursorPoint = Vec2{-100, -100};
}

// A snap on the polygon: at its cell's point (point set) or on the edge from that cell.
inline void Snap(POLY* p, int cell, bool point) {
  GravityHit = GravityRecord{point ? kGravityPoint : kGravityEdge, p, Cell(p, cell)->point,
                             nullptr};
}

// A rectangular lasso area.
inline void Lasso(double x0, double y0, double x1, double y1) {
  Vec2 points[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  SetLassoArea(points, 4);
}

class SelectTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetSelectionInput();
    m.Build();
  }
  void TearDown() override {
    ClearGravity();
    ClearUndoRedo();
    Undo.recording = 0;
    FreeSelLists();
    FreeSelStructList();
    ModelTest::TearDown();
  }
  // Undo recording on, with empty chains, so that snapshots are kept.
  void StartRecording() {
    Undo = UndoStateRecord{};
    Undo.recording = 1;
    Undo.levels = 16;
    Undo.pendingStep = kUndoStepStart;
  }
  SelectModel m;
};

}  // namespace select_test
