// The recursive walks: RecurPoly and its variants with holes, placed objects, groups and the
// flagged-object state; DoAllNode by kind mask with its per-level continue value and the
// structure form that stops at a zero result; unknown kinds put to the user; the walks over
// LINK lists of polygons and their points; clearing marks; the flag callbacks.
#include "tests/model/store_test_env.h"

#include <map>

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

std::map<const Node*, std::string> Names;
std::string Log;

int NoteName(Node* n) {
  auto it = Names.find(n);
  Log += (Log.empty() ? "" : " ") + (it == Names.end() ? std::string("?") : it->second);
  return 1;
}

POLY* Named(const char* name) {
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  Names[p] = name;
  return p;
}

template <class T>
T* NamedNode(T* n, const char* name) {
  Names[n] = name;
  return n;
}

// ModelHead - b - f - s [s1] - w1 [a1 (object o1 [o] placed on it), a2 {holes h1, h2}],
// w2 [c1]; CnstrHead - k [k1].
struct WalkModel {
  BUILD* b;
  FLOOR* f;
  SLAB* s;
  WALL* w1;
  WALL* w2;
  CNSTR* k;
  OBJCT* o1;
  POLY *s1, *a1, *a2, *h1, *h2, *c1, *k1, *o;
};

WalkModel MakeModel() {
  Names.clear();
  WalkModel m;
  m.b = NamedNode(NewBuild(), "b");
  m.f = NamedNode(NewFloor(), "f");
  m.s = NamedNode(NewSlab(), "s");
  m.w1 = NamedNode(NewWall(), "w1");
  m.w2 = NamedNode(NewWall(), "w2");
  m.k = NamedNode(NewCnstr(), "k");
  m.o1 = NamedNode(NewObject(), "o1");
  m.s1 = Named("s1");
  m.a1 = Named("a1");
  m.a2 = Named("a2");
  m.h1 = Named("h1");
  m.h2 = Named("h2");
  m.c1 = Named("c1");
  m.k1 = Named("k1");
  m.o = Named("o");
  m.h1->attr = m.h2->attr = kPolyHole;
  AdoptPolys(m.a2, static_cast<POLY*>(Chain({m.h1, m.h2})));
  AdoptPolys(m.o1, m.o);
  LinkChild(m.a1, m.o1);
  AdoptPolys(m.s, m.s1);
  AdoptPolys(m.w1, static_cast<POLY*>(Chain({m.a1, m.a2})));
  AdoptPolys(m.w2, m.c1);
  LinkChild(m.s, Chain({m.w1, m.w2}));
  LinkChild(m.f, m.s);
  LinkChild(m.b, m.f);
  LinkChild(&ModelHead, m.b);
  AdoptPolys(m.k, m.k1);
  LinkChild(&CnstrHead, m.k);
  return m;
}

class ModelWalks : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    m = MakeModel();
    Log.clear();
  }
  WalkModel m;
};

TEST_F(ModelWalks, RecurPolyByFlags) {
  struct Case {
    Node* node;
    int flags;
    const char* expected;
  };
  const Case cases[] = {
      {&ModelHead, 0, ""},  // buildings and floors hold no polygons of their own
      {&ModelHead, 2, "s1 a1 o a2 c1"},
      {&ModelHead, 6, "s1 a1 o a2 h1 h2 c1"},
      {&CnstrHead, 0, "k1"},
      {m.w1, 0, "a1 a2 c1"},  // the node and its following siblings
      {m.w1, 1, "a1 a2"},
      {m.w1, 5, "a1 a2 h1 h2"},
      {m.a2, 5, "a2"},
      {m.s, 1, "s1"},
      {m.s, 3, "s1 a1 o a2 c1"},
  };
  for (const Case& c : cases) {
    Log.clear();
    RecurPoly(c.node, NoteName, c.flags);
    EXPECT_EQ(c.expected, Log) << Names[c.node] << ", flags " << c.flags;
  }
}

TEST_F(ModelWalks, RecurPolyAllTakesHolesObjectsAndEveryChild) {
  RecurPolyAll(&ModelHead, NoteName, 0);
  EXPECT_EQ("s1 a1 o a2 h1 h2 c1", Log);
  Log.clear();
  RecurPolyOne(m.w1, NoteName);
  EXPECT_EQ("a1 o a2 h1 h2", Log);
  Log.clear();
  RecurPolyAll(m.w1, NoteName, 0);
  EXPECT_EQ("a1 o a2 h1 h2 c1", Log);
}

TEST_F(ModelWalks, EveryObjectPlacedOnAPolygonIsWalked) {
  OBJCT* o2 = NamedNode(NewObject(), "o2");
  POLY* p = Named("p");
  AdoptPolys(o2, p);
  UnlinkChild(m.a1, m.o1);
  LinkChild(m.a1, Chain({m.o1, o2}));
  RecurPoly(m.w1, NoteName, 3);
  EXPECT_EQ("a1 o p a2", Log);
}

std::string FlaggedLog;
int NoteFlagged(Node* n) {
  FlaggedLog += Names[n] + "=" + std::to_string(InFlaggedObject()) + " ";
  return 0;
}

TEST_F(ModelWalks, PolygonsOfAFlaggedObjectWalkInsideIt) {
  OBJCT* flagged = NamedNode(NewObject(), "x");
  OBJCT* inner = NamedNode(NewObject(), "y");
  flagged->flags = kObjctFlaggedWalk;
  AdoptPolys(flagged, Named("xp"));
  AdoptPolys(inner, Named("yp"));
  LinkChild(flagged, inner);
  LinkChild(m.s, flagged);
  FlaggedLog.clear();
  RecurPoly(m.s, NoteFlagged, 3);
  EXPECT_EQ("s1=0 xp=1 yp=1 a1=0 o=0 a2=0 c1=0 ", FlaggedLog);
  EXPECT_EQ(0, InFlaggedObject());
}

TEST_F(ModelWalks, GroupsAndUnknownKinds) {
  GROUP single = {};
  single.kind = kKindGroup;
  single.groupType = 1;
  single.item = m.c1;
  GROUP nested = {};
  nested.kind = kKindGroup;
  Node symbol = {};
  symbol.kind = kKindSymbl;
  Node name = {};
  name.kind = kKindName;
  WALL* last = NamedNode(NewWall(), "w3");
  AdoptPolys(last, Named("d1"));
  UnlinkChild(&CnstrHead, m.k);
  LinkChild(AsNode(&nested), m.k);  // k moves from CnstrHead into the group
  LinkChild(&CnstrHead, Chain({AsNode(&single), &symbol, AsNode(&nested), &name, last}));
  BoxRecorder boxes;
  RecurPoly(&CnstrHead, NoteName, 0);
  EXPECT_EQ("c1 k1 d1", Log) << "the walk goes on after each unknown kind";
  ASSERT_EQ(2u, boxes.boxes.size());
  EXPECT_EQ("RecurPoly", boxes.boxes[0].caption);
  EXPECT_EQ("Unknown type 7 (SYMBL)!   Continue?", boxes.boxes[0].text);
  EXPECT_EQ("Unknown type 10 (NAME )!   Continue?", boxes.boxes[1].text);
  EXPECT_EQ((UINT)MB_YESNO, boxes.boxes[0].style & MB_TYPEMASK);
}

// ModelHead - B1 [F1 [S1 [W1, R1, O1 [O2]]], F2 [W2], S2], B2; P (a parcel, unknown here).
struct NodeModel {
  BUILD *b1, *b2;
  FLOOR *f1, *f2;
  SLAB *s1, *s2;
  WALL *w1, *w2;
  ROOF* r1;
  OBJCT *o1, *o2;
  CNSTR* k1;
  CVRTX* v1;
};

NodeModel MakeNodeModel() {
  NodeModel n;
  n.b1 = NamedNode(NewBuild(), "B1");
  n.b2 = NamedNode(NewBuild(), "B2");
  n.f1 = NamedNode(NewFloor(), "F1");
  n.f2 = NamedNode(NewFloor(), "F2");
  n.s1 = NamedNode(NewSlab(), "S1");
  n.s2 = NamedNode(NewSlab(), "S2");
  n.w1 = NamedNode(NewWall(), "W1");
  n.w2 = NamedNode(NewWall(), "W2");
  n.r1 = NamedNode(NewRoof(), "R1");
  n.o1 = NamedNode(NewObject(), "O1");
  n.o2 = NamedNode(NewObject(), "O2");
  n.k1 = NamedNode(NewCnstr(), "K1");
  n.v1 = NamedNode(NewCvrtx(), "V1");
  LinkChild(n.o1, n.o2);
  LinkChild(n.s1, Chain({n.w1, n.r1, n.o1}));
  LinkChild(n.f1, n.s1);
  LinkChild(n.f2, n.w2);
  LinkChild(n.b1, Chain({n.f1, n.f2, n.s2}));
  LinkChild(&CnstrHead, Chain({n.k1, n.v1}));
  return n;
}

class NodeWalks : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Names.clear();
    n = MakeNodeModel();
    LinkChild(&ModelHead, Chain({n.b1, n.b2}));
    Log.clear();
  }
  NodeModel n;
};

TEST_F(NodeWalks, DoAllNodeByMask) {
  struct Case {
    Node* node;
    int mask;
    int flags;
    const char* expected;
  };
  const Case cases[] = {
      {&ModelHead, kMaskWall, 0, "W1 W2"},
      {&ModelHead, kMaskBuild, 0, "B1 B2"},  // buildings only: not descended
      {&ModelHead, kMaskFloor, 0, "F1 F2"},
      {&ModelHead, kMaskSlab, 0, "S1 S2"},
      {&ModelHead, kMaskObjct, 0, "O1"},
      {&ModelHead, kMaskObjct, kWalkDescend, "O1 O2"},
      {&ModelHead, 0x3F, 0, "B1 F1 S1 W1 R1 O1 F2 W2 S2 B2"},
      {&ModelHead, 0x3F, kWalkThisOnly, "B1 F1 S1 W1 R1 O1 F2 W2 S2"},
      {&CnstrHead, kMaskCnstr | kMaskCvrtx, 0, "K1 V1"},
      {&CnstrHead, kMaskCvrtx, 0, "V1"},
      {n.b1, kMaskWall, kWalkThisOnly, "W1 W2"},
      {n.f1, kMaskWall | kMaskRoof, 0, "W1 R1 W2"},
      {n.f1, kMaskWall, kWalkThisOnly, "W1"},
  };
  for (const Case& c : cases) {
    Log.clear();
    DoAllNode(c.node, NoteName, c.mask, c.flags);
    EXPECT_EQ(c.expected, Log) << Names[c.node] << ", mask " << c.mask << ", flags " << c.flags;
  }
}

int RefuseF1(Node* node) {
  NoteName(node);
  return Names[node] != "F1";
}

int StopAtS1(Node* node) {
  NoteName(node);
  return Names[node] == "S1" ? 0 : 7;
}

TEST_F(NodeWalks, AZeroResultKeepsTheWalkOutOfThatNode) {
  DoAllNode(&ModelHead, RefuseF1, kMaskFloor | kMaskWall, 0);
  EXPECT_EQ("F1 F2 W2", Log);
}

TEST_F(NodeWalks, TheStructureWalkEndsAtTheFirstZero) {
  EXPECT_EQ(0, DoAllNodeStruct(&ModelHead, StopAtS1, 0x3F, 0));
  EXPECT_EQ("B1 F1 S1", Log);
  Log.clear();
  EXPECT_EQ(7, DoAllNodeStruct(&ModelHead, StopAtS1, kMaskWall, 0));
  EXPECT_EQ("W1 W2", Log);
  Log.clear();
  EXPECT_EQ(1, DoAllNodeStruct(&ModelHead, StopAtS1, kMaskCvrtx, 0)) << "fn never called";
  EXPECT_EQ("", Log);
}

TEST_F(NodeWalks, AParcelIsUnknownToDoAllNode) {
  PARCL* parcel = NamedNode(NewParcel(), "P");
  LinkChild(&ModelHead, parcel);
  BoxRecorder boxes({IDYES});
  DoAllNode(&ModelHead, NoteName, kMaskBuild, 0);
  EXPECT_EQ("B1 B2", Log);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("DoAllNode", boxes.boxes[0].caption);
  EXPECT_EQ("Unknown type 1 (PARCL)!   Continue?", boxes.boxes[0].text);
}

TEST_F(ModelWalks, ListWalksOnceOrEveryTime) {
  LINK* list = nullptr;
  AppendLinkUnique(&list, m.c1);
  AppendLinkUnique(&list, m.w1);  // not a polygon: passed over
  LINK* again = NewLink();
  again->item = m.c1;
  AppendList(list, again);
  AppendList(list, NewLink());  // an empty cell
  AppendLinkUnique(&list, m.a1);
  ForEachPolyLink(list, 0, NoteName);
  EXPECT_EQ("c1 c1 a1", Log);
  EXPECT_EQ(0, m.c1->state & kStateMark);
  Log.clear();
  ForEachPolyLink(list, 1, NoteName);
  EXPECT_EQ("c1 a1", Log);
  EXPECT_EQ(kStateMark, m.c1->state & kStateMark);
  EXPECT_EQ(kStateMark, m.a1->state & kStateMark);
  FreeLinkList(&list);
}

std::vector<VRTX*> Seen;
int NotePoint(VRTX* v) {
  Seen.push_back(v);
  return 0;
}

TEST_F(ModelWalks, PointWalksTakeSharedPointsOnce) {
  EDGE* shared = m.a1->edges->next;
  ReleaseVrtx(m.c1->edges->point);
  m.c1->edges->point = RetainVrtx(shared->point);  // a1 and c1 share one point
  LINK* list = nullptr;
  AppendLinkUnique(&list, m.a1);
  AppendLinkUnique(&list, m.c1);
  Seen.clear();
  ForEachPolyPoint(list, 0, NotePoint);
  EXPECT_EQ(6u, Seen.size());
  Seen.clear();
  ForEachPolyPoint(list, 1, NotePoint);
  std::vector<VRTX*> expected = {m.a1->edges->point, shared->point,
                                 m.a1->edges->next->next->point, m.c1->edges->next->point,
                                 m.c1->edges->next->next->point};
  EXPECT_EQ(expected, Seen);
  for (VRTX* v : Seen) EXPECT_EQ(kVrtxMark, v->flags & kVrtxMark);
  ClearPolyMarks(m.a1);
  ClearPolyMarks(m.c1);
  for (VRTX* v : Seen) EXPECT_EQ(0, v->flags & kVrtxMark);
  FreeLinkList(&list);
}

TEST_F(ModelWalks, ClearPolyMarksClearsEveryRecordOfThePolygonAndItsHoles) {
  PLANE plane = {};
  m.a2->plane = &plane;
  plane.flags = kPlaneMark | kPlaneNamed;
  for (POLY* p : {m.a2, m.h1, m.h2}) {
    p->state = kStateMark | kStateSelected;
    for (EDGE* e = p->edges; e; e = e->next) {
      e->flags = kEdgeMark | kEdgeSelected;
      e->point->flags = kVrtxMark | kVrtxDuplicated;
    }
  }
  ClearPolyMarks(m.a2);
  EXPECT_EQ(kPlaneNamed, plane.flags);
  for (POLY* p : {m.a2, m.h1, m.h2}) {
    EXPECT_EQ(kStateSelected, p->state);
    for (EDGE* e = p->edges; e; e = e->next) {
      EXPECT_EQ(kEdgeSelected, e->flags);
      EXPECT_EQ(kVrtxDuplicated, e->point->flags);
    }
  }
  m.a2->plane = nullptr;
}

TEST_F(ModelWalks, FlagCallbacks) {
  struct Case {
    WalkProc set;
    WalkProc clear;
    uint8_t bit;
  };
  const Case cases[] = {{SetActiveBit, ClearActiveBit, kStateActive},
                        {SetMarkBit, ClearMarkBit, kStateMark}};
  for (const Case& c : cases) {
    DoAllElemPolyHoles(nullptr, c.set);
    for (Node* n : std::vector<Node*>{m.b, m.f, m.s, m.w1, m.a2, m.h2, m.k, m.k1})
      EXPECT_EQ(c.bit, n->state) << Names[n];
    EXPECT_EQ(0, m.o->state) << "placed objects are not walked";
    DoAllElemPolyHoles(nullptr, c.clear);
    for (Node* n : std::vector<Node*>{m.b, m.f, m.s, m.w1, m.a2, m.h2, m.k, m.k1})
      EXPECT_EQ(0, n->state) << Names[n];
  }
}

}  // namespace
