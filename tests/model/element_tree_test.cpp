// The threaded element tree: fathers found through the sibling threads, linking and
// unlinking children, inserting siblings, taking nodes out, removing a node with the
// ancestors it empties, clearing subtrees, moving polygons between owners, and the floor
// height that follows the walls linked under a floor.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class ElementTree : public ModelTest {};

// The children of a father in order; checks the threading of the chain on the way.
std::vector<Node*> Children(Node* father) {
  std::vector<Node*> out;
  for (Node* n = father->child; n; n = n->link) {
    out.push_back(n);
    if (IsLastSibling(n)) {
      EXPECT_EQ(father, n->link) << "the last child links to its father";
      break;
    }
    EXPECT_NE(nullptr, n->link) << "a middle child links to its sibling";
  }
  return out;
}

std::vector<POLY*> Polys(Node* owner) {
  std::vector<POLY*> out;
  for (Node* n = *PolyChainOf(owner); n; n = n->link) {
    out.push_back(static_cast<POLY*>(n));
    if (IsLastSibling(n)) {
      EXPECT_EQ(owner, n->link);
      break;
    }
  }
  return out;
}

std::vector<Node*> Walls(int n) {
  std::vector<Node*> out;
  for (int i = 0; i < n; ++i) out.push_back(NewWall());
  return out;
}

// ModelHead - building - floor - slab - wall, the wall with one polygon.
struct Storey {
  BUILD* build;
  FLOOR* floor;
  SLAB* slab;
  WALL* wall;
  POLY* poly;
};

Storey MakeStorey() {
  Storey s;
  s.build = NewBuild();
  s.floor = NewFloor();
  s.slab = NewSlab();
  s.wall = NewWall();
  s.poly = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 0, 3}});
  AdoptPolys(s.wall, s.poly);
  LinkChild(s.slab, s.wall);
  LinkChild(s.floor, s.slab);
  LinkChild(s.build, s.floor);
  LinkChild(&ModelHead, s.build);
  return s;
}

TEST_F(ElementTree, GetFatherFollowsTheSiblingThread) {
  std::vector<Node*> w = Walls(4);
  SLAB* slab = NewSlab();
  LinkChild(slab, Chain({w[0], w[1], w[2]}));
  EXPECT_EQ(slab, GetFather(w[2])) << "last child";
  EXPECT_EQ(slab, GetFather(w[1])) << "middle child";
  EXPECT_EQ(slab, GetFather(w[0])) << "first child";
  EXPECT_EQ(nullptr, GetFather(w[3])) << "loose node";
  Chain({w[3], NewRoof()});
  EXPECT_EQ(nullptr, GetFather(w[3])) << "loose chain";
  LinkChild(&ModelHead, slab);
  EXPECT_EQ(&ModelHead, GetFather(slab));
  EXPECT_EQ(nullptr, GetFather(&ModelHead));
  EXPECT_EQ(nullptr, GetFather(nullptr));
}

TEST_F(ElementTree, LinkingAChainPutsItInFront) {
  SLAB* slab = NewSlab();
  std::vector<Node*> old = Walls(2), fresh = Walls(3);
  LinkChild(slab, Chain({old[0], old[1]}));
  EXPECT_EQ((std::vector<Node*>{old[0], old[1]}), Children(slab));
  LinkChild(slab, Chain({fresh[0], fresh[1], fresh[2]}));
  EXPECT_EQ((std::vector<Node*>{fresh[0], fresh[1], fresh[2], old[0], old[1]}), Children(slab));
  EXPECT_TRUE(IsLastSibling(old[1])) << "the old last child keeps the bit";
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(IsLastSibling(fresh[i])) << i;
  EXPECT_FALSE(IsLastSibling(old[0]));
}

TEST_F(ElementTree, LinkingRefusalsWarnUnderSafeChecking) {
  SLAB* a = NewSlab();
  SLAB* b = NewSlab();
  WALL* w = NewWall();
  LinkChild(a, w);
  SafeChecking = 1;
  BoxRecorder boxes;
  LinkChild(a, w);  // already there: nothing
  EXPECT_TRUE(boxes.boxes.empty());
  LinkChild(b, w);
  LinkChild(nullptr, NewWall());
  LinkChild(b, nullptr);
  ASSERT_EQ(3u, boxes.boxes.size());
  EXPECT_EQ("m9184", boxes.boxes[0].caption);
  EXPECT_EQ("m9186", boxes.boxes[0].text);
  EXPECT_EQ("m9185", boxes.boxes[1].text);
  EXPECT_EQ("m9185", boxes.boxes[2].text);
  EXPECT_EQ((std::vector<Node*>{w}), Children(a));
  EXPECT_EQ(nullptr, b->child);
  SafeChecking = 0;
  LinkChild(b, w);
  EXPECT_EQ(3u, boxes.boxes.size()) << "silent without SAFE checking";
  TakeTraceText();
}

struct UnlinkCase {
  int count, which;
  std::vector<int> left;
};

TEST_F(ElementTree, UnlinkingAChildKeepsTheChainThreaded) {
  const UnlinkCase cases[] = {
      {3, 0, {1, 2}}, {3, 1, {0, 2}}, {3, 2, {0, 1}}, {1, 0, {}},
  };
  for (const UnlinkCase& c : cases) {
    SLAB* slab = NewSlab();
    std::vector<Node*> w = Walls(c.count);
    for (int i = c.count; i-- > 0;) LinkChild(slab, w[i]);
    UnlinkChild(slab, w[c.which]);
    std::vector<Node*> expected;
    for (int i : c.left) expected.push_back(w[i]);
    EXPECT_EQ(expected, Children(slab)) << c.count << " " << c.which;
    if (!expected.empty()) {
      EXPECT_TRUE(IsLastSibling(expected.back()));
    }
    EXPECT_EQ(nullptr, w[c.which]->link);
    EXPECT_FALSE(IsLastSibling(w[c.which]));
    EXPECT_EQ(nullptr, GetFather(w[c.which]));
  }
  EXPECT_EQ("", TakeTraceText());
}

TEST_F(ElementTree, UnlinkingErrors) {
  SLAB* slab = NewSlab();
  WALL* in = NewWall();
  WALL* out = NewWall();
  LinkChild(slab, in);
  UnlinkChild(slab, out);
  EXPECT_EQ(ErrorLine(1, 6), TakeTraceText());
  EXPECT_EQ((std::vector<Node*>{in}), Children(slab));
  UnlinkChild(nullptr, in);
  EXPECT_EQ(ErrorLine(6, 6), TakeTraceText());
  UnlinkChild(NewSlab(), in);
  EXPECT_EQ(ErrorLine(6, 6), TakeTraceText()) << "a father without children";
}

TEST_F(ElementTree, UnlinkingTheCurrentFloorOrSlabClearsIt) {
  BUILD* b = NewBuild();
  FLOOR* f = NewFloor();
  FLOOR* g = NewFloor();
  SLAB* s = NewSlab();
  LinkChild(b, Chain({f, g}));
  LinkChild(f, s);
  b->current = f;
  f->curSlab = s;
  UnlinkChild(b, g);
  EXPECT_EQ(f, b->current) << "another floor leaves it";
  UnlinkChild(f, s);
  EXPECT_EQ(nullptr, f->curSlab);
  UnlinkChild(b, f);
  EXPECT_EQ(nullptr, b->current);
}

TEST_F(ElementTree, InsertingASiblingAfterAnother) {
  SLAB* slab = NewSlab();
  std::vector<Node*> w = Walls(4);
  LinkChild(slab, Chain({w[0], w[1]}));
  InsertSiblingAfter(w[1], w[2]);
  EXPECT_EQ((std::vector<Node*>{w[0], w[1], w[2]}), Children(slab));
  EXPECT_FALSE(IsLastSibling(w[1]));
  InsertSiblingAfter(w[0], w[3]);
  EXPECT_EQ((std::vector<Node*>{w[0], w[3], w[1], w[2]}), Children(slab));
  EXPECT_FALSE(IsLastSibling(w[3]));
}

TEST_F(ElementTree, HighestSoleAncestorStopsBelowTheHead) {
  Storey s = MakeStorey();
  EXPECT_EQ(s.build, HighestSoleAncestor(s.wall));
  LinkChild(s.floor, NewSlab());
  EXPECT_EQ(s.slab, HighestSoleAncestor(s.wall)) << "the floor has two slabs";
  EXPECT_EQ(s.build, HighestSoleAncestor(s.build));
  WALL* loose = NewWall();
  EXPECT_EQ(loose, HighestSoleAncestor(loose));
}

TEST_F(ElementTree, HighestSoleAncestorStopsBelowAFatherWithFacesOfItsOwn) {
  Storey s = MakeStorey();
  AdoptPolys(s.slab, MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(s.wall, HighestSoleAncestor(s.wall));
  EXPECT_EQ(s.build, HighestSoleAncestor(s.slab));
}

TEST_F(ElementTree, ExtractingANodeHandsItsChildrenToItsFather) {
  FLOOR* floor = NewFloor();
  SLAB* a = NewSlab();
  SLAB* b = NewSlab();
  std::vector<Node*> w = Walls(3);
  LinkChild(floor, Chain({a, b}));
  LinkChild(a, Chain({w[0], w[1], w[2]}));
  ExtractNode(a);
  EXPECT_EQ((std::vector<Node*>{w[0], w[1], w[2], b}), Children(floor));
  EXPECT_EQ(nullptr, a->child);
  EXPECT_EQ(nullptr, GetFather(a));
  ExtractNode(a);
  EXPECT_EQ(ErrorLine(6, 4), TakeTraceText());
}

TEST_F(ElementTree, ExtractingTheLastNodeFreesTheEmptiedFathers) {
  Storey s = MakeStorey();
  PARCL* parcel = NewParcel();
  LinkChild(&ModelHead, parcel);
  WALL* other = NewWall();
  LinkChild(s.slab, other);
  FreeNode(other);
  EXPECT_EQ(1, LiveCounters[kCountSlab]) << "the slab still has its wall";
  std::vector<int32_t> before = Counters();
  ExtractNode(s.wall);
  std::vector<int32_t> expected = before;
  expected[kCountSlab] = expected[kCountFloor] = expected[kCountBuild] = 0;
  EXPECT_EQ(expected, Counters());
  EXPECT_EQ((std::vector<Node*>{parcel}), Children(&ModelHead));
  EXPECT_EQ("", TakeTraceText());
}

TEST_F(ElementTree, RemovingTheOnlyPolygonOfAWallTakesTheEmptiedLevels) {
  Storey s = MakeStorey();
  std::vector<int32_t> before = Counters();
  EXPECT_EQ(s.wall, RemoveNode(s.poly, 1));
  EXPECT_EQ(nullptr, GetFather(s.wall));
  EXPECT_EQ((std::vector<POLY*>{s.poly}), Polys(s.wall)) << "the wall keeps its polygon";
  std::vector<int32_t> expected = before;
  expected[kCountSlab] = expected[kCountFloor] = expected[kCountBuild] = 0;
  EXPECT_EQ(expected, Counters());
  EXPECT_EQ(nullptr, ModelHead.child);
  EXPECT_EQ(0, ModelHead.kind);
  EXPECT_EQ("", TakeTraceText());
  FreeNodeByKind(s.wall);
  EXPECT_EQ(std::vector<int32_t>(kLiveCounterCount, 0), Counters());
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

TEST_F(ElementTree, RemovingWithoutFlagOneLeavesTheFathers) {
  Storey s = MakeStorey();
  EXPECT_EQ(s.wall, RemoveNode(s.poly, 0));
  EXPECT_EQ(nullptr, s.slab->child);
  EXPECT_EQ((std::vector<Node*>{s.slab}), Children(s.floor));
  EXPECT_EQ(1, LiveCounters[kCountSlab]);
}

TEST_F(ElementTree, RemovingAPolygonThatIsNotAlone) {
  Storey s = MakeStorey();
  POLY* second = MakePoly({{0, 0, 0}});
  AdoptPolys(s.wall, second);
  POLY* hole = MakePoly({{0, 0, 1}});
  hole->attr = kPolyHole;
  AdoptPolys(second, hole);
  std::vector<int32_t> before = Counters();
  EXPECT_EQ(nullptr, RemoveNode(s.poly, 1));
  EXPECT_EQ(nullptr, RemoveNode(hole, 1));
  EXPECT_EQ(before, Counters());
  EXPECT_EQ((std::vector<POLY*>{second, s.poly}), Polys(s.wall));
  EXPECT_EQ(nullptr, RemoveNode(NewWall(), 1));
  EXPECT_EQ(ErrorLine(6, 5), TakeTraceText());
}

TEST_F(ElementTree, ClearingTheModelHeadFreesEverything) {
  MakeStorey();
  Storey t = MakeStorey();
  OBJCT* o = NewObject();
  AdoptPolys(o, MakePoly({{1, 2, 3}, {4, 5, 6}}));
  LinkChild(t.slab, o);
  CNSTR* c = NewCnstr();
  AdoptPolys(c, MakePoly({{0, 0, 0}, {0, 1, 0}}));
  LinkChild(&CnstrHead, c);
  ClearSubtree(&ModelHead);
  EXPECT_EQ(nullptr, ModelHead.child);
  std::vector<int32_t> expected(kLiveCounterCount, 0);
  expected[kCountCnstr] = 1;
  expected[kCountPoly] = 1;
  expected[kCountEdge] = expected[kCountVrtx] = 2;
  EXPECT_EQ(expected, Counters());
  EXPECT_EQ(nullptr, ObjectList);
  ClearSubtree(&CnstrHead);
  EXPECT_EQ(std::vector<int32_t>(kLiveCounterCount, 0), Counters());
  EXPECT_EQ(nullptr, VrtxHead);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
  EXPECT_EQ("", TakeTraceText());
  ClearSubtree(&ModelHead);
  EXPECT_EQ(ErrorLine(15, 11), TakeTraceText());
}

TEST_F(ElementTree, ClearingASubtreeUnlinksItFirst) {
  Storey s = MakeStorey();
  SLAB* other = NewSlab();
  LinkChild(s.floor, other);
  ClearSubtree(s.slab);
  EXPECT_EQ((std::vector<Node*>{other}), Children(s.floor));
  EXPECT_EQ(1, LiveCounters[kCountSlab]);
  EXPECT_EQ(0, LiveCounters[kCountWall]);
  EXPECT_EQ(0, LiveCounters[kCountPoly]);
  FreeSiblingChain(ModelHead.child);
  EXPECT_EQ(std::vector<int32_t>(kLiveCounterCount, 0), Counters());
}

TEST_F(ElementTree, AdoptingPolygonsFromAnotherOwner) {
  WALL* a = NewWall();
  WALL* b = NewWall();
  POLY* p1 = MakePoly({{0, 0, 0}});
  POLY* p2 = MakePoly({{1, 0, 0}});
  POLY* q = MakePoly({{2, 0, 0}});
  AdoptPolys(a, p2);
  AdoptPolys(a, p1);
  AdoptPolys(b, q);
  EXPECT_EQ((std::vector<POLY*>{p1, p2}), Polys(a));
  AdoptPolys(b, p2);
  EXPECT_EQ((std::vector<POLY*>{p1}), Polys(a));
  EXPECT_EQ((std::vector<POLY*>{p2, q}), Polys(b));
  AdoptPolys(b, q);  // already there
  EXPECT_EQ((std::vector<POLY*>{p2, q}), Polys(b));
  SLAB* slab = NewSlab();
  WALL* other = NewWall();
  LinkChild(slab, Chain({a, other}));
  LinkChild(&ModelHead, slab);
  AdoptPolys(b, p1);  // the only polygon: the wall goes
  EXPECT_EQ((std::vector<POLY*>{p1, p2, q}), Polys(b));
  EXPECT_EQ(2, LiveCounters[kCountWall]);
  EXPECT_EQ((std::vector<Node*>{other}), Children(slab));
  EXPECT_EQ("", TakeTraceText());
}

TEST_F(ElementTree, AdoptingRefusals) {
  POLY* p = MakePoly({{0, 0, 0}});
  AdoptPolys(nullptr, p);
  EXPECT_EQ(ErrorLine(6, 8), TakeTraceText());
  AdoptPolys(NewWall(), nullptr);
  EXPECT_EQ(ErrorLine(6, 8), TakeTraceText());
  BUILD* b = NewBuild();
  double height = b->floorHeight;
  AdoptPolys(b, p);  // a building has no polygon chain
  EXPECT_EQ(ErrorLine(5, 8), TakeTraceText());
  EXPECT_EQ(height, b->floorHeight);
  EXPECT_EQ(nullptr, p->link);
  WALL* w = NewWall();
  AdoptPolys(w, p);
  AdoptPolys(NewFloor(), p);
  EXPECT_EQ(ErrorLine(5, 8), TakeTraceText());
  EXPECT_EQ((std::vector<POLY*>{p}), Polys(w));
}

TEST_F(ElementTree, ElementsWithPolygons) {
  struct Case {
    Node* node;
    bool withPoly;
    int expected;
  };
  CVRTX* points = NewCvrtx();
  const Case cases[] = {
      {NewParcel(), true, 1}, {NewSlab(), true, 1},  {NewWall(), true, 1},
      {NewRoof(), true, 1},   {NewObject(), true, 1}, {NewCnstr(), true, 1},
      {NewWall(), false, 0},  {NewBuild(), false, 0}, {NewFloor(), false, 0},
      {NewPoly(), true, 0},   {NewTerrain(), false, 0},
  };
  for (const Case& c : cases) {
    if (c.withPoly) AdoptPolys(c.node, MakePoly({{0, 0, 0}}));
    EXPECT_EQ(c.expected, IsElemWithPolys(c.node)) << KindTag(c.node->kind);
  }
  EXPECT_EQ(0, IsElemWithPolys(points));
  AddLinkUnique(&points->points, NewVrtx());
  EXPECT_EQ(1, IsElemWithPolys(points));
}

struct HeightCase {
  const char* name;
  bool option;
  bool underSlab;
  std::vector<std::vector<double>> wallPolys;  // z values of each polygon of the new wall
  double expected;
};

TEST_F(ElementTree, FloorHeightFollowsTheWalls) {
  const HeightCase cases[] = {
      {"wall 0 to 3", true, false, {{0, 0, 3, 3}}, 3.0},
      {"under a slab", true, true, {{0.5, 0.5, 2.5}}, 2.0},
      {"flat wall", true, false, {{2, 2, 2}}, 2.75},
      {"lowest kept across polygons", true, false, {{1, 1, 2}, {3, 3, 3.5}}, 2.5},
      {"option off", false, false, {{0, 0, 3, 3}}, 2.75},
  };
  for (const HeightCase& c : cases) {
    ModelOptions = c.option ? kOptUpdateFloorHeight : 0;
    FLOOR* floor = NewFloor();
    floor->height = 2.75;
    Node* father = floor;
    if (c.underSlab) {
      SLAB* slab = NewSlab();
      LinkChild(floor, slab);
      father = slab;
    }
    WALL* wall = NewWall();
    for (auto it = c.wallPolys.rbegin(); it != c.wallPolys.rend(); ++it) {
      POLY* p = NewPoly();
      EDGE* last = nullptr;
      for (double z : *it) {
        EDGE* e = NewEdge();
        e->point = NewVrtx();
        e->point->pos.z = z;
        if (last) last->next = e;
        else p->edges = e;
        last = e;
      }
      AdoptPolys(wall, p);
    }
    LinkChild(father, wall);
    EXPECT_EQ(c.expected, floor->height) << c.name;
  }
}

TEST_F(ElementTree, FloorHeightTakesTheTallestWallOfTheFloor) {
  ModelOptions = kOptUpdateFloorHeight;
  FLOOR* floor = NewFloor();
  SLAB* slab = NewSlab();
  WALL* tall = NewWall();
  AdoptPolys(tall, MakePoly({{0, 0, 0}, {0, 0, 4}}));
  LinkChild(slab, tall);
  LinkChild(floor, slab);
  WALL* low = NewWall();
  AdoptPolys(low, MakePoly({{0, 0, 0}, {0, 0, 2}}));
  LinkChild(floor, low);
  EXPECT_EQ(4.0, floor->height) << "the wall under the slab counts too";
  ROOF* roof = NewRoof();
  AdoptPolys(roof, MakePoly({{0, 0, 0}, {0, 0, 9}}));
  LinkChild(floor, roof);
  EXPECT_EQ(4.0, floor->height) << "only walls are measured, only when a wall comes";
}

}  // namespace
