// Selection snapshots: the bytes of the stream (native addresses, low byte first; the vertex
// field of polygons selected by vertices), restoring whole elements, vertex selections and
// the pick state, streams over several chunks, empty and cut-off snapshots, and the view and
// counts a restore refreshes.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// The display's view of 640 x 480 pixels as the test keeps it: its clear and redraw rectangles,
// which a redraw of the whole view the model store asks for (cleared first or not) covers.
struct ScreenRect {
  int left, top, right, bottom;
};
int ViewWidth = 0;
int ViewHeight = 0;
ScreenRect ClearRect = {0, 0, 0, 0};
ScreenRect RedrawRect = {0, 0, 0, 0};

const size_t kRef = sizeof(void*);

std::vector<uint8_t> RefBytes(const void* node) {
  std::vector<uint8_t> out;
  uintptr_t address = (uintptr_t)node;
  for (size_t i = 0; i < kRef; ++i) out.push_back((uint8_t)(address >> (8 * i)));
  return out;
}

std::vector<uint8_t> Bytes(const SelSnapshot& s) {
  return s.data ? std::vector<uint8_t>(s.data, s.data + s.size) : std::vector<uint8_t>();
}

POLY* Ring(int n, double z) {
  POLY* p = MakePoly({});
  for (int i = 0; i < n; ++i) AppendNewVertex(p)->point->pos = Vec3{(double)i, (double)(i % 2), z};
  return p;
}

// What is selected: every node's state bits 0x12 and every cell's selected flag, in walk order.
std::string SelectionOf() {
  static std::string out;
  out.clear();
  DoAllElemPolyHoles(nullptr, [](Node* n) {
    out += std::to_string(n->state & (kStateSelected | kStateVrtxSelected));
    if (NodeKind(n) == kKindPoly) {
      out += "[";
      for (EDGE* e = static_cast<POLY*>(n)->edges; e; e = e->next)
        out += (e->flags & kEdgeSelected) ? "1" : "0";
      out += "]";
    }
    out += " ";
    return 0;
  });
  return out;
}

void SelectVertices(POLY* p, std::initializer_list<int> cells) {
  p->state |= kStateSelected | kStateVrtxSelected;
  int i = 0;
  for (EDGE* e = p->edges; e; e = e->next, ++i)
    for (int c : cells)
      if (c == i) e->flags |= kEdgeSelected;
}

// ModelHead - s [sp] - w [a, b {hole h}]; CnstrHead - k [k1].
class Snapshot : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    s = NewSlab();
    w = NewWall();
    k = NewCnstr();
    sp = Ring(4, 0);
    a = Ring(10, 1);
    b = Ring(3, 2);
    h = Ring(3, 2);
    k1 = Ring(2, 3);
    h->attr = kPolyHole;
    AdoptPolys(b, h);
    AdoptPolys(s, sp);
    AdoptPolys(w, static_cast<POLY*>(Chain({a, b})));
    AdoptPolys(k, k1);
    LinkChild(s, w);
    LinkChild(&ModelHead, s);
    LinkChild(&CnstrHead, k);
    ModelHooks.panelItemState = [](int id) { return id == kItemSelectionShown ? 1 : 0; };
    ModelHooks.redrawView = [](int clear) {
      if (clear) ClearRect = ScreenRect{0, 0, ViewWidth, ViewHeight};
      RedrawRect = ScreenRect{0, 0, ViewWidth, ViewHeight};
    };
    ViewWidth = 640;
    ViewHeight = 480;
    ClearRect = RedrawRect = ScreenRect{0, 0, 0, 0};
  }
  void TearDown() override {
    FreeSelSnapshot(&snap);
    ModelTest::TearDown();
  }
  SLAB* s;
  WALL* w;
  CNSTR* k;
  POLY *sp, *a, *b, *h, *k1;
  SelSnapshot snap = {};
};

TEST_F(Snapshot, AWholeElementIsOneReference) {
  w->state = kStateSelected;
  a->state = b->state = h->state = kStateSelected;
  std::string selected = SelectionOf();
  TakeSelSnapshot(&snap);
  EXPECT_EQ(RefBytes(w), Bytes(snap)) << "nothing below a selected element is written";
  EXPECT_EQ((int32_t)kRef, snap.size);
  DoAllElemPolyHoles(nullptr, [](Node* n) {
    n->state = 0;
    return 0;
  });
  RestoreSelSnapshot(&snap);
  EXPECT_EQ(selected, SelectionOf()) << "every polygon below the element is selected again";
}

TEST_F(Snapshot, PolygonsSelectedByVertices) {
  SelectVertices(a, {0, 4, 9});
  sp->state = kStateSelected;
  h->state = kStateSelected;
  TakeSelSnapshot(&snap);
  std::vector<uint8_t> expected = RefBytes(sp);
  expected.push_back(0);
  std::vector<uint8_t> ofA = RefBytes(a);
  expected.insert(expected.end(), ofA.begin(), ofA.end());
  for (uint8_t byte : {0x80, 0x0A, 0x88, 0x40}) expected.push_back(byte);
  std::vector<uint8_t> ofH = RefBytes(h);
  expected.insert(expected.end(), ofH.begin(), ofH.end());
  expected.push_back(0);
  EXPECT_EQ(expected, Bytes(snap));
  DoAllElemPolyHoles(nullptr, [](Node* n) {
    n->state = kStateSelected;
    return 0;
  });
  for (EDGE* e = b->edges; e; e = e->next) e->flags = kEdgeSelected;
  b->state |= kStateVrtxSelected;
  RestoreSelSnapshot(&snap);
  EXPECT_EQ(kStateSelected | kStateVrtxSelected, a->state);
  std::string cells;
  for (EDGE* e = a->edges; e; e = e->next) cells += (e->flags & kEdgeSelected) ? "1" : "0";
  EXPECT_EQ("1000100001", cells);
  EXPECT_EQ(kStateSelected, sp->state);
  EXPECT_EQ(kStateSelected, h->state);
  EXPECT_EQ(0, b->state) << "everything else deselected, vertex selections too";
  for (EDGE* e = b->edges; e; e = e->next) EXPECT_EQ(0, e->flags);
  EXPECT_EQ(0, w->state);
  EXPECT_EQ(0, k1->state);
}

TEST_F(Snapshot, VertexCountsAboveOneByteAndShortLists) {
  POLY* big = Ring(300, 5);
  AdoptPolys(w, big);
  SelectVertices(big, {0, 299});
  TakeSelSnapshot(&snap);
  ASSERT_EQ((int32_t)(kRef + 2 + 38), snap.size);
  EXPECT_EQ(0x81, snap.data[kRef]);
  EXPECT_EQ(0x2C, snap.data[kRef + 1]);
  EXPECT_EQ(0x80, snap.data[kRef + 2]);
  EXPECT_EQ(0x10, snap.data[kRef + 2 + 37]) << "cell 299: bit 3 of byte 37";
  FreeSelSnapshot(&snap);
  big->state = 0;
  for (EDGE* e = big->edges; e; e = e->next) e->flags = 0;
  // a count larger than the list: the missing cells are written as 0 and skipped on reading
  SelectVertices(b, {2});
  b->count = 12;
  TakeSelSnapshot(&snap);
  big->state = kStateSelected;
  RestoreSelSnapshot(&snap);
  b->count = 3;
  EXPECT_EQ(0, big->state);
  EXPECT_EQ(kStateSelected | kStateVrtxSelected, b->state);
  EXPECT_EQ(kEdgeSelected, b->edges->next->next->flags);
  std::vector<uint8_t> bytes = Bytes(snap);
  std::vector<uint8_t> ofB = RefBytes(b);
  std::vector<uint8_t> tail(bytes.end() - (kRef + 4), bytes.end());
  ofB.insert(ofB.end(), {0x80, 12, 0x20, 0x00});
  EXPECT_EQ(ofB, tail);
}

TEST_F(Snapshot, ManyChunksRestoreExactly) {
  std::vector<POLY*> many;
  for (int i = 0; i < 300; ++i) {
    POLY* p = Ring(3 + i % 17, 10 + i);
    many.push_back(p);
    if (i % 3 == 0) p->state = kStateSelected;
    if (i % 3 == 1) SelectVertices(p, {0, 2, i % 17});
  }
  Node* chain = many[0];
  for (size_t i = 1; i < many.size(); ++i) many[i - 1]->link = many[i];
  AdoptPolys(w, static_cast<POLY*>(chain));
  std::string selected = SelectionOf();
  TakeSelSnapshot(&snap);
  EXPECT_GT(snap.size, 2 * kSnapshotChunkSize) << "the stream spans three chunks";
  EXPECT_EQ(blocksAtStart + 1, LiveBlocks() - LiveCounters[kCountVrtx] - LiveCounters[kCountEdge] -
                                   LiveCounters[kCountPoly] - LiveCounters[kCountSlab] -
                                   LiveCounters[kCountWall] - LiveCounters[kCountCnstr])
      << "one block left: the chunks are freed";
  for (POLY* p : many) {
    p->state = kStateSelected;
    for (EDGE* e = p->edges; e; e = e->next) e->flags = 0;
  }
  RestoreSelSnapshot(&snap);
  EXPECT_EQ(selected, SelectionOf());
}

TEST_F(Snapshot, AnEmptySelection) {
  TakeSelSnapshot(&snap);
  EXPECT_EQ(0, snap.size);
  EXPECT_EQ(nullptr, snap.data);
  SelectVertices(a, {1});
  w->state = kStateSelected;
  k->state = kStateSelected;
  RestoreSelSnapshot(&snap);
  EXPECT_EQ(0, a->state);
  EXPECT_EQ(0, a->edges->next->flags);
  EXPECT_EQ(0, w->state);
  EXPECT_EQ(0, k->state);
}

TEST_F(Snapshot, TakenChangedRestored) {
  SelectVertices(a, {1, 2});
  h->state = kStateSelected;
  k->state = k1->state = kStateSelected;  // a constructor element
  SelNode = a;
  SelPoly = a;
  SelEdge = a->edges->next;
  SelPoint = a->edges->next->point;
  std::string selected = SelectionOf();
  TakeSelSnapshot(&snap);
  EXPECT_EQ(a, snap.pickNode);
  EXPECT_EQ(a, snap.pickPoly);
  EXPECT_EQ(a->edges->next, snap.pickEdge);
  EXPECT_EQ(a->edges->next->point, snap.pickPoint);
  // the selection changes
  DoAllElemPolyHoles(nullptr, [](Node* n) {
    n->state ^= kStateSelected;
    return 0;
  });
  SelectVertices(b, {0});
  ClearPickState();
  SetSelDirty();
  EXPECT_EQ(2, CountSelAll()) << "sp wholly, b by a vertex";
  RestoreSelSnapshot(&snap);
  EXPECT_EQ(selected, SelectionOf());
  EXPECT_EQ(a, SelNode);
  EXPECT_EQ(a, SelPoly);
  EXPECT_EQ(a->edges->next, SelEdge);
  EXPECT_EQ(a->edges->next->point, SelPoint);
  EXPECT_EQ(3, CountSelAll()) << "the counts are dirty after a restore";
  for (const ScreenRect* r : {&ClearRect, &RedrawRect}) {
    EXPECT_EQ(0, r->left);
    EXPECT_EQ(0, r->top);
    EXPECT_EQ(640, r->right);
    EXPECT_EQ(480, r->bottom);
  }
}

TEST_F(Snapshot, APickWithoutPolygonRestoresNoEdgeOrPoint) {
  SelNode = w;
  SelEdge = a->edges;
  SelPoint = a->edges->point;
  TakeSelSnapshot(&snap);
  ClearPickState();
  RestoreSelSnapshot(&snap);
  EXPECT_EQ(w, SelNode);
  EXPECT_EQ(nullptr, SelPoly);
  EXPECT_EQ(nullptr, SelEdge);
  EXPECT_EQ(nullptr, SelPoint);
}

TEST_F(Snapshot, StreamsWithoutDataOrCutShort) {
  SelectVertices(a, {0, 4, 9});
  b->state = kStateSelected;
  TakeSelSnapshot(&snap);
  // without a block (the writer ran out of memory) nothing is selected, the pick comes back
  SelSnapshot lost = snap;
  lost.data = nullptr;
  lost.pickNode = w;
  RestoreSelSnapshot(&lost);
  EXPECT_EQ(0, a->state);
  EXPECT_EQ(0, b->state);
  EXPECT_EQ(w, SelNode);
  // a stream that ends inside the vertex bits: what was read stays, the rest is not read
  SelSnapshot cut = snap;
  cut.size = (int32_t)(kRef + 3);
  RestoreSelSnapshot(&cut);
  EXPECT_EQ(kStateSelected | kStateVrtxSelected, a->state);
  std::string cells;
  for (EDGE* e = a->edges; e; e = e->next) cells += (e->flags & kEdgeSelected) ? "1" : "0";
  EXPECT_EQ("1000100000", cells);
  EXPECT_EQ(0, b->state);
  // fewer bytes than a reference: nothing
  cut.size = (int32_t)(kRef - 1);
  RestoreSelSnapshot(&cut);
  EXPECT_EQ(0, a->state);
}

}  // namespace
