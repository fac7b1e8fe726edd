// Coplanar cut-out, union and difference: unions and differences of crossing outlines measured
// by area on flat and slanted planes, the cut-out of MergeTwoPolys with the target's holes
// merged, kept, filled or dropped, its refusals, and MergeWithOverlapping on the polygons of
// an element; every case checks closed, counted outlines, the winding, the views brought back
// and that the counters return to where they were.
#include "tests/geometry/coplanar_support.h"

#include "interaction/interaction.h"

using namespace model_test;
using namespace coplanar_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new coplanar_test::Environment);

class CoplanarCutout : public CoplanarTest {};

std::vector<Vec3> Positions(const POLY* p) {
  std::vector<Vec3> out;
  for (const EDGE* e = p->edges; e; e = e->next) out.push_back(e->point->pos);
  return out;
}

bool SamePositions(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!Near(a[i], b[i], 0)) return false;
  return true;
}

// Views brought back: the projected field holds the view's projection again.
std::string ViewFaults(const POLY* p) {
  std::string faults;
  if (p->viewStamp != ViewGeneration) faults += "stale polygon stamp; ";
  for (const EDGE* e = p->edges; e; e = e->next)
    // the lowest bit of a screen x is the near flag: equal up to that bit
    if (!Near(e->point->proj, e->point->pos, 1e-12)) faults += "working coordinates left; ";
  return faults;
}

// ---- union and difference --------------------------------------------------------------------

// A cutter over the target [0, 4] x [0, 4] from below up to the given height, covering both
// bottom corners, with a notch up from its bottom side: x in [1.5, 2.5], up to y = 2.
std::vector<P2> NotchedCutter(double top) {
  return {{-1, -1}, {1.5, -1}, {1.5, 2}, {2.5, 2}, {2.5, -1}, {5, -1}, {5, top}, {-1, top}};
}

struct Pair {
  const char* name;
  std::vector<P2> a, b;
  double areaA, areaB, common;
  int unionLoops;   // the outer loop and its islands
  int differences;  // parts of b without a
};

std::vector<Pair> CrossingPairs() {
  return {
      {"overlapping squares", Rect(0, 0, 2, 2), Rect(1, 1, 3, 3), 4, 4, 1, 1, 1},
      {"plus sign", Rect(0, 1, 3, 2), Rect(1, 0, 2, 3), 3, 3, 1, 1, 2},
      {"collinear sides", Rect(0, 0, 2, 2), Rect(0, 1, 2, 3), 4, 4, 2, 1, 1},
      {"shared corner, edge leaving it", Rect(0, 0, 2, 2), Rect(0, 0, 1, 3), 4, 3, 2, 1, 1},
      {"vertex on an edge", Rect(0, 0, 2, 2), {{1, 0}, {3, -1}, {3, 1}}, 4, 2, 0.25, 1, 1},
      {"triangle over a corner", {{1, 1}, {5, 1}, {1, 5}}, Rect(0, 0, 4, 4), 8, 16, 7, 1, 2},
      {"ring closed by a bar", {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 2}, {2, 2}, {2, 1}, {0, 1}},
       Rect(-1, 0.5, 1, 2.5), 7, 4, 1, 2, 1},
      // b's piece inside a's notch holds none of b's corners
      {"notch piece without a corner of its own", NotchedCutter(3), Rect(0, 0, 4, 4), 21, 16, 10,
       1, 2},
  };
}

TEST_F(CoplanarCutout, UnionsOfCrossingOutlines) {
  for (const PlaneFrame& f : PlaneFrames()) {
    for (const Pair& c : CrossingPairs()) {
      SCOPED_TRACE(std::string(f.name) + ": " + c.name);
      POLY* a = MakeOn(f, c.a);
      POLY* b = MakeOn(f, c.b);
      ASSERT_NEAR(c.areaA, fabs(SignedArea(a, f)), 1e-9);
      ASSERT_NEAR(c.areaB, fabs(SignedArea(b, f)), 1e-9);
      ProjectPolyToFrame(a, a->plane);
      ProjectPolyToFrame(b, a->plane);
      ASSERT_GT(IntersectPolys(a, b), 0);
      POLY* u = UnionPolys(a, b);
      ASSERT_NE(nullptr, u);
      EXPECT_EQ(c.unionLoops, ChainLength(u));
      double area = fabs(SignedArea(u, f));
      for (Node* n = u->link; n; n = n->link) area -= fabs(SignedArea(static_cast<POLY*>(n), f));
      EXPECT_NEAR(c.areaA + c.areaB - c.common, area, 1e-9);
      for (Node* n = u->link; n; n = n->link)
        EXPECT_LT(fabs(SignedArea(static_cast<POLY*>(n), f)), fabs(SignedArea(u, f)))
            << "the outer loop comes first";
      for (Node* n = u; n; n = n->link) {
        POLY* loop = static_cast<POLY*>(n);
        EXPECT_EQ(kPolyClosed, loop->attr);
        EXPECT_EQ(a->plane, loop->plane);
        EXPECT_EQ("", ListFaults(loop));
      }
      EXPECT_EQ("", ReferenceFaults());
      DeletePoly(u);
      RemoveIntersectionVrtx(a);
      RemoveIntersectionVrtx(b);
      EXPECT_EQ("", ListFaults(a));
      EXPECT_EQ("", ListFaults(b));
      EXPECT_EQ(c.a.size(), (size_t)a->count);
      EXPECT_EQ(c.b.size(), (size_t)b->count);
      DeletePoly(a);
      DeletePoly(b);
      ExpectNothingLeft();
    }
  }
}

TEST_F(CoplanarCutout, DifferencesOfCrossingOutlines) {
  for (const PlaneFrame& f : PlaneFrames()) {
    for (const Pair& c : CrossingPairs()) {
      SCOPED_TRACE(std::string(f.name) + ": " + c.name);
      POLY* a = MakeOn(f, c.a);
      POLY* b = MakeOn(f, c.b);
      b->shade = 17;
      ProjectPolyToFrame(a, a->plane);
      ProjectPolyToFrame(b, a->plane);
      ASSERT_GT(IntersectPolys(b, a), 0);
      POLY* s = SubtractPolys(b, a);
      ASSERT_NE(nullptr, s);
      EXPECT_EQ(c.differences, ChainLength(s));
      double area = 0;
      for (Node* n = s; n; n = n->link) {
        POLY* part = static_cast<POLY*>(n);
        area += fabs(SignedArea(part, f));
        EXPECT_EQ(kPolyClosed, part->attr);
        EXPECT_EQ(17, part->shade);
        EXPECT_EQ("", ListFaults(part));
        // the parts run the way the target does
        EXPECT_GT(SignedArea(part, f) * SignedArea(b, f), 0);
      }
      EXPECT_NEAR(c.areaB - c.common, area, 1e-9);
      DeletePoly(s);
      RemoveIntersectionVrtx(a);
      RemoveIntersectionVrtx(b);
      DeletePoly(a);
      DeletePoly(b);
      ExpectNothingLeft();
    }
  }
}

TEST_F(CoplanarCutout, TracersFailOnAVisitedNode) {
  const PlaneFrame f = PlaneFrames()[0];
  POLY* a = MakeOn(f, Rect(0, 0, 2, 2));
  POLY* b = MakeOn(f, Rect(1, 1, 3, 3));
  ProjectPolyToFrame(a, a->plane);
  ProjectPolyToFrame(b, a->plane);
  ASSERT_EQ(2, IntersectPolys(a, b));
  CloseVrtxRing(a);
  CloseVrtxRing(b);
  for (EDGE* e = b->edges->next; e != b->edges; e = e->next)
    if (e->flags & kEdgeCrossing) e->flags |= kEdgeMark;
  EXPECT_EQ(nullptr, TraceUnion(a->edges, a, b));
  EXPECT_EQ(nullptr, TraceDifference(a->edges, a, b));
  OpenVrtxRing(a);
  OpenVrtxRing(b);
  EXPECT_EQ(nullptr, UnionPolys(nullptr, b));
  RemoveIntersectionVrtx(a);
  RemoveIntersectionVrtx(b);
  DeletePoly(a);
  DeletePoly(b);
  ExpectNothingLeft();
}

// ---- cutting out -----------------------------------------------------------------------------

struct Cut {
  const char* name;
  std::vector<P2> cutter;
  std::vector<std::vector<P2>> holes;  // of the target [0, 4] x [0, 4]
  bool changes;
  int parts;
  std::vector<int> holesPerPart;
  double area;  // covered by the result
};

std::vector<Cut> Cuts() {
  return {
      {"cutter inside", Rect(1, 1, 2, 2), {}, true, 1, {1}, 15},
      {"notch across a side", Rect(3, 1, 5, 2), {}, true, 1, {0}, 15},
      {"corner notch", Rect(-1, -1, 2, 2), {}, true, 1, {0}, 12},
      {"corner notch sharing the corner", Rect(0, 0, 2, 2), {}, true, 1, {0}, 12},
      {"overlap along whole sides", Rect(0, 2, 4, 6), {}, true, 1, {0}, 8},
      {"triangle over a corner", {{1, 1}, {5, 1}, {1, 5}}, {}, true, 2, {0, 0}, 9},
      {"band with a hole on each side and one inside it",
       Rect(-1, 1.5, 5, 2.5),
       {Rect(0.5, 0.5, 1, 1), Rect(2, 1.75, 3, 2.25), Rect(3, 3, 3.5, 3.5)},
       true, 2, {1, 1}, 16 - 4 - 0.25 - 0.25},
      {"overlapping a hole", Rect(1.5, 1.5, 3, 3), {Rect(1, 1, 2, 2)}, true, 1, {1}, 13},
      {"beside a hole, sharing its side", Rect(2, 1, 3, 2), {Rect(1, 1, 2, 2)}, true, 1, {1}, 14},
      {"overlapping a hole along its sides", Rect(1.5, 1, 2.5, 2), {Rect(1, 1, 2, 2)}, true, 1,
       {1}, 14.5},
      {"notch reaching into a hole", Rect(1.5, 1.5, 5, 1.8), {Rect(1, 1, 2, 2)}, true, 1, {0},
       16 - 1 - 0.6},
      {"equal to a hole", Rect(1, 1, 2, 2), {Rect(1, 1, 2, 2)}, true, 1, {0}, 16},
      {"covering a hole", Rect(0.5, 0.5, 2.5, 2.5), {Rect(1, 1, 2, 2)}, true, 1, {1}, 12},
      {"inside a hole", Rect(1.5, 1.5, 2, 2), {Rect(1, 1, 3, 3)}, false, 0, {}, 0},
      {"inside a hole, touching it", Rect(1, 1.5, 2, 2), {Rect(1, 1, 3, 3)}, false, 0, {}, 0},
      {"target within the cutter", Rect(-1, -1, 5, 5), {}, false, 0, {}, 0},
      {"equal to the target", Rect(0, 0, 4, 4), {}, false, 0, {}, 0},
      {"touching a side from outside", Rect(4, 0, 5, 4), {}, false, 0, {}, 0},
      {"apart", Rect(6, 0, 7, 1), {}, false, 0, {}, 0},
      {"notch piece without a corner of the target", NotchedCutter(3), {}, true, 2, {0, 0}, 6},
      {"every corner covered, a notch piece left", NotchedCutter(5), {}, true, 1, {0}, 2},
      {"every corner covered, a notch piece left beside a hole", NotchedCutter(5),
       {Rect(3, 3, 3.5, 3.5)}, true, 1, {0}, 2},
  };
}

TEST_F(CoplanarCutout, CuttingOutOfATarget) {
  for (const PlaneFrame& f : PlaneFrames()) {
    for (const Cut& c : Cuts()) {
      SCOPED_TRACE(std::string(f.name) + ": " + c.name);
      POLY* b = TargetWithHoles(f, c.holes);
      POLY* a = MakeOn(f, c.cutter);
      a->state = kStateActive | kStateSelected;
      UpdatePolyView(a);
      std::vector<Vec3> aWas = Positions(a), bWas = Positions(b);
      uint8_t bWinding = b->attr & (kPolyWindingA | kPolyWindingB);
      ASSERT_NE(0, bWinding);
      std::vector<int32_t> before = Counters();
      int blocksBefore = LiveBlocks();

      POLY* r = MergeTwoPolys(a, b);

      EXPECT_TRUE(SamePositions(aWas, Positions(a)));
      EXPECT_TRUE(SamePositions(bWas, Positions(b)));
      EXPECT_EQ(ChainLength(b->chain), (int)c.holes.size());
      EXPECT_EQ("", ViewFaults(a));
      EXPECT_EQ("", ViewFaults(b));
      for (Node* h = b->chain; h; h = IsLastSibling(h) ? nullptr : h->link)
        EXPECT_EQ("", ViewFaults(static_cast<POLY*>(h))) << "the target's holes";
      EXPECT_EQ("", ListFaults(a));
      EXPECT_EQ("", ListFaults(b));
      if (!c.changes) {
        EXPECT_EQ(nullptr, r);
        DeletePoly(r);
        EXPECT_EQ(before, Counters());
      } else {
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(c.parts, ChainLength(r));
        EXPECT_NEAR(c.area, ChainArea(r, f), 1e-9);
        int i = 0;
        for (Node* n = r; n; n = n->link, ++i) {
          POLY* p = static_cast<POLY*>(n);
          SCOPED_TRACE(i);
          EXPECT_EQ(b->plane, p->plane);
          EXPECT_NE(0, p->attr & kPolyClosed);
          EXPECT_EQ(bWinding, p->attr & (kPolyWindingA | kPolyWindingB));
          EXPECT_EQ("", ListFaults(p));
          EXPECT_EQ("", ViewFaults(p));
          if (i < (int)c.holesPerPart.size()) {
            EXPECT_EQ(c.holesPerPart[i], ChainLength(p->chain));
          }
          for (Node* h = p->chain; h; h = IsLastSibling(h) ? nullptr : h->link) {
            POLY* hole = static_cast<POLY*>(h);
            EXPECT_EQ(0x18, hole->attr & 0x18);
            EXPECT_EQ(b->plane, hole->plane);
            EXPECT_EQ("", ListFaults(hole));
            EXPECT_EQ("", ViewFaults(hole));
            EXPECT_EQ(IsLastSibling(h), h->link == p);
          }
        }
        EXPECT_EQ("", ReferenceFaults());
        DeletePoly(r);
        EXPECT_EQ(before, Counters()) << "every working copy is deleted";
        EXPECT_EQ(blocksBefore, LiveBlocks());
      }
      DeletePoly(a);
      DeletePoly(b);
      ExpectNothingLeft();
    }
  }
}

TEST_F(CoplanarCutout, CutterInsideGivesAHoleWithTheCuttersState) {
  const PlaneFrame f = PlaneFrames()[1];
  POLY* b = TargetWithHoles(f, {});
  POLY* a = MakeOn(f, Rect(1, 1, 2, 2));
  a->state = kStateActive | kStateSelected;
  POLY* r = MergeTwoPolys(a, b);
  ASSERT_NE(nullptr, r);
  ASSERT_EQ(1, ChainLength(r->chain));
  POLY* hole = r->chain;
  EXPECT_EQ(kPolyHole | kPolyCnstr, hole->attr & (kPolyHole | kPolyCnstr));
  EXPECT_EQ(kStateActive | kStateSelected, hole->state & (kStateActive | kStateSelected));
  EXPECT_TRUE(SamePositions(Positions(b), Positions(r)) ||
              fabs(SignedArea(r, f)) == fabs(SignedArea(b, f)));
  DeletePoly(r);
  DeletePoly(a);
  DeletePoly(b);
  ExpectNothingLeft();
}

TEST_F(CoplanarCutout, RefusedCutters) {
  const PlaneFrame f = PlaneFrames()[0];
  POLY* b = TargetWithHoles(f, {Rect(1, 1, 2, 2)});
  POLY* open = MakeOn(f, Rect(1, 1, 3, 3));
  open->attr &= (uint8_t)~kPolyClosed;
  PlaneFrame other = f;
  other.origin.z = 1;
  POLY* elsewhere = MakeOn(other, Rect(1, 1, 3, 3));
  POLY* hyper = MakeOn(f, Rect(1, 1, 3, 3));
  InsertToPlane(hyper, HyperPlane, 0);
  std::vector<int32_t> before = Counters();
  EXPECT_EQ(nullptr, MergeTwoPolys(open, b));
  EXPECT_EQ(nullptr, MergeTwoPolys(elsewhere, b));
  EXPECT_EQ(nullptr, MergeTwoPolys(hyper, b));
  EXPECT_EQ(nullptr, MergeTwoPolys(nullptr, b));
  EXPECT_EQ(nullptr, MergeTwoPolys(open, nullptr));
  EXPECT_EQ(before, Counters());
  // the target's own hole as the cutter: a copy of the target with its holes
  POLY* r = MergeTwoPolys(b->chain, b);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(1, ChainLength(r->chain));
  EXPECT_NEAR(15, CoveredArea(r, f), 1e-9);
  DeletePoly(r);
  for (POLY* p : {open, elsewhere, hyper, b}) DeletePoly(p);
  ExpectNothingLeft();
}

// ---- the cut in the model ----------------------------------------------------------------------

class MergeInModel : public CoplanarCutout {
 protected:
  void SetUp() override {
    CoplanarCutout::SetUp();
    slab = NewSlab();
    LinkChild(&ModelHead, slab);
  }
  void TearDown() override {
    if (slab->chain) DeletePoly(slab->chain);
    slab->chain = nullptr;
    UnlinkChild(&ModelHead, slab);
    FreeSlab(slab);
    FreeLinkList(&DepthListHead);
    SetActive(nullptr);
    CoplanarCutout::TearDown();
  }
  POLY* Member(const std::vector<P2>& points) {
    POLY* p = MakeOn(PlaneFrames()[1], points);
    AdoptPolys(slab, p);
    UpdatePolyView(p);
    return p;
  }
  std::vector<POLY*> Polys() {
    std::vector<POLY*> out;
    for (Node* n = slab->chain; n; n = IsLastSibling(n) ? nullptr : n->link)
      out.push_back(static_cast<POLY*>(n));
    return out;
  }
  SLAB* slab = nullptr;
};

TEST_F(MergeInModel, CutsEveryOverlappingPolygonOfThePlane) {
  POLY* left = Member(Rect(0, 0, 4, 4));
  POLY* right = Member(Rect(4, 0, 8, 4));
  POLY* distant = Member(Rect(20, 0, 24, 4));
  POLY* cutter = MakeOn(PlaneFrames()[1], Rect(3, 1, 5, 3));
  UpdatePolyView(cutter);
  const PlaneFrame f = PlaneFrames()[1];
  EXPECT_EQ(2, MergeWithOverlapping(cutter, nullptr));
  std::vector<POLY*> polys = Polys();
  ASSERT_EQ(3u, polys.size());
  double area = 0;
  for (POLY* p : polys) {
    EXPECT_NE(left, p);
    EXPECT_NE(right, p);
    EXPECT_EQ(slab, GetFather(p));
    if (p != distant) {
      EXPECT_TRUE(FindLink(DepthListHead, p));
    }
    area += CoveredArea(p, f);
  }
  EXPECT_EQ(distant, polys[2]);
  EXPECT_NEAR(48 - 4, area, 1e-9);
  EXPECT_EQ("", ReferenceFaults());
  EXPECT_EQ(0, MergeWithOverlapping(cutter, nullptr)) << "nothing overlaps any more";
  DeletePoly(cutter);
}

TEST_F(MergeInModel, CutsOneTargetAndRefusesTheOthers) {
  POLY* target = Member(Rect(0, 0, 4, 4));
  POLY* cutter = MakeOn(PlaneFrames()[1], Rect(1, 1, 2, 2));
  cutter->state = kStateActive;
  UpdatePolyView(cutter);
  EXPECT_EQ(0, MergeWithOverlapping(cutter, cutter));
  POLY* loose = MakeOn(PlaneFrames()[1], Rect(0, 0, 4, 4));
  EXPECT_EQ(0, MergeWithOverlapping(cutter, loose)) << "without a father it is not cuttable";
  cutter->attr |= kPolyOwnHyperPlane;
  EXPECT_EQ(0, MergeWithOverlapping(cutter, target));
  cutter->attr &= (uint8_t)~kPolyOwnHyperPlane;
  EXPECT_EQ(target, slab->chain);
  EXPECT_EQ(1, MergeWithOverlapping(cutter, target));
  std::vector<POLY*> polys = Polys();
  ASSERT_EQ(1u, polys.size());
  EXPECT_EQ(1, ChainLength(polys[0]->chain));
  EXPECT_EQ(polys[0]->chain, static_cast<POLY*>(CurPoly)) << "the active hole joins the list";
  EXPECT_NEAR(15, CoveredArea(polys[0], PlaneFrames()[1]), 1e-9);
  DeletePoly(loose);
  DeletePoly(cutter);
}

TEST_F(MergeInModel, TheReplacementIsRecordedForUndo) {
  Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0, nullptr, nullptr, 0};
  const PlaneFrame f = PlaneFrames()[1];
  POLY* target = Member(Rect(0, 0, 4, 4));
  POLY* cutter = MakeOn(f, Rect(3, 1, 5, 3));
  UpdatePolyView(cutter);
  EXPECT_EQ(1, MergeWithOverlapping(cutter, target));
  CloseUndoStep();
  ASSERT_NE(nullptr, Undo.undoChain);
  EXPECT_EQ(kUndoReplaced, UndoKind(Undo.undoChain));
  ASSERT_EQ(1u, Polys().size());
  EXPECT_NEAR(14, CoveredArea(Polys()[0], f), 1e-9);
  UndoStep();
  ASSERT_EQ(1u, Polys().size());
  EXPECT_EQ(target, Polys()[0]) << "the target comes back";
  EXPECT_NEAR(16, CoveredArea(target, f), 1e-9);
  ClearUndoRedo();
  Undo.recording = 0;
  DeletePoly(cutter);
}

TEST_F(MergeInModel, CuttablePolygons) {
  BoxRecorder boxes;
  POLY* p = Member(Rect(0, 0, 1, 1));
  struct Case {
    uint8_t attr;
    bool cuttable;
  } cases[] = {{kPolyClosed, true},
               {0, false},
               {kPolyClosed | kPolyHole, false},
               {kPolyClosed | kPolyOwnHyperPlane, false},
               {kPolyClosed | kPolyCnstr, false},
               {kPolyClosed | kPolyWindingB | kPolyFlipped, true}};
  for (const Case& c : cases) {
    p->attr = c.attr;
    EXPECT_EQ(c.cuttable ? 1 : 0, IsCuttablePoly(p)) << (int)c.attr;
  }
  struct Owner {
    Node* node;
    bool cuttable;
  } owners[] = {{NewParcel(), true}, {NewWall(), true},   {NewRoof(), true},
                {NewObject(), true}, {NewCnstr(), false}, {NewTerrain(), false}};
  for (const Owner& o : owners) {
    POLY* q = MakeOn(PlaneFrames()[1], Rect(0, 0, 1, 1));
    EXPECT_EQ(0, IsCuttablePoly(q)) << "a loose polygon";
    AdoptPolys(o.node, q);
    EXPECT_EQ(o.cuttable ? 1 : 0, IsCuttablePoly(q)) << KindTag(NodeKind(o.node));
    RemovePoly(q);  // the owner left empty goes with it
  }
  EXPECT_EQ(0, IsCuttablePoly(nullptr));
  EXPECT_EQ(0, IsCuttablePoly(slab)) << "not a polygon";
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
