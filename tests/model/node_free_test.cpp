// Freeing by kind and deleting polygons: what each element takes with it (polygons and their
// points, holes, names, constructor points, planes left empty), the current pointers it clears,
// and the kinds that are not freed.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class NodeFree : public ModelTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);

TEST_F(NodeFree, EachElementClearsItsCurrentPointer) {
  PARCL* parcel = NewParcel();
  BUILD* build = NewBuild();
  FLOOR* floor = NewFloor();
  SLAB* slab = NewSlab();
  CurParcel = parcel;
  CurBuild = build;
  CurFloor = floor;
  CurSlab = slab;
  AdoptPolys(parcel, MakePoly({{0, 0, 0}, {9, 0, 0}, {9, 9, 0}}));
  AdoptPolys(slab, MakePoly({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}));
  FreeNodeByKind(slab);
  EXPECT_EQ(nullptr, CurSlab);
  EXPECT_EQ(floor, CurFloor);
  FreeNodeByKind(floor);
  EXPECT_EQ(nullptr, CurFloor);
  EXPECT_EQ(build, CurBuild);
  FreeNodeByKind(build);
  EXPECT_EQ(nullptr, CurBuild);
  EXPECT_EQ(parcel, CurParcel);
  FreeNodeByKind(parcel);
  EXPECT_EQ(nullptr, CurParcel);
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

TEST_F(NodeFree, AConstructorPointSetLeavesItsPlaneAndReleasesItsPoints) {
  CVRTX* set = NewCvrtx();
  VRTX* shared = NewVrtx();
  RetainVrtx(shared);  // also held by a polygon
  AppendLinkUnique(&set->points, NewVrtx());
  AppendLinkUnique(&set->points, shared);
  PutOnNewPlane(set);
  CNSTR* lines = NewCnstr();
  AdoptPolys(lines, MakePoly({{0, 0, 0}, {0, 5, 0}}));
  LinkChild(&CnstrHead, Chain({set, lines}));
  ClearSubtree(&CnstrHead);
  std::vector<int32_t> expected = kNone;
  expected[kCountVrtx] = 1;
  EXPECT_EQ(expected, Counters()) << "the plane and one point go";
  EXPECT_EQ(nullptr, PlaneHead);
  EXPECT_EQ(shared, VrtxHead);
  EXPECT_EQ(1u, shared->modelRefs);
  EXPECT_EQ("", TakeTraceText());
}

TEST_F(NodeFree, APlaneNotInThePlaneListIsReportedAndFreed) {
  POLY* p = MakePoly({{0, 0, 0}});
  PutOnNewPlane(p);
  PlaneHead = nullptr;
  BoxRecorder boxes;
  DeletePoly(p);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9178", boxes.boxes[0].caption);
  EXPECT_EQ("m9179", boxes.boxes[0].text);
  EXPECT_EQ(kNone, Counters());
  TakeTraceText();
}

TEST_F(NodeFree, AnOffPlanePolygonLeavesTheHyperPlane) {
  HyperPlane = NewPlaneRecord();
  HyperPlane->refs = 2;
  POLY* p = MakePoly({{0, 0, 0}});
  POLY* q = MakePoly({{0, 0, 0}});
  p->attr = kPolyOnHyperPlane;
  AddLinkUnique(&HyperPlane->members, p);
  DeletePoly(p);
  EXPECT_EQ(nullptr, HyperPlane->members);
  EXPECT_EQ(1, HyperPlane->refs);
  HyperPlane = nullptr;
  q->attr = kPolyOnHyperPlane;
  DeletePoly(q);
  EXPECT_EQ(ErrorLine(7, 18), TakeTraceText());
  EXPECT_EQ(0, LiveCounters[kCountPoly]);
}

TEST_F(NodeFree, DetachingTheOnlyPolygonTakesTheElementUnlessMadeByTheTerrain) {
  struct Case {
    const char* name;
    uint16_t drawFlags;
    int wallsLeft;
  };
  const Case cases[] = {{"ordinary", 0, 0}, {"terrain polygon", kDrawTerrainPoly, 1}};
  for (const Case& c : cases) {
    ResetModel();
    SLAB* slab = NewSlab();
    WALL* wall = NewWall();
    WALL* other = NewWall();
    LinkChild(slab, Chain({wall, other}));
    LinkChild(&ModelHead, slab);
    POLY* p = MakePoly({{0, 0, 0}});
    p->drawFlags = c.drawFlags;
    AdoptPolys(wall, p);
    DetachPoly(p);
    EXPECT_EQ(nullptr, p->link) << c.name;
    EXPECT_EQ(c.wallsLeft + 1, LiveCounters[kCountWall]) << c.name;
    std::vector<Node*> children;
    for (Node* n = slab->child; n; n = IsLastSibling(n) ? nullptr : n->link) children.push_back(n);
    std::vector<Node*> expected{other};
    if (c.wallsLeft) expected.insert(expected.begin(), wall);
    EXPECT_EQ(expected, children) << c.name;
    EXPECT_EQ("", TakeTraceText()) << c.name;
  }
}

TEST_F(NodeFree, DetachingHolesAndStrangers) {
  POLY* outer = MakePoly({{0, 0, 0}});
  POLY* h1 = MakePoly({{1, 0, 0}});
  POLY* h2 = MakePoly({{2, 0, 0}});
  h1->attr = h2->attr = kPolyHole;
  AdoptPolys(outer, h2);
  AdoptPolys(outer, h1);
  DetachPoly(h2);
  EXPECT_EQ(h1, outer->chain);
  EXPECT_TRUE(IsLastSibling(h1));
  EXPECT_EQ(outer, h1->link);
  EXPECT_EQ(3, LiveCounters[kCountPoly]);
  DetachPoly(h2);  // loose: nothing
  EXPECT_EQ("", TakeTraceText());
  WALL* w = NewWall();
  POLY* a = MakePoly({{0, 0, 0}});
  AdoptPolys(w, a);
  POLY* stranger = MakePoly({{0, 0, 0}});
  stranger->link = w;  // claims the wall as its owner but is not in its chain
  stranger->kind |= kLastSibling;
  DetachPoly(stranger);
  EXPECT_EQ(ErrorLine(1, 1), TakeTraceText());
  EXPECT_EQ(a, w->chain);
  stranger->link = NewBuild();
  DetachPoly(stranger);
  EXPECT_EQ(ErrorLine(2, 1), TakeTraceText());
}

TEST_F(NodeFree, KindsWithoutAFreeStayAndAreReportedUnderSafeChecking) {
  struct Case {
    Node* node;
    int counter;
  };
  GROUP* group = (GROUP*)AllocRecord(kCountGroup);
  memset(group, 0, sizeof *group);
  group->kind = kKindGroup;
  const Case cases[] = {{AsNode(group), kCountGroup}, {NewPoly(), kCountPoly}, {NewTerrain(), kCountTrrn}};
  for (const Case& c : cases) {
    int before = LiveCounters[c.counter];
    SafeChecking = 1;
    BoxRecorder boxes;
    FreeNodeByKind(c.node);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9542", boxes.boxes[0].caption);
    EXPECT_EQ("code " + std::to_string(NodeKind(c.node)), boxes.boxes[0].text);
    SafeChecking = 0;
    FreeNodeByKind(c.node);
    EXPECT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(before, LiveCounters[c.counter]);
  }
  FreeGroupChain(group);
  EXPECT_EQ(0, LiveCounters[kCountGroup]);
  TakeTraceText();
}

TEST_F(NodeFree, ANodeWithChildrenIsReportedAndGoesWithItsSubtree) {
  FLOOR* floor = NewFloor();
  SLAB* slab = NewSlab();
  LinkChild(floor, slab);
  LinkChild(slab, NewWall());
  LinkChild(&ModelHead, floor);
  FreeNodeByKind(floor);
  EXPECT_EQ(ErrorLine(4, 3), TakeTraceText());
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(nullptr, ModelHead.child) << "taken out of its father first";
}

TEST_F(NodeFree, NameStrings) {
  OBJCT* a = NewObject();
  OBJCT* b = NewObject();
  PutText("Door", &a->elemName);
  PutText("DOOR", &b->elemName);
  EXPECT_EQ(a->elemName, b->elemName);
  EXPECT_EQ(2, a->elemName->value);
  EXPECT_EQ(1, LiveCounters[kCountStrng]);
  EXPECT_EQ(2, LiveCounters[kCountLink]) << "the object list; STRNG cells count apart";
  PutText("door", &a->elemName);  // the same name: unchanged
  EXPECT_EQ(2, a->elemName->value);
  BoxRecorder boxes;
  PutText("Window", &a->elemName);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Internal error at PutText", boxes.boxes[0].caption);
  EXPECT_EQ("Rename problem: from Window to Door", boxes.boxes[0].text);
  EXPECT_STREQ("Window", GetTextStr(a->elemName));
  EXPECT_EQ(1, b->elemName->value);
  EXPECT_EQ(2, LiveCounters[kCountStrng]);
  FreeObject(a);
  FreeObject(b);
  EXPECT_EQ(nullptr, TextHead);
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

}  // namespace
