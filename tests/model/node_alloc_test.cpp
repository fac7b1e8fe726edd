// Record allocators and live counters: the tag table, the initial values of every record, the
// building defaults, the counters that every allocation and free moves, a free that would
// drive a counter below zero, reuse of records with checking off, and counted blocks.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The layer new nodes are made on, as the shell keeps it and tells the model store.
uint8_t CurLayer = 0;

class NodeAlloc : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    CurLayer = 0;
    ModelHooks.currentLayer = [] { return CurLayer; };
  }
};

TEST_F(NodeAlloc, TagTableNamesKindsAndCounters) {
  const char* expected[kTagCount] = {
      "NULL ", "PARCL", "BUILD", "FLOOR", "SLAB ", "WALL ", "ROOF ", "SYMBL", "OBJCT", "GROUP",
      "NAME ", "MARK ", "POLY ", "CNSTR", "CVRTX", "TRRN ", "VRTX ", "POLY ", "STRNG", "CNSTR",
      "PLANE", "PARCL", "BUILD", "FLOOR", "SLAB ", "WALL ", "ROOF ", "TRRN ", "OBJCT", "GROUP",
      "LINK ", "CVRTX", "EDGE ", "NAME ", "MARK ", "ORIGO", "MEM  "};
  for (int i = 0; i < kTagCount; ++i) {
    EXPECT_EQ(0, memcmp(expected[i], TagTable[i], 6)) << i;  // five characters and a zero
  }
  EXPECT_STREQ("CVRTX", KindTag(kKindCvrtx | kLastSibling));
  EXPECT_STREQ("MEM  ", CounterTag(kCountMem));
  EXPECT_STREQ("STRNG", CounterTag(kCountStrng));
}

// Every node allocator: its counter, kind word and layer byte; then its free.
struct NodeCase {
  const char* name;
  Node* (*make)();
  int counter;
  int kind;
  bool takesLayer;
};

template <class T, T* (*F)()>
Node* Make() {
  return F();
}

const NodeCase kNodeCases[] = {
    {"PARCL", Make<PARCL, NewParcel>, kCountParcl, kKindParcl, true},
    {"BUILD", Make<BUILD, NewBuild>, kCountBuild, kKindBuild, false},
    {"FLOOR", Make<FLOOR, NewFloor>, kCountFloor, kKindFloor, false},
    {"SLAB", Make<SLAB, NewSlab>, kCountSlab, kKindSlab, true},
    {"WALL", Make<WALL, NewWall>, kCountWall, kKindWall, true},
    {"ROOF", Make<ROOF, NewRoof>, kCountRoof, kKindRoof, true},
    {"OBJCT", Make<OBJCT, NewObject>, kCountObjct, kKindObjct, true},
    {"CNSTR", Make<CNSTR, NewCnstr>, kCountCnstr, kKindCnstr, true},
    {"CVRTX", Make<CVRTX, NewCvrtx>, kCountCvrtx, kKindCvrtx, true},
    {"TRRN", Make<TRRN, NewTerrain>, kCountTrrn, kKindTrrn, true},
    {"POLY", Make<POLY, NewPoly>, kCountPoly, kKindPoly, false},
};

void FreeAnyNode(Node* n) {
  if (NodeKind(n) == kKindPoly)
    DeletePoly(static_cast<POLY*>(n));
  else if (NodeKind(n) == kKindTrrn)
    FreeTerrain(static_cast<TRRN*>(n));
  else
    FreeNodeByKind(n);
}

TEST_F(NodeAlloc, NodeAllocatorsCountKindAndLayer) {
  CurLayer = 7;
  for (const NodeCase& c : kNodeCases) {
    std::vector<int32_t> before = Counters();
    Node* n = c.make();
    ASSERT_NE(nullptr, n) << c.name;
    std::vector<int32_t> expected = before;
    expected[c.counter] += 1;
    if (c.kind == kKindObjct) expected[kCountLink] += 1;  // its cell in the object list
    EXPECT_EQ(expected, Counters()) << c.name;
    EXPECT_EQ(c.kind, n->kind) << c.name << ": kind word without the last-sibling bit";
    EXPECT_EQ(nullptr, n->link) << c.name;
    EXPECT_EQ(nullptr, n->child) << c.name;
    EXPECT_EQ(0, n->state) << c.name;
    EXPECT_EQ(c.takesLayer ? 7 : 0, n->attr) << c.name;
    FreeAnyNode(n);
    EXPECT_EQ(before, Counters()) << c.name;
  }
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

TEST_F(NodeAlloc, NewPolyTakesShadeMinusOneAndTheDefaultWire) {
  CurLayer = 3;
  POLY* p = NewPoly();
  EXPECT_EQ(-1, p->shade);
  EXPECT_EQ(0, p->count);
  EXPECT_EQ(5, p->wire);
  EXPECT_EQ(0, p->viewStamp);
  EXPECT_EQ(0, p->drawFlags);
  EXPECT_EQ(0, p->depth);
  EXPECT_EQ(0, p->attr) << "polygon flags clear";
  EXPECT_EQ(nullptr, p->chain);
  EXPECT_EQ(nullptr, p->surface);
  EXPECT_EQ(nullptr, p->plane);
  EXPECT_EQ(nullptr, p->curve);
  EXPECT_EQ(nullptr, p->edges);
  BuildDefaults.wire = 9;
  POLY* q = NewPoly();
  EXPECT_EQ(9, q->wire);
  DeletePoly(p);
  DeletePoly(q);
  EXPECT_EQ(0, LiveCounters[kCountPoly]);
}

TEST_F(NodeAlloc, NewObjectHasIdentityAndIsListedOnce) {
  OBJCT* o = NewObject();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(r == c ? 1.0 : 0.0, o->matrix.m[r][c]) << r << c;
  EXPECT_EQ(0u, o->flags);
  EXPECT_EQ(nullptr, o->libName);
  EXPECT_EQ(nullptr, o->elemName);
  EXPECT_EQ(nullptr, o->params);
  ASSERT_EQ(1, CountLinks(ObjectList));
  EXPECT_EQ(o, ObjectList->item);
  LINK* again = AddLinkUnique(&ObjectList, o);
  EXPECT_EQ(ObjectList, again);
  EXPECT_EQ(1, CountLinks(ObjectList));
  EXPECT_EQ(1, LiveCounters[kCountLink]);
  OBJCT* p = NewObject();
  EXPECT_EQ(2, CountLinks(ObjectList));
  EXPECT_EQ(p, ObjectList->item) << "newest first";
  FreeObject(o);
  FreeObject(p);
  EXPECT_EQ(nullptr, ObjectList);
  EXPECT_EQ(0, LiveCounters[kCountLink]);
}

TEST_F(NodeAlloc, BuildDefaultsHoldTheResetValues) {
  const BuildDefaultsRecord& d = BuildDefaults;
  const double reals[] = {d.floorHeight,   d.spareReal,     d.roofFitCut,    d.roofPitch,
                          d.secondAngle,   d.wallThickness, d.slabThickness, d.roofThickness,
                          d.roofHoriOffset, d.roofVertOffset};
  const double expectedReals[] = {3.0, 0.0, 1.0, 45.0, 90.0, 0.3, 0.3, 0.2, 0.8, 0.0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(expectedReals[i], reals[i]) << i;
  const int shades[] = {d.wallShade,   d.roofShade,     d.slabShade,   d.parcelShade,
                        d.objectShade, d.buildingShade, d.seventhShade};
  const int expectedShades[] = {0, 2, 4, 1, 3, 6, 7};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(expectedShades[i], shades[i]) << i;
  EXPECT_EQ(5, d.wire);
  EXPECT_EQ(0x41, d.roofFitFlags);
  EXPECT_EQ(2, d.roofFitOptions);
  EXPECT_EQ(7, d.twoBytes[0]);
  EXPECT_EQ(0, d.twoBytes[1]);
  EXPECT_EQ(0, d.buildValues[0]);
  EXPECT_EQ(0, d.buildValues[1]);
  EXPECT_EQ(1, d.floorFlag);
}

TEST_F(NodeAlloc, ElementsTakeTheCurrentDefaults) {
  BuildDefaults.floorHeight = 2.75;
  BuildDefaults.wallThickness = 0.24;
  BuildDefaults.slabThickness = 0.18;
  BuildDefaults.roofThickness = 0.12;
  BuildDefaults.roofPitch = 30;
  BuildDefaults.wallShade = 11;
  BuildDefaults.slabShade = 12;
  BuildDefaults.roofShade = 13;
  BuildDefaults.objectShade = 14;
  BuildDefaults.buildValues[0] = -2;
  BuildDefaults.buildValues[1] = 5;
  BuildDefaults.floorFlag = 0;

  BUILD* b = NewBuild();
  EXPECT_EQ(2.75, b->floorHeight);
  EXPECT_EQ(0.24, b->wallThickness);
  EXPECT_EQ(0.18, b->slabThickness);
  EXPECT_EQ(0.12, b->roofThickness);
  EXPECT_EQ(30, b->roofPitch);
  EXPECT_EQ(11, b->wallShade);
  EXPECT_EQ(12, b->slabShade);
  EXPECT_EQ(13, b->roofShade);
  EXPECT_EQ(14, b->objectShade);
  EXPECT_EQ(&CurOrigo, b->origin);
  EXPECT_EQ(nullptr, b->current);
  EXPECT_EQ(-2, b->values[0]);
  EXPECT_EQ(5, b->values[1]);
  FLOOR* f = NewFloor();
  EXPECT_EQ(2.75, f->height);
  EXPECT_EQ(0, f->flag);
  EXPECT_EQ(nullptr, f->curSlab);
  SLAB* s = NewSlab();
  WALL* w = NewWall();
  ROOF* r = NewRoof();
  EXPECT_EQ(0.18, s->thickness);
  EXPECT_EQ(0.24, w->thickness);
  EXPECT_EQ(0.12, r->thickness);
  PARCL* p = NewParcel();
  EXPECT_EQ(&CurOrigo, p->origin);
  EXPECT_EQ(nullptr, p->ref);
  FreeNodeByKind(b);
  FreeNodeByKind(f);
  FreeNodeByKind(s);
  FreeNodeByKind(w);
  FreeNodeByKind(r);
  FreeNodeByKind(p);
  EXPECT_EQ(std::vector<int32_t>(kLiveCounterCount, 0), Counters());
}

TEST_F(NodeAlloc, RecordsOutsideTheTreeStartFromTheirTemplates) {
  PLANE* pl = NewPlaneRecord();
  EXPECT_EQ(0, pl->eq.a);
  EXPECT_EQ(0, pl->eq.b);
  EXPECT_EQ(1, pl->eq.c);
  EXPECT_EQ(0, pl->eq.d);
  EXPECT_EQ(1, pl->uAxis.x);
  EXPECT_EQ(0, pl->uAxis.y);
  EXPECT_EQ(1, pl->normal.z);
  EXPECT_EQ(0, pl->normal.x);
  EXPECT_EQ(0, pl->refs);
  EXPECT_EQ(nullptr, pl->next);
  EXPECT_EQ(nullptr, pl->members);
  ORIGO* o = NewOrigo();
  EXPECT_EQ(0, o->origin.x);
  EXPECT_EQ(1, o->xAxis.x);
  EXPECT_EQ(1, o->zAxis.z);
  EXPECT_EQ(0, o->zAxis.x);
  VRTX* v = NewVrtx();
  EXPECT_EQ(1u, v->modelRefs);
  EXPECT_EQ(0u, v->undoRefs);
  EXPECT_EQ(0, v->pos.x);
  EXPECT_EQ(v, VrtxHead);
  VRTX* loose = NewVrtxLoose();
  EXPECT_EQ(1u, loose->modelRefs);
  EXPECT_FALSE(IsVrtxListed(loose));
  EXPECT_EQ(v, VrtxHead);
  EDGE* e = NewEdge();
  EXPECT_EQ(nullptr, e->point);
  EXPECT_EQ(0, e->roof);
  LINK* l = NewLink();
  EXPECT_EQ(nullptr, l->item);
  EXPECT_EQ(0, l->value);
  const int32_t expected[kLiveCounterCount] = {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
                                               0, 0, 0, 1, 0, 1, 0, 0, 1, 0};
  EXPECT_EQ(std::vector<int32_t>(expected, expected + kLiveCounterCount), Counters());
  FreePlaneMem(pl);
  FreeOrigo(o);
  ReleaseVrtx(v);
  FreeVrtxMem(loose);
  FreeEdge(e);
  FreeLink(l);
  EXPECT_EQ(std::vector<int32_t>(kLiveCounterCount, 0), Counters());
  EXPECT_EQ(nullptr, VrtxHead);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

TEST_F(NodeAlloc, AFreeBelowZeroKeepsTheBlock) {
  EDGE* e = NewEdge();
  ASSERT_EQ(blocksAtStart + 1, LiveBlocks());
  LiveCounters[kCountEdge] = 0;  // as when the record was already counted back
  EXPECT_EQ(0, FreeCounted(kCountEdge, e));
  EXPECT_EQ(-1, LiveCounters[kCountEdge]);
  EXPECT_EQ(blocksAtStart + 1, LiveBlocks()) << "never freed twice";
  LiveCounters[kCountEdge] = 1;
  EXPECT_EQ(1, FreeCounted(kCountEdge, e));
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

TEST_F(NodeAlloc, WithCheckingOffFreedRecordsAreReused) {
  int mode = AllocChecking;
  AllocChecking = 0;
  POLY* a = NewPoly();
  POLY* b = NewPoly();
  DeletePoly(a);
  POLY* c = NewPoly();
  EXPECT_EQ(a, c) << "the freed record comes back";
  EXPECT_EQ(-1, c->shade) << "with its initial values";
  LiveCounters[kCountPoly] = 0;
  FreeCounted(kCountPoly, b);  // below zero: kept, not put up for reuse
  LiveCounters[kCountPoly] = 1;
  POLY* d = NewPoly();
  EXPECT_NE(b, d);
  DeletePoly(c);
  DeletePoly(d);
  AllocChecking = mode;
}

// With checking off, freed records come back last freed first while some of the kind are still
// out; once every one is back (a model cleared), the blocks are cut again from the first, in
// the order the records were first cut, whatever order they were freed in. It runs in a child
// program of its own: a kind that ever had a record of the checking allocator is never cut
// anew, and in a program of many test files another test may have made group records so.
CHILD_SCENARIO(GroupRecordsAllBackAreCutAgainInOrder) {
  AllocChecking = 0;
  const int kRecords = 6;
  std::vector<void*> cut;
  for (int i = 0; i < kRecords; ++i) cut.push_back(AllocRecord(kCountGroup));
  const int kFreeOrder[kRecords] = {3, 0, 5, 1, 4, 2};
  for (int i = 0; i < kRecords - 1; ++i) FreeCounted(kCountGroup, cut[(size_t)kFreeOrder[i]]);
  void* again = AllocRecord(kCountGroup);
  ChildReport(again == cut[4] ? "one out: last freed back" : "one out: another back");
  FreeCounted(kCountGroup, again);
  FreeCounted(kCountGroup, cut[2]);
  ChildReport("live " + std::to_string(LiveCounters[kCountGroup]));
  std::string order = "cut again:";
  for (int i = 0; i < kRecords; ++i) {
    void* r = AllocRecord(kCountGroup);
    int at = -1;
    for (int j = 0; j < kRecords; ++j)
      if (cut[(size_t)j] == r) at = j;
    order += " " + std::to_string(at);
  }
  ChildReport(order);
}

TEST_F(NodeAlloc, WithCheckingOffAKindAllBackIsCutAgainInAddressOrder) {
  ChildResult r = RunChild("GroupRecordsAllBackAreCutAgainInOrder");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("one out: last freed back\nlive 0\ncut again: 0 1 2 3 4 5\n", r.report);
}

TEST_F(NodeAlloc, CountedBlocks) {
  void* m = AllocMem(40);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(1, LiveCounters[kCountMem]);
  FreeMem(m);
  EXPECT_EQ(0, LiveCounters[kCountMem]);
  void* t = AllocText(12);
  EXPECT_EQ(0, LiveCounters[kCountMem]) << "name texts are not counted";
  FreeBlock(t);
  FreeBlock(nullptr);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

TEST_F(NodeAlloc, AFailedCountedBlockIsReportedAndNotCounted) {
  BoxRecorder boxes({IDIGNORE});
  EXPECT_EQ(nullptr, AllocMem(SIZE_MAX));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9189", boxes.boxes[0].caption);
  EXPECT_EQ("m9170", boxes.boxes[0].text);
  EXPECT_EQ(0, LiveCounters[kCountMem]);
  EXPECT_EQ("\r\nAbortErro_:m9170 at m9189\r\n", TakeTraceText());
}

}  // namespace
