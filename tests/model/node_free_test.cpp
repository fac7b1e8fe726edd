// Freeing by kind and deleting polygons: what each element takes with it (polygons and their
// points, holes, objects placed on polygons, names, instance parameters, constructor points,
// planes left empty), the current pointers it clears, the terrain with its parcels, walls,
// points and second terrain, and the kinds that are not freed.
#include "objects/objects.h"
#include "tests/model/model_test_env.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class NodeFree : public ModelTest {};

const std::vector<int32_t> kNone(kLiveCounterCount, 0);

// A plane in PlaneHead that the polygon lies on (one reference, one member cell).
PLANE* PutOnNewPlane(Node* member) {
  PLANE* plane = NewPlaneRecord();
  plane->next = PlaneHead;
  PlaneHead = plane;
  AddLinkUnique(&plane->members, member);
  ++plane->refs;
  if (NodeKind(member) == kKindPoly)
    static_cast<POLY*>(member)->plane = plane;
  else
    static_cast<CVRTX*>(member)->plane = plane;
  return plane;
}

InstParams* NewParams(int colours) {
  InstParams* params = (InstParams*)Allocate(sizeof(InstParams));
  memset(params, 0, sizeof *params);
  params->colourCount = colours;
  params->colours = (InstColor*)Allocate(sizeof(InstColor) * colours);
  params->changes = (LibColorChange*)Allocate(64);
  return params;
}

TEST_F(NodeFree, AnObjectTakesEverythingItOwns) {
  OBJCT* o = NewObject();
  OBJCT* sub = NewObject();
  OBJCT* placed = NewObject();  // placed on the object's polygon
  PutText("Furniture", &o->libName);
  PutText("Door", &o->elemName);
  PutText("door", &sub->elemName);  // the same name, interned once
  o->params = NewParams(3);
  sub->params = NewParams(1);
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  POLY* hole = MakePoly({{0.2, 0.2, 0}, {0.4, 0.2, 0}, {0.4, 0.4, 0}});
  hole->attr = kPolyHole;
  AdoptPolys(p, hole);
  AdoptPolys(o, p);
  AdoptPolys(sub, MakePoly({{5, 5, 5}, {6, 5, 5}}));
  LinkChild(o, sub);
  LinkChild(p, placed);
  AdoptPolys(placed, MakePoly({{7, 7, 7}}));
  p->curve = (CurveRecord*)Allocate(48);
  ASSERT_EQ(2, CountLinks(TextHead));
  ASSERT_EQ(2, TextHead->value) << "Door and door share a cell";
  ASSERT_EQ(3, CountLinks(ObjectList));
  int blocks = LiveBlocks();
  EXPECT_GT(blocks, blocksAtStart);
  FreeObject(o);
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(nullptr, ObjectList);
  EXPECT_EQ(nullptr, TextHead);
  EXPECT_EQ(nullptr, VrtxHead);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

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

TEST_F(NodeFree, DeletingAPolygonForgetsItAndLeavesItsPlane) {
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  POLY* q = MakePoly({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  PutOnNewPlane(p);
  PLANE* base = PutOnNewPlane(q);
  BasePlane = base;
  AppendDepthList(q);
  AppendDepthList(p);
  CurPoly = p;
  DeletePoly(p);
  EXPECT_EQ(nullptr, CurPoly);
  EXPECT_EQ(1, CountLinks(DepthListHead));
  EXPECT_EQ(q, DepthListHead->item);
  EXPECT_EQ(base, PlaneHead) << "the emptied plane is freed and unlisted";
  EXPECT_EQ(1, LiveCounters[kCountPlane]);
  DeletePoly(q);
  EXPECT_EQ(nullptr, DepthListHead);
  EXPECT_EQ(base, PlaneHead) << "the base plane stays";
  EXPECT_EQ(0, base->refs);
  EXPECT_EQ(nullptr, base->members);
  std::vector<int32_t> expected = kNone;
  expected[kCountPlane] = 1;
  EXPECT_EQ(expected, Counters());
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

TEST_F(NodeFree, ATerrainGoesWithItsPartsAndItsSecondTerrain) {
  TRRN* t = NewTerrain();
  TRRN* second = NewTerrain();
  t->backup = second;
  t->points = (TerrainPoint*)Allocate(4 * 64);
  second->points = (TerrainPoint*)Allocate(4 * 64);
  PARCL* parcel = NewParcel();
  AdoptPolys(parcel, MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  LinkChild(t, parcel);
  POLY* wall = MakePoly({{0, 0, 0}, {0, 0, -2}});
  wall->drawFlags = kDrawTerrainPoly;
  t->walls = wall;  // the terrain's own builders hang its walls
  wall->link = t;
  wall->kind |= kLastSibling;
  AppendDepthList(wall);
  CurrentTerrain = t;
  SecondTerrain = second;
  LinkChild(&ModelHead, t);
  BoxRecorder boxes;
  FreeTerrain(t);
  ASSERT_EQ(1u, boxes.boxes.size()) << "still linked: a beep (or message 9278)";
  EXPECT_TRUE(boxes.boxes[0].beep);
  EXPECT_EQ(nullptr, DepthListHead);
  EXPECT_EQ(nullptr, CurrentTerrain);
  EXPECT_EQ(nullptr, SecondTerrain);
  EXPECT_EQ(kNone, Counters());
  EXPECT_EQ(blocksAtStart, LiveBlocks());
  TakeTraceText();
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
