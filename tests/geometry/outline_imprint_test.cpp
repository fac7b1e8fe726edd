// Outline imprint on faces: the target frame and its inverse, points against outlines, one cut
// of a piece along an outline (crossing and notch), and whole imprints of outlines on two
// neighbouring faces on flat, slanted and steep planes, with every piece closed, on its
// target's plane, wound like its target, the areas adding up, the targets left as they were
// and the counters back where they were once the pieces are freed.
#include "tests/geometry/coplanar_support.h"

#include "interaction/interaction.h"

#include <algorithm>

using namespace model_test;
using namespace coplanar_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new coplanar_test::Environment);

class OutlineImprint : public CoplanarTest {};

// A working piece in the frame: closed, on the private plane z = 0.
POLY* FramePiece(const std::vector<P2>& points) {
  POLY* p = NewPoly();
  for (const P2& q : points) AppendNewVertex(p)->point->pos = Vec3{q.u, q.v, 0};
  p->attr = kPolyClosed;
  PlaneEq z = {0, 0, 1, 0};
  SetPrivatePlane(p, &z);
  return p;
}

double FrameArea(const POLY* p) {
  double a = 0;
  for (const EDGE* e = p->edges; e; e = e->next) {
    const EDGE* n = e->next ? e->next : p->edges;
    a += e->point->pos.x * n->point->pos.y - n->point->pos.x * e->point->pos.y;
  }
  return a / 2;
}

std::vector<Vec3> Positions(const POLY* p) {
  std::vector<Vec3> out;
  for (const EDGE* e = p->edges; e; e = e->next) out.push_back(e->point->pos);
  return out;
}

void FreeWorkPiece(POLY* p) {
  if (!p) return;
  for (Node* h = p->chain; h;) {
    Node* next = IsLastSibling(h) ? nullptr : h->link;
    h->link = nullptr;
    h->kind &= (uint16_t)~kLastSibling;
    FreePolyNext(static_cast<POLY*>(h));
    h = next;
  }
  p->chain = nullptr;
  FreePolyNext(p);
}

TEST_F(OutlineImprint, FrameMapsPlanePointsToTheFloorAndBack) {
  const double r = sqrt(0.5);
  const PlaneEq planes[] = {{0, 0, 1, -2.5}, {r, 0, r, -1}, {0.6, 0.8, 0, 3}, {0, 0, -1, 4}};
  for (const PlaneEq& eq : planes) {
    Vec3 n = {eq.a, eq.b, eq.c};
    Vec3 o;
    VecScale(&o, &n, -eq.d);
    // points of the plane: the origin moved along two directions within it
    Vec3 t1 = {eq.b, -eq.a, 0};
    if (VecLength(&t1) < 1e-9) t1 = Vec3{1, 0, 0};
    VecNormalize(&t1, &t1);
    Vec3 t2;
    VecCross(&t2, &n, &t1);
    for (double s : {-3.0, 0.0, 1.5}) {
      Vec3 p = {o.x + s * t1.x + 2 * t2.x, o.y + s * t1.y + 2 * t2.y, o.z + s * t1.z + 2 * t2.z};
      Vec3 f, back;
      ToTargetFrame(&p, &eq, &f);
      EXPECT_EQ(0, f.z);
      FromTargetFrame(&f, &eq, &back);
      EXPECT_TRUE(Near(p, back, 1e-12)) << eq.a << " " << eq.c;
    }
  }
  // the horizontal frame keeps x and y; the sloped one measures lengths as they are
  Vec3 p = {3, -4, 2.5}, f;
  PlaneEq flat = {0, 0, 1, -2.5};
  ToTargetFrame(&p, &flat, &f);
  EXPECT_TRUE(Near(Vec3{3, -4, 0}, f, 0));
  PlaneEq slope = planes[1];
  Vec3 a = {1, 0, 0}, b = {1 - r * 3, 0, r * 3}, fa, fb;
  ToTargetFrame(&a, &slope, &fa);
  ToTargetFrame(&b, &slope, &fb);
  EXPECT_NEAR(3, Distance2D(&fa, &fb), 1e-12);
}

TEST_F(OutlineImprint, PointsAgainstAnOutline) {
  POLY* square = FramePiece(Rect(0, 0, 4, 4));
  struct Case {
    Vec3 point;
    int expect;
  } cases[] = {
      {{2, 2, 0}, 1},  {{5, 2, 0}, 0},       {{-0.5, 2, 0}, 0}, {{4, 2, 0}, -1},
      {{0, 0, 0}, -1}, {{2, 4.000001, 0}, -1}, {{4, 4, 0}, -1},  {{6, 0, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expect, PointInPoly2D(&c.point, square)) << c.point.x << ", " << c.point.y;
  FreePolyNext(square);
}

TEST_F(OutlineImprint, OneCutOfAPiece) {
  struct Case {
    const char* name;
    std::vector<P2> outline;
    double first, second;  // covered areas of the parts, 0 for none
  } cases[] = {
      // the cut runs along the outline's first crossing stretch; the caller cuts again
      {"crossing from side to side", Rect(1, -1, 2, 5), 8, 8},
      {"notch", {{1, -1}, {3, -1}, {3, 1}, {1, 1}}, 2, 14},
      {"outline inside: the piece keeps it as a hole", Rect(1, 1, 3, 3), 4, 12},
      {"outline outside", Rect(5, 5, 6, 6), 0, 16},
      {"outline outside, boxes overlapping", {{3.5, 5}, {5, 3.5}, {5, 5}}, 0, 16},
      {"outline covering", Rect(-1, -1, 5, 5), 16, 0},
      {"outline on the piece's outline", Rect(0, 0, 4, 4), 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> before = Counters();
    POLY* o = FramePiece(c.outline);
    POLY* t = FramePiece(Rect(0, 0, 4, 4));
    SplitParts r = SplitAlongOutline(o, t);
    double expect[2] = {c.first, c.second};
    POLY* parts[2] = {r.first, r.second};
    for (int k = 0; k < 2; ++k) {
      POLY* part = parts[k];
      if (expect[k] == 0) {
        EXPECT_EQ(nullptr, part) << k;
        continue;
      }
      ASSERT_NE(nullptr, part) << k;
      EXPECT_EQ("", ListFaults(part));
      EXPECT_TRUE(part->attr & kPolyClosed);
      EXPECT_GT(FrameArea(part), 0) << "counter-clockwise";
      double a = FrameArea(part);
      if (part->chain) {
        POLY* hole = static_cast<POLY*>(part->chain);
        EXPECT_TRUE(hole->attr & kPolyHole);
        a -= fabs(FrameArea(hole));
      }
      EXPECT_NEAR(expect[k], a, 1e-9) << k;
    }
    FreeWorkPiece(r.first);
    FreeWorkPiece(r.second);
    FreePolyNext(o);
    FreePolyNext(t);
    EXPECT_EQ(before, Counters());
  }
}

TEST_F(OutlineImprint, NotchPartsFollowWhereTheExitLies) {
  // the outline enters and leaves through the bottom edge of the square; the part that is the
  // outline's stretch alone is the notch (1 x 1), the other the square less the notch
  struct Case {
    const char* name;
    std::vector<P2> outline;
    bool notchFirst;
  } cases[] = {
      // a square outline dipping into the piece: it runs up, across and down again
      {"notch inside the outline", {{3, -1}, {3, 1}, {1, 1}, {1, -1}, {0.5, -2}, {3.5, -2}}, true},
      // an outline covering the piece but for a dent: it exits farther along the edge
      {"notch outside the outline",
       {{1, -1}, {1, 1}, {3, 1}, {3, -1}, {5, -1}, {5, 6}, {-1, 6}, {-1, -1}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    POLY* o = FramePiece(c.outline);
    POLY* t = FramePiece(Rect(0, 0, 4, 4));
    SplitParts r = SplitAlongOutline(o, t);
    ASSERT_NE(nullptr, r.first);
    ASSERT_NE(nullptr, r.second);
    POLY* notch = c.notchFirst ? r.first : r.second;
    POLY* rest = c.notchFirst ? r.second : r.first;
    EXPECT_NEAR(2, FrameArea(notch), 1e-9);
    EXPECT_NEAR(14, FrameArea(rest), 1e-9);
    EXPECT_EQ(4, notch->count);
    EXPECT_EQ(8, rest->count);
    FreeWorkPiece(r.first);
    FreeWorkPiece(r.second);
    FreePolyNext(o);
    FreePolyNext(t);
  }
}

// ---- whole imprints on two faces ---------------------------------------------------------

struct Imprint {
  const char* name;
  std::vector<P2> outline;
  int insideCount, outsideCount;
  double insideArea, outsideArea;
};

// Two 4 x 4 faces side by side: A = (0..4, 0..4) and B = (4..8, 0..4).
std::vector<Imprint> Imprints() {
  return {
      {"inside A", Rect(1, 1, 3, 3), 1, 2, 4, 28},
      {"overlapping A's left edge", Rect(-1, 1, 1, 3), 1, 2, 2, 30},
      {"crossing A from side to side", Rect(1, -1, 2, 5), 1, 3, 4, 28},
      {"covering both faces in part", Rect(3, 1, 5, 3), 2, 2, 4, 28},
      {"covering A, part of B", Rect(-1, -1, 6, 5), 2, 1, 24, 8},
      {"covering both", Rect(-1, -1, 9, 5), 2, 0, 32, 0},
      {"outside both", Rect(10, 10, 12, 12), 0, 2, 0, 32},
  };
}

PlaneFrame Lifted(const PlaneFrame& f, double by) {
  Vec3 n = f.Normal();
  return PlaneFrame{f.name, {f.origin.x + by * n.x, f.origin.y + by * n.y, f.origin.z + by * n.z},
                    f.e1, f.e2};
}

std::string PieceFaults(POLY* p, POLY* a, POLY* b) {
  std::string faults = ListFaults(p);
  if (p->link != a && p->link != b) faults += "sibling link names no target; ";
  POLY* t = static_cast<POLY*>(p->link);
  if (!(p->attr & kPolyClosed)) faults += "open; ";
  if (p->plane != t->plane) faults += "not on the target's plane; ";
  const PlaneEq& eq = t->plane->eq;
  for (EDGE* e = p->edges; e; e = e->next) {
    const Vec3& q = e->point->pos;
    if (fabs(eq.a * q.x + eq.b * q.y + eq.c * q.z + eq.d) > 1e-9) faults += "off the plane; ";
  }
  uint8_t w = kPolyWindingA | kPolyWindingB;
  if ((p->attr & w) != (t->attr & w)) faults += "wound unlike its target; ";
  if ((p->attr & kPolyFlipped) != (t->attr & kPolyFlipped)) faults += "facing unlike its target; ";
  return faults;
}

double ListArea(LINK* list, const PlaneFrame& f) {
  double a = 0;
  for (LINK* l = list; l; l = l->next) a += CoveredArea(static_cast<POLY*>(l->item), f);
  return a;
}

int ListCount(LINK* list) {
  int n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

TEST_F(OutlineImprint, OutlinesOnTwoFaces) {
  for (const PlaneFrame& f : PlaneFrames()) {
    for (const Imprint& c : Imprints()) {
      SCOPED_TRACE(std::string(f.name) + ": " + c.name);
      POLY* a = MakeOn(f, Rect(0, 0, 4, 4));
      std::vector<P2> clockwise = Rect(4, 0, 8, 4);
      std::reverse(clockwise.begin(), clockwise.end());
      POLY* b = MakeOn(f, clockwise);  // its pieces wind clockwise too
      POLY* o = MakeOn(Lifted(f, 1.5), c.outline);
      std::vector<Vec3> aBefore = Positions(a), bBefore = Positions(b);
      std::vector<int32_t> before = Counters();
      LINK* targets = NewLink();
      targets->item = a;
      targets->next = NewLink();
      targets->next->item = b;
      Vec3 direction = f.Normal();
      ImprintLists r = ProjectPolyList(o, targets, &direction);
      EXPECT_EQ(c.insideCount, ListCount(r.inside));
      EXPECT_EQ(c.outsideCount, ListCount(r.outside));
      EXPECT_NEAR(c.insideArea, ListArea(r.inside, f), 1e-9);
      EXPECT_NEAR(c.outsideArea, ListArea(r.outside, f), 1e-9);
      for (LINK* list : {r.inside, r.outside})
        for (LINK* l = list; l; l = l->next)
          EXPECT_EQ("", PieceFaults(static_cast<POLY*>(l->item), a, b));
      EXPECT_EQ("", ReferenceFaults());
      // the targets are left as they were, and the model holds nothing new
      EXPECT_EQ(aBefore.size(), Positions(a).size());
      EXPECT_EQ(bBefore.size(), Positions(b).size());
      for (size_t i = 0; i < aBefore.size() && i < Positions(a).size(); ++i)
        EXPECT_TRUE(Near(aBefore[i], Positions(a)[i], 0));
      EXPECT_EQ(nullptr, a->chain);
      EXPECT_EQ(nullptr, Undo.undoChain) << "the imprint records nothing to undo";
      FreeImprintLists(&r);
      EXPECT_EQ(nullptr, r.inside);
      EXPECT_EQ(nullptr, r.outside);
      FreeLinkList(&targets);
      EXPECT_EQ(before, Counters()) << "every piece freed with its cells and points";
      DeletePoly(o);
      DeletePoly(a);
      DeletePoly(b);
    }
  }
}

TEST_F(OutlineImprint, OutlineInsideAFaceLeavesItAsAHole) {
  PlaneFrame f = PlaneFrames()[1];
  POLY* a = MakeOn(f, Rect(0, 0, 4, 4));
  POLY* o = MakeOn(Lifted(f, 2), Rect(1, 1, 3, 2));
  LINK* targets = NewLink();
  targets->item = a;
  Vec3 direction = f.Normal();
  ImprintLists r = ProjectPolyList(o, targets, &direction);
  ASSERT_EQ(1, ListCount(r.inside));
  ASSERT_EQ(1, ListCount(r.outside));
  POLY* in = static_cast<POLY*>(r.inside->item);
  POLY* out = static_cast<POLY*>(r.outside->item);
  EXPECT_NEAR(2, CoveredArea(in, f), 1e-9);
  EXPECT_EQ(4, in->count);
  ASSERT_NE(nullptr, out->chain) << "the outline is a hole of the outside piece";
  POLY* hole = static_cast<POLY*>(out->chain);
  EXPECT_TRUE(IsLastSibling(hole));
  EXPECT_TRUE(hole->attr & kPolyHole);
  EXPECT_NEAR(2, fabs(SignedArea(hole, f)), 1e-9);
  EXPECT_NEAR(14, CoveredArea(out, f), 1e-9);
  // the hole lies where the inside piece lies
  for (EDGE* e = hole->edges; e; e = e->next) {
    bool found = false;
    for (EDGE* g = in->edges; g; g = g->next) found |= Near(e->point->pos, g->point->pos, 1e-9);
    EXPECT_TRUE(found);
  }
  FreeImprintLists(&r);
  FreeLinkList(&targets);
  DeletePoly(o);
  DeletePoly(a);
}

TEST_F(OutlineImprint, TargetsTheOutlineCannotReach) {
  PlaneFrame f = PlaneFrames()[0];
  POLY* a = MakeOn(f, Rect(0, 0, 4, 4));
  POLY* hole = MakeOn(f, Rect(1, 1, 2, 2));
  hole->attr |= kPolyHole;
  POLY* o = MakeOn(Lifted(f, 1), Rect(1, 1, 3, 3));
  LINK* targets = NewLink();
  targets->item = a;
  targets->next = NewLink();
  targets->next->item = hole;  // holes are skipped
  Vec3 along = {1, 0, 0};      // parallel to the target: nothing reaches it
  std::vector<int32_t> before = Counters();
  ImprintLists r = ProjectPolyList(o, targets, &along);
  EXPECT_EQ(0, ListCount(r.inside));
  ASSERT_EQ(1, ListCount(r.outside));
  POLY* copy = static_cast<POLY*>(r.outside->item);
  EXPECT_NE(a, copy);
  EXPECT_EQ(a, copy->link);
  EXPECT_NEAR(16, CoveredArea(copy, f), 1e-9);
  FreeImprintLists(&r);
  EXPECT_EQ(before, Counters());
  FreeLinkList(&targets);
  DeletePoly(o);
  DeletePoly(a);
  DeletePoly(hole);
}

TEST_F(OutlineImprint, TheTargetsHolesAreCutOutOfEveryPiece) {
  for (const PlaneFrame& f : PlaneFrames()) {
    SCOPED_TRACE(f.name);
    // the hole [0.5, 1.5]^2 lies a quarter inside the outline [1, 3]^2
    POLY* a = TargetWithHoles(f, {Rect(0.5, 0.5, 1.5, 1.5)});
    POLY* o = MakeOn(Lifted(f, 1), Rect(1, 1, 3, 3));
    std::vector<int32_t> before = Counters();
    LINK* targets = NewLink();
    targets->item = a;
    Vec3 direction = f.Normal();
    ImprintLists r = ProjectPolyList(o, targets, &direction);
    ASSERT_EQ(1, ListCount(r.inside));
    EXPECT_NEAR(4 - 0.25, ListArea(r.inside, f), 1e-9);
    EXPECT_NEAR(16 - 4 - 0.75, ListArea(r.outside, f), 1e-9);
    for (LINK* list : {r.inside, r.outside})
      for (LINK* l = list; l; l = l->next)
        EXPECT_EQ("", PieceFaults(static_cast<POLY*>(l->item), a, a));
    FreeImprintLists(&r);
    FreeLinkList(&targets);
    EXPECT_EQ(before, Counters());
    DeletePoly(o);
    DeletePoly(a);
  }
}

}  // namespace
