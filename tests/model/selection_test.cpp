// Selection state: the lazy counts and the display switch, surface faces and their checks,
// the small and per-kind count records, the marking of wholly selected subtrees, inverting,
// the collected polygon, node and structure lists with the kind filter, and the element
// helpers the commands use.
#include "model/surface_attachment.h"
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// What the shell and the colour subsystem tell the model store, kept by the test: whether the
// selected elements are shown, the shade and the wire entry chosen last.
bool SelectionShown = false;
int ChosenShade = 0;
int ChosenWire = 0;

// ModelHead - b - f - s [sp] - w1 [p1, p2], w2 [q1], r [r1 {hole rh}], o [o1] (a library
// object); CnstrHead - k [k1].
struct SelModel {
  BUILD* b;
  FLOOR* f;
  SLAB* s;
  WALL *w1, *w2;
  ROOF* r;
  OBJCT* o;
  CNSTR* k;
  POLY *sp, *p1, *p2, *q1, *r1, *rh, *o1, *k1;
};

POLY* Square(double z) { return MakePoly({{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}}); }

SelModel MakeModel() {
  SelModel m;
  m.b = NewBuild();
  m.f = NewFloor();
  m.s = NewSlab();
  m.w1 = NewWall();
  m.w2 = NewWall();
  m.r = NewRoof();
  m.o = NewObject();
  m.k = NewCnstr();
  PutText("Furniture", &m.o->libName);
  PutText("Chair", &m.o->elemName);
  m.sp = Square(0);
  m.p1 = Square(1);
  m.p2 = Square(2);
  m.q1 = Square(3);
  m.r1 = Square(4);
  m.rh = MakePoly({{0.2, 0.2, 4}, {0.4, 0.2, 4}, {0.4, 0.4, 4}});
  m.o1 = Square(5);
  m.k1 = MakePoly({{0, 0, 0}, {0, 5, 0}});
  m.rh->attr = kPolyHole;
  m.k1->attr = kPolyCnstr;
  AdoptPolys(m.r1, m.rh);
  AdoptPolys(m.s, m.sp);
  AdoptPolys(m.w1, static_cast<POLY*>(Chain({m.p1, m.p2})));
  AdoptPolys(m.w2, m.q1);
  AdoptPolys(m.r, m.r1);
  AdoptPolys(m.o, m.o1);
  AdoptPolys(m.k, m.k1);
  LinkChild(m.s, Chain({m.w1, m.w2, m.r, m.o}));
  LinkChild(m.f, m.s);
  LinkChild(m.b, m.f);
  LinkChild(&ModelHead, m.b);
  LinkChild(&CnstrHead, m.k);
  return m;
}

// Selects the polygon by the given cells (their selected flags) or wholly (none given).
void SelectByVertices(POLY* p, std::initializer_list<int> cells) {
  p->state |= kStateSelected | kStateVrtxSelected;
  int i = 0;
  for (EDGE* e = p->edges; e; e = e->next, ++i)
    for (int c : cells)
      if (c == i) e->flags |= kEdgeSelected;
}

void Select(std::initializer_list<Node*> nodes) {
  for (Node* n : nodes) n->state |= kStateSelected;
  SetSelDirty();
}

std::vector<Node*> Items(LINK* list) {
  std::vector<Node*> out;
  for (LINK* c = list; c; c = c->next) out.push_back(static_cast<Node*>(c->item));
  return out;
}

// A face of a free-form surface: an attachment with a patch block of its own, which the
// surfaces' free of the attachment (answered here) gives back with the model store's blocks.
void MakeSurfaceFace(POLY* p) {
  p->surface = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  memset(p->surface, 0, sizeof(SurfaceAttachment));
  p->surface->patches = (SurfacePatch*)Allocate(16);
}

void FreeSurfaceData(POLY* p) {
  if (p->surface) FreeBlock(p->surface->patches);
  FreeAttachmentBlocks(p);
}

class Selection : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    SelectionShown = true;
    ChosenShade = ChosenWire = 0;
    ModelHooks.panelItemState = [](int id) {
      return id == kItemSelectionShown && SelectionShown ? 1 : 0;
    };
    ModelHooks.curShade = [] { return ChosenShade; };
    ModelHooks.curWire = [] { return ChosenWire; };
    ModelHooks.freeSurfaceData = FreeSurfaceData;
    m = MakeModel();
  }
  void TearDown() override {
    FreeSelLists();
    FreeSelStructList();
    ModelTest::TearDown();
  }
  SelModel m;
};

TEST_F(Selection, FacesWholeAndAll) {
  struct Case {
    std::vector<Node*> whole;
    std::vector<POLY*> byVertices;
    std::vector<Node*> hidden;
    int faces, whole_, all;
    int32_t small[3];
  };
  const Case cases[] = {
      {{m.p1}, {m.p2}, {}, 1, 1, 2, {1, 1, 0}},
      {{m.p1, m.p2, m.q1}, {}, {m.sp}, 3, 3, 3, {3, 0, 1}},
      {{m.rh, m.k1}, {}, {}, 0, 2, 2, {2, 0, 0}},  // a hole and a constructor are no faces
      {{}, {m.k1}, {m.o1, m.r1}, 0, 0, 1, {0, 1, 2}},
      {{m.w1}, {}, {}, 0, 0, 0, {0, 0, 0}},  // elements are not counted
  };
  for (const Case& c : cases) {
    for (POLY* p : {m.sp, m.p1, m.p2, m.q1, m.r1, m.rh, m.o1, m.k1}) p->state = 0;
    m.w1->state = 0;
    for (Node* n : c.whole) n->state = kStateSelected;
    for (POLY* p : c.byVertices) SelectByVertices(p, {0, 1});
    for (Node* n : c.hidden) n->state = kStateHidden;
    SetSelDirty();
    EXPECT_EQ(c.faces, CountSelFaces());
    EXPECT_EQ(c.whole_, CountSelWhole());
    EXPECT_EQ(c.all, CountSelAll());
    int32_t small[3] = {9, 9, 9};
    GetSelCounts(small, nullptr);
    EXPECT_EQ(std::vector<int32_t>(c.small, c.small + 3), std::vector<int32_t>(small, small + 3));
  }
}

TEST_F(Selection, CountsAreCachedUntilMarkedDirtyAndHiddenWhileNotDisplayed) {
  Select({m.p1});
  EXPECT_EQ(1, CountSelAll());
  m.p2->state = kStateSelected;  // changed without SetSelDirty
  EXPECT_EQ(1, CountSelAll());
  SetSelDirty();
  EXPECT_EQ(2, CountSelAll());
  SelectionShown = false;
  EXPECT_EQ(0, CountSelAll());
  EXPECT_EQ(0, CountSelWhole());
  EXPECT_EQ(0, CountSelFaces());
  int32_t small[3] = {9, 9, 9};
  int32_t byKind[kSelCountsByKind];
  memset(byKind, 9, sizeof byKind);
  GetSelCounts(small, byKind);
  EXPECT_EQ(std::vector<int32_t>(3, 0), std::vector<int32_t>(small, small + 3));
  EXPECT_EQ(std::vector<int32_t>(kSelCountsByKind, 0),
            std::vector<int32_t>(byKind, byKind + kSelCountsByKind));
  EXPECT_TRUE(CheckSurfaceSel());
}

TEST_F(Selection, SurfaceFaces) {
  struct Case {
    int surfaces;   // how many of the four selected faces are surface faces
    int count;      // CountSelSurfaces
    int answer;     // to the question
    bool proceed;   // CheckSurfaceSel
    std::string box;
  };
  const Case cases[] = {
      {0, 0, IDYES, true, ""},
      {2, -2, IDYES, true, "m9200|m9234"},
      {2, -2, IDNO, false, "m9200|m9234"},
      {4, 4, IDOK, false, "m9200|m9233"},
  };
  for (const Case& c : cases) {
    POLY* faces[] = {m.p1, m.p2, m.q1, m.o1};
    for (int i = 0; i < 4; ++i) {
      FreeSurfaceData(faces[i]);
      if (i < c.surfaces) MakeSurfaceFace(faces[i]);
    }
    Select({m.p1, m.p2, m.q1, m.o1});
    EXPECT_EQ(c.count, CountSelSurfaces());
    BoxRecorder boxes({c.answer});
    EXPECT_EQ(c.proceed, CheckSurfaceSel());
    std::string seen;
    for (const RecordedBox& b : boxes.boxes) seen += b.caption + "|" + b.text;
    EXPECT_EQ(c.box, seen);
  }
  for (POLY* p : {m.p1, m.p2, m.q1, m.o1}) FreeSurfaceData(p);
}

TEST_F(Selection, PerKindSummaryOfPolygonsAndTopmostNodes) {
  Select({m.w1, m.p1, m.p2, m.r1, m.rh, m.k, m.k1});
  SelectByVertices(m.q1, {1});
  m.o1->state = kStateHidden;
  int32_t byKind[kSelCountsByKind];
  GetSelCounts(nullptr, byKind);
  std::vector<int32_t> expected(kSelCountsByKind, 0);
  expected[19] = 1;  // the wall
  expected[20] = 2;  // its polygons
  expected[22] = 1;  // the roof polygon
  expected[25] = 1;  // the constructor
  expected[26] = 1;  // its polygon
  expected[27] = 5;  // every wholly selected polygon
  expected[28] = 1;  // the hole among them
  expected[29] = 2;  // the roof polygon and the polygon selected by a vertex, as nodes
  EXPECT_EQ(expected, std::vector<int32_t>(byKind, byKind + kSelCountsByKind));
}

TEST_F(Selection, SummaryOfBuildingsFloorsAndSlabs) {
  // a hidden wall is not counted below its slab; it carries the selected bit here, since an
  // unselected one would keep its slab from being wholly selected
  WALL* hidden = NewWall();
  LinkChild(m.s, hidden);
  struct Case {
    Node* top;
    int entry;
    std::vector<int32_t> sub;  // the five sub-entries: floors, slabs, walls, roofs, objects
  };
  const Case cases[] = {
      {m.b, 0, {1, 1, 2, 1, 1}},
      {m.f, 6, {0, 1, 2, 1, 1}},
      {m.s, 12, {0, 0, 2, 1, 1}},
  };
  for (const Case& c : cases) {
    DoAllElemPolyHoles(&ModelHead, ClearMarkBit);
    for (Node* n : std::vector<Node*>{m.b, m.f, m.s, m.w1, m.w2, m.r, m.o})
      n->state &= (uint8_t)~kStateSelected;
    DoAllElemPolyHoles(c.top, [](Node* n) {
      n->state |= kStateSelected;
      return 0;
    });
    hidden->state = kStateHidden | kStateSelected;
    SetSelDirty();
    int32_t byKind[kSelCountsByKind];
    GetSelCounts(nullptr, byKind);
    std::vector<int32_t> expected(kSelCountsByKind, 0);
    expected[c.entry] = 1;
    for (int i = 0; i < 5; ++i) expected[c.entry + (c.entry == 12 ? 2 : 1) + i] = c.sub[i];
    expected[13] = c.entry == 12 || c.entry < 12 ? 1 : 0;  // the slab's own polygon
    expected[20] = 3;
    expected[22] = 1;
    expected[24] = 1;
    expected[27] = 7;
    expected[28] = 1;
    EXPECT_EQ(expected, std::vector<int32_t>(byKind, byKind + kSelCountsByKind)) << c.entry;
  }
}

TEST_F(Selection, LooseAndStrictMarking) {
  Select({m.p1, m.p2, m.q1});  // every polygon of the walls, not the slab's own
  struct Case {
    bool wallsSelected;
    int strict;
    bool walls, slab;
  };
  const Case cases[] = {
      {false, 0, true, false},
      {false, 1, false, false},
      {true, 1, true, false},
      {true, 0, true, false},
  };
  for (const Case& c : cases) {
    for (WALL* w : {m.w1, m.w2}) w->state = c.wallsSelected ? kStateSelected : 0;
    MarkWhollySelected(nullptr, c.strict);
    EXPECT_EQ(c.walls, (m.w1->state & kStateMark) != 0) << c.strict << c.wallsSelected;
    EXPECT_EQ(c.walls, (m.w2->state & kStateMark) != 0);
    EXPECT_EQ(c.slab, (m.s->state & kStateMark) != 0);
    EXPECT_EQ(0, m.f->state & kStateMark);
    EXPECT_EQ(kStateMark, m.p1->state & kStateMark);
    EXPECT_EQ(0, m.sp->state & kStateMark);
  }
  // the whole slab selected loosely: everything up to the floor's subtree marked
  Select({m.sp, m.r1, m.rh, m.o1});
  MarkWhollySelected(m.s, 0);
  for (Node* n : std::vector<Node*>{m.s, m.w1, m.w2, m.r, m.o, m.r1, m.rh})
    EXPECT_EQ(kStateMark, n->state & kStateMark);
  // a hole left unselected unmarks its polygon and every element above it
  m.rh->state = 0;
  MarkWhollySelected(m.s, 0);
  EXPECT_EQ(0, m.r1->state & kStateMark);
  EXPECT_EQ(0, m.r->state & kStateMark);
  EXPECT_EQ(0, m.s->state & kStateMark);
  EXPECT_EQ(kStateMark, m.w1->state & kStateMark);
}

TEST_F(Selection, InvertSelectionFlipsEveryPolygonAndHole) {
  Select({m.p1, m.rh, m.w2});
  EXPECT_EQ(2, CountSelAll());
  InvertSelection();
  for (POLY* p : {m.sp, m.p2, m.q1, m.r1, m.o1, m.k1})
    EXPECT_EQ(kStateSelected, p->state & kStateSelected);
  for (POLY* p : {m.p1, m.rh}) EXPECT_EQ(0, p->state & kStateSelected);
  EXPECT_EQ(kStateSelected, m.w2->state) << "elements are not flipped";
  EXPECT_EQ(6, CountSelAll()) << "the counts are dirty again";
}

TEST_F(Selection, CollectingSelectedPolygons) {
  Select({m.p1, m.sp, m.rh, m.k1});
  SelectByVertices(m.p2, {2});
  MakeSurfaceFace(m.p1);
  struct Case {
    int vertices, surfaces;
    std::vector<Node*> expected;
  };
  const Case cases[] = {
      {0, 0, {m.sp}},
      {1, 0, {m.p2, m.sp}},
      {0, 1, {m.p1, m.sp}},
      {1, 1, {m.p2, m.p1, m.sp}},
  };
  for (const Case& c : cases) {
    FreeSelPolyList();
    CollectSelPolysIn(m.s, c.vertices, c.surfaces);
    EXPECT_EQ(c.expected, Items(GetSelPolyHead())) << "holes are not collected with flags 17";
  }
  CollectSelPolysIn(m.w1, 1, 1);
  EXPECT_EQ(5u, Items(SelPolyHead).size()) << "CollectSelPolysIn prepends";
  CollectSelPolys(nullptr, 0);
  EXPECT_EQ((std::vector<Node*>{m.k1, m.p1, m.sp}), Items(SelPolyHead));
  CollectSelPolys(m.w1, 1);
  EXPECT_EQ((std::vector<Node*>{m.p2, m.p1}), Items(SelPolyHead));
  // a copy of the caller's own, in model order, and the collected list left empty
  LINK* copy = CopySelPolysInModelOrder();
  EXPECT_EQ((std::vector<Node*>{m.sp, m.p1, m.k1}), Items(copy));
  EXPECT_EQ(nullptr, SelPolyHead);
  FreeLinkList(&copy);
  // faces of one surface, named by either of the attachment's first two pointers
  m.sp->surface = (SurfaceAttachment*)Allocate(sizeof(SurfaceAttachment));
  memset(m.sp->surface, 0, sizeof(SurfaceAttachment));
  void* surface = m.p1->surface->patches;
  m.sp->surface->texMapping = surface;
  MakeSurfaceFace(m.k1);
  CollectSelFacesOf(surface, 0);
  EXPECT_EQ((std::vector<Node*>{m.p1, m.sp}), Items(SelPolyHead));
  CollectSelFacesOf(nullptr, 0);
  EXPECT_EQ((std::vector<Node*>{m.p1, m.sp}), Items(SelPolyHead))
      << "a surface face under CnstrHead is left out";
  m.sp->surface->texMapping = nullptr;
  for (POLY* p : {m.p1, m.sp, m.k1}) FreeSurfaceData(p);
  LINK* mine = NewLink();
  FreeSelPolyList();
  SetSelPolyHead(mine);
  EXPECT_EQ(mine, GetSelPolyHead());
}

TEST_F(Selection, CollectingByKind) {
  Select({m.sp, m.p1, m.q1, m.r1, m.rh, m.o1, m.k1});
  SelectByVertices(m.p2, {0});
  m.p1->shade = 4;
  m.q1->shade = 4;
  m.k1->wire = 6;
  m.k1->shade = 4;
  struct Case {
    int kind;
    bool colours;
    std::vector<Node*> expected;
  };
  const Case cases[] = {
      {0, false, {m.k1, m.o1, m.r1, m.q1, m.p1, m.sp}},  // the hole goes with its polygon
      {kKindWall, false, {m.q1, m.p1}},
      {kKindRoof, false, {m.r1}},
      {kKindSlab, false, {m.sp}},
      {kKindObjct, false, {m.o1}},
      {kKindBuild, false, {m.o1, m.r1, m.q1, m.p1, m.sp}},
      {kKindFloor, false, {m.o1, m.r1, m.q1, m.p1, m.sp}},
      {kKindCnstr, false, {m.k1}},
      {0, true, {m.q1, m.p1}},  // shade 4; never a constructor polygon
      {kKindWall, true, {m.q1, m.p1}},
      {kKindBuild, true, {m.o1, m.r1, m.q1, m.p1, m.sp}},  // buildings ignore the colours
      {kKindCnstr, true, {m.k1}},  // constructors by their wire entry
  };
  ChosenShade = 4;
  ChosenWire = 6;
  for (const Case& c : cases) {
    SelColorSensitive = c.colours ? 1 : 0;
    CollectSelPolysOfKind(c.kind);
    EXPECT_EQ(c.expected, Items(SelPolyHead)) << c.kind << (c.colours ? " by colour" : "");
  }
  ChosenWire = 5;
  CollectSelPolysOfKind(kKindCnstr);
  EXPECT_EQ(std::vector<Node*>{}, Items(SelPolyHead));
  SelColorSensitive = 0;
  // a hole whose polygon is not wholly selected is collected on its own
  m.r1->state = 0;
  CollectSelPolysOfKind(kKindRoof);
  EXPECT_EQ((std::vector<Node*>{m.rh}), Items(SelPolyHead));
  ChosenShade = 0;
  ChosenWire = 0;
}

TEST_F(Selection, CollectingLibraryObjectsAndPolygons) {
  m.k1->state = kStateActive;
  POLY* inactive = MakePoly({{0, 0, 9}, {1, 0, 9}});
  inactive->attr = kPolyCnstr;
  AdoptPolys(m.k, inactive);
  CollectSelNodes(nullptr, 0);
  EXPECT_EQ((std::vector<Node*>{m.o}), Items(SelNodeHead));
  EXPECT_EQ((std::vector<Node*>{m.k1, m.rh, m.r1, m.q1, m.p2, m.p1, m.sp}), Items(SelPolyHead))
      << "every polygon but the inactive constructor and those of the listed object";
  EXPECT_EQ(kDrawActive, m.k1->drawFlags & kDrawActive);
  EXPECT_EQ(0, inactive->drawFlags & kDrawActive);
  // wholly selected only: an object is listed when it and all of its polygons are
  Select({m.o, m.o1, m.p1});
  SelectByVertices(m.p2, {1});
  CollectSelNodes(nullptr, 1);
  EXPECT_EQ((std::vector<Node*>{m.o}), Items(SelNodeHead));
  EXPECT_EQ((std::vector<Node*>{m.p1}), Items(SelPolyHead));
  m.o->state = 0;
  m.o1->state = kStateSelected;
  CollectSelNodes(m.s, 1);
  EXPECT_EQ(std::vector<Node*>{}, Items(SelNodeHead)) << "the object itself is not selected";
  EXPECT_EQ((std::vector<Node*>{m.o1, m.p1}), Items(SelPolyHead));
  // a constructor hole counts when its element is selected
  POLY* cnstrHole = MakePoly({{0.5, 0.5, 4}, {0.6, 0.5, 4}, {0.6, 0.6, 4}});
  cnstrHole->attr = kPolyHole | kPolyCnstr;
  AdoptPolys(m.r1, cnstrHole);
  m.r->state = kStateSelected;
  CollectSelNodes(m.r, 0);
  EXPECT_EQ((std::vector<Node*>{m.rh, cnstrHole, m.r1}), Items(SelPolyHead));
  m.r->state = 0;
  CollectSelNodes(m.r, 0);
  EXPECT_EQ((std::vector<Node*>{m.rh, m.r1}), Items(SelPolyHead));
  // the children and polygons of one element, without descending
  CollectSelNodesOf(m.s);
  EXPECT_EQ((std::vector<Node*>{m.o}), Items(SelNodeHead));
  EXPECT_EQ((std::vector<Node*>{m.sp}), Items(SelPolyHead));
}

TEST_F(Selection, TheSelectedStructure) {
  struct Case {
    std::vector<Node*> selected;
    std::vector<POLY*> byVertices;
    int strict;
    bool result;
    std::vector<Node*> list;
    std::string boxes;
  };
  const Case cases[] = {
      {{}, {}, 1, false, {}, "m9400|m9201"},
      {{m.w1, m.p1, m.p2}, {}, 1, true, {m.w1}, ""},
      {{m.p1, m.p2}, {}, 1, true, {m.p2, m.p1}, ""},
      {{m.p1, m.p2}, {}, 0, true, {m.w1}, ""},
      {{m.p1}, {m.q1, m.sp}, 1, false, {}, "m9400|m9413"},  // warned once
      {{m.rh}, {}, 1, false, {}, "m9400|m9402"},
      {{m.r1, m.rh, m.p1}, {}, 1, true, {m.r1, m.p1}, ""},
      {{m.k, m.k1}, {}, 1, false, {}, ""},  // constructors are not part of the structure
  };
  for (const Case& c : cases) {
    DoAllElemPolyHoles(nullptr, [](Node* n) {
      n->state = 0;
      for (EDGE* e = NodeKind(n) == kKindPoly ? static_cast<POLY*>(n)->edges : nullptr; e;
           e = e->next)
        e->flags = 0;
      return 0;
    });
    for (Node* n : c.selected) n->state = kStateSelected;
    for (POLY* p : c.byVertices) SelectByVertices(p, {1});
    SetSelDirty();
    BoxRecorder boxes;
    EXPECT_EQ(c.result, CollectSelStructure(c.strict));
    EXPECT_EQ(c.list, Items(GetSelStructList()));
    std::string seen;
    for (const RecordedBox& b : boxes.boxes) seen += b.caption + "|" + b.text;
    EXPECT_EQ(c.boxes, seen);
  }
}

TEST_F(Selection, ElementsOfAKind) {
  Select({m.w1, m.p1, m.p2});
  EXPECT_EQ(m.w1, GetSelElemOfKind(kKindWall));
  EXPECT_EQ(nullptr, GetSelElemOfKind(kKindRoof));
  EXPECT_EQ(m.w1, GetSelElemOfKindOrAny(0));
  Select({m.w2, m.q1});
  EXPECT_EQ(nullptr, GetSelElemOfKind(kKindWall)) << "two walls";
  LINK* walls = GetSelListOfKind(kKindWall);
  EXPECT_EQ((std::vector<Node*>{m.w2, m.w1}), Items(walls));
  EXPECT_EQ(nullptr, GetSelElemOfKindOrAny(0));
  Select({m.r, m.r1, m.rh});
  EXPECT_EQ(nullptr, GetSelListOfKind(kKindWall)) << "a roof among them";
  // the picked element of a tool
  SelNode = m.w1;
  SelPoly = m.p1;
  struct Case {
    int tool;
    Node* expected;
  };
  for (const Case& c : {Case{4392, m.w1}, Case{4391, nullptr}, Case{4387, nullptr}})
    EXPECT_EQ(c.expected, GetPickedElemOfKind(c.tool)) << c.tool;
  SelPoly = nullptr;
  EXPECT_EQ(nullptr, GetPickedElemOfKind(4392));
}

TEST_F(Selection, ToolKindsAndAncestors) {
  const std::pair<int, int> tools[] = {{4387, 0},          {4388, 0},          {4389, kKindBuild},
                                       {4390, kKindFloor}, {4391, kKindSlab},  {4392, kKindWall},
                                       {4393, kKindRoof},  {4394, kKindObjct}, {4395, kKindObjct},
                                       {4396, 0},          {4399, kKindObjct}, {4400, kKindObjct},
                                       {4554, 0}};
  for (const auto& t : tools) EXPECT_EQ(t.second, ToolKindOf(t.first)) << t.first;
  EXPECT_EQ(m.r, OwnerElement(m.rh));
  EXPECT_EQ(m.w1, OwnerElement(m.p2));
  EXPECT_EQ(m.s, OwnerElement(m.w1));
  EXPECT_EQ(nullptr, OwnerElement(Square(9)));
  EXPECT_EQ(m.f, AncestorOfKind(m.p1, kKindFloor));
  EXPECT_EQ(m.b, AncestorOfKind(m.rh, kKindBuild));
  EXPECT_EQ(m.p1, AncestorOfKind(m.p1, kKindPoly));
  EXPECT_EQ(m.rh, AncestorOfKind(m.rh, kKindPoly)) << "the node itself first";
  EXPECT_EQ(m.r, AncestorOfKind(m.rh, kKindRoof));
  EXPECT_EQ(nullptr, AncestorOfKind(m.p1, kKindParcl));
  EXPECT_EQ(nullptr, AncestorOfKind(m.k1, kKindNull)) << "the heads are no ancestors";
}

TEST_F(Selection, PickState) {
  SelNode = m.w1;
  SelPoly = m.p1;
  SelEdge = m.p1->edges;
  SelPoint = m.p1->edges->point;
  ClearPickState();
  EXPECT_EQ(nullptr, SelNode);
  EXPECT_EQ(nullptr, SelPoly);
  EXPECT_EQ(nullptr, SelEdge);
  EXPECT_EQ(nullptr, SelPoint);
}

}  // namespace
